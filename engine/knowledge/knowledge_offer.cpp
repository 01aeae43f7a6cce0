/*
 * Picks one line of the track briefing for the present moment through three overloads, each
 * filling in what the next needs: the library in use, then the facts, situation word and corner
 * loss, then the decision itself. The last one derives the race, pit window and briefing
 * conditions from the snapshot and the facts, has the briefing turned into ranked candidates, and
 * hands these in rank order to the collector along with the lines already said. A switch that is
 * off, a missing player or a busy driver ends the call with nothing.
 */
#include "engine/knowledge/knowledge_offer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/digest/digest_state.h"
#include "engine/digest/facts/build_facts.h"
#include "engine/digest/situation.h"
#include "engine/features/feature_registry.h"
#include "engine/knowledge/knowledge_sentences.h"
#include "engine/knowledge/pit_window_entries.h"
#include "engine/knowledge/track_briefing.h"

namespace wendivalo::engine {
namespace {

// Only while the driver is off the brakes with the wheel straight.
constexpr double kBrakeBelow = 0.05;
constexpr double kSteeringBelow = 0.3;
// Before this much session clock the briefing is still news outside a race.
constexpr double kBriefingClockS = 150.0;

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
  // Tested before the facts are built, so a switched-off feature costs no digest work; the
  // overload below tests again because it can be called directly.
  if (!feature_on("kn.offer") || !feature_on("sk.track_knowledge")) return std::nullopt;
  const Facts facts = digest_build_facts(digest, snapshot);
  const std::string_view occasion = situation_word(digest_situation(digest, snapshot, facts));
  // The moment refers to the local facts instead of copying them, so it must not outlive this
  // call.
  return knowledge_line_offer(
      library, digest, snapshot, said,
      KnowledgeMoment{facts, occasion, track_corner_losses(digest.corners)});
}

std::optional<KnowledgeOffer> knowledge_line_offer(const TrackLibrary& library,
                                                   const DigestState& digest,
                                                   const snapshot::GameSnapshot& snapshot,
                                                   std::span<const std::string> said,
                                                   const KnowledgeMoment& moment) {
  if (!feature_on("kn.offer") || !feature_on("sk.track_knowledge")) return std::nullopt;
  if (!snapshot.player) return std::nullopt;
  const snapshot::PlayerSnapshot& player = *snapshot.player;
  // The negated comparisons also turn away a NaN reading, and the absolute value treats left and
  // right alike.
  if (!(player.brake < kBrakeBelow) || !(std::fabs(player.steering) < kSteeringBelow)) {
    return std::nullopt;
  }

  const Facts& facts = moment.facts;
  const std::string_view occasion = moment.occasion;
  const std::optional<CornerLoss>& loss = moment.loss;

  const bool race = snapshot.session.session_kind == snapshot::SessionKind::race;
  const std::optional<double> laps_done = facts_number(facts, "laps_done");
  // The lap being driven: 11 laps done means lap 12, so a window_lap of 12 is open now. Without
  // the fact the car counts as on lap 1.
  const double lap_now = laps_done ? *laps_done + 1 : 1;
  const std::optional<double> window_lap = facts_number(facts, "window_lap");
  const std::optional<double> ideal_lap = facts_number(facts, "f1_pit_ideal_lap");
  const bool window_open =
      (window_lap && lap_now >= *window_lap) || (ideal_lap && lap_now >= *ideal_lap);
  const bool clear = is_one_of(occasion, {"qualifying", "recovery", "practice", "clear"});
  const snapshot::CarSnapshot* car = snapshot::player_car(snapshot);
  // In practice at 200 s the clock alone no longer allows the briefing, but being in the pit lane
  // or the garage still does.
  const bool briefing_moment = !race &&
                               (snapshot.session.time_s < kBriefingClockS || player.in_pit_lane ||
                                (car != nullptr && car->in_garage)) &&
                               is_one_of(occasion, {"pit", "garage", "practice", "qualifying"});

  std::vector<KnowledgeCandidate> candidates = pit_window_entry_codes(
      track_briefing(library, EntryContext{snapshot, facts, digest, occasion}, loss),
      PitWindowConditions{race, window_open, occasion, clear, briefing_moment});
  // Lower ranks come first; the stable sort keeps candidates of equal rank in the order they were
  // produced.
  std::stable_sort(
      candidates.begin(), candidates.end(),
      [](const KnowledgeCandidate& a, const KnowledgeCandidate& b) { return a.rank < b.rank; });
  auto sentence = knowledge_sentences_collect(candidates, said);
  if (!sentence) return std::nullopt;
  return KnowledgeOffer{std::move(sentence->key), std::move(sentence->text)};
}

}  // namespace wendivalo::engine
