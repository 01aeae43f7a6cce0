#include "engine/knowledge/knowledge_offer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/digest/digest_state.h"
#include "engine/digest/facts/build_facts.h"
#include "engine/features/feature_registry.h"
#include "engine/knowledge/knowledge_sentences.h"
#include "engine/knowledge/track_briefing.h"

namespace wendivalo::engine {
namespace {

// Only while the driver is off the brakes with the wheel straight.
constexpr double kBrakeBelow = 0.05;
constexpr double kSteeringBelow = 0.3;
// Before this much session clock the briefing is still news outside a race.
constexpr double kBriefingClockS = 150.0;
// The next-corner coaching is offered this far ahead (the briefing's own offer
// is made for 400 m, too late to say a line).
constexpr double kCornerFromM = 450.0;
constexpr double kCornerToM = 1300.0;

bool is_one_of(std::string_view word, std::initializer_list<std::string_view> words) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

}  // namespace

std::optional<KnowledgeOffer> knowledge_line_offer(const DigestState& digest,
                                                   const snapshot::GameSnapshot& snapshot,
                                                   std::span<const std::string> said) {
  return knowledge_line_offer(track_library_in_use(), digest, snapshot, said);
}

std::optional<KnowledgeOffer> knowledge_line_offer(const TrackLibrary& library,
                                                   const DigestState& digest,
                                                   const snapshot::GameSnapshot& snapshot,
                                                   std::span<const std::string> said) {
  if (!feature_on("kn.offer") || !feature_on("sk.track_knowledge")) return std::nullopt;
  const Facts facts = digest_build_facts(digest, snapshot);
  // No situation word until the digest names the moment.
  return knowledge_line_offer(library, digest, snapshot, said,
                              KnowledgeMoment{facts, {}, track_corner_losses(digest.corners)});
}

std::optional<KnowledgeOffer> knowledge_line_offer(const TrackLibrary& library,
                                                   const DigestState& digest,
                                                   const snapshot::GameSnapshot& snapshot,
                                                   std::span<const std::string> said,
                                                   const KnowledgeMoment& moment) {
  if (!feature_on("kn.offer") || !feature_on("sk.track_knowledge")) return std::nullopt;
  if (!snapshot.player) return std::nullopt;
  const snapshot::PlayerSnapshot& player = *snapshot.player;
  if (!(player.brake < kBrakeBelow) || !(std::fabs(player.steering) < kSteeringBelow)) {
    return std::nullopt;
  }

  const Facts& facts = moment.facts;
  const std::string_view occasion = moment.occasion;
  const std::optional<CornerLoss>& loss = moment.loss;

  const bool race = snapshot.session.session_kind == snapshot::SessionKind::race;
  const std::optional<double> laps_done = facts_number(facts, "laps_done");
  const double lap_now = laps_done ? *laps_done + 1 : 1;
  const std::optional<double> window_lap = facts_number(facts, "window_lap");
  const std::optional<double> ideal_lap = facts_number(facts, "f1_pit_ideal_lap");
  const bool window_open =
      (window_lap && lap_now >= *window_lap) || (ideal_lap && lap_now >= *ideal_lap);
  const bool clear = is_one_of(occasion, {"qualifying", "recovery", "practice", "clear"});
  const snapshot::CarSnapshot* car = snapshot::player_car(snapshot);
  const bool briefing_moment = !race &&
                               (snapshot.session.time_s < kBriefingClockS || player.in_pit_lane ||
                                (car != nullptr && car->in_garage)) &&
                               is_one_of(occasion, {"pit", "garage", "practice", "qualifying"});

  std::vector<KnowledgeCandidate> candidates;
  for (BriefingLine& line :
       track_briefing(library, EntryContext{snapshot, facts, digest, occasion}, loss)) {
    std::optional<std::uint8_t> rank;
    switch (line.kind) {
      case BriefingKind::track:
        if (line.offer || briefing_moment) rank = race ? 5 : 0;
        break;
      case BriefingKind::first_lap:
        if (line.offer) rank = 0;
        break;
      case BriefingKind::pit_lane:
        // The line's own offer is not asked: the window decides here.
        if (race && (window_open || occasion == "caution" || occasion == "pit")) rank = 1;
        break;
      case BriefingKind::next_corner:
        if (line.lost_here && clear && line.distance_m >= kCornerFromM &&
            line.distance_m <= kCornerToM) {
          rank = 2;
        }
        break;
      case BriefingKind::weather:
        if (line.offer) rank = 3;
        break;
      case BriefingKind::fuel:
        if (line.offer) rank = 4;
        break;
      case BriefingKind::braking_zone:
        break;
    }
    if (rank) candidates.push_back(KnowledgeCandidate{*rank, std::move(line.text)});
  }
  std::stable_sort(
      candidates.begin(), candidates.end(),
      [](const KnowledgeCandidate& a, const KnowledgeCandidate& b) { return a.rank < b.rank; });
  auto sentence = knowledge_sentences_collect(candidates, said);
  if (!sentence) return std::nullopt;
  return KnowledgeOffer{std::move(sentence->key), std::move(sentence->text)};
}

}  // namespace wendivalo::engine
