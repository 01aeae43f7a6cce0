/*
 * Sorts the present moment into one Situation and converts situations to and from their words.
 * digest_situation is a chain of tests in which the first match wins, so the order is the
 * priority: session phase, then garage and pit lane, then a recent incident, and only then the
 * kind of session. A green race goes on to race_situation, which has its own ordered chain. Moving
 * a test changes the answer whenever two of them hold at once.
 */
#include "engine/digest/situation.h"

#include <algorithm>
#include <array>
#include <utility>

#include "engine/digest/digest_state.h"
#include "engine/digest/racing_now.h"

namespace wendivalo::engine {
namespace {

// Both conversions search this table, so each word and each value must appear once. The array size
// is written out: a new situation needs a row and a higher count.
constexpr std::array<std::pair<Situation, std::string_view>, 15> kWords{{
    {Situation::pre_race, "pre_race"},
    {Situation::garage, "garage"},
    {Situation::finish, "finish"},
    {Situation::last_laps, "last_laps"},
    {Situation::caution, "caution"},
    {Situation::pit, "pit"},
    {Situation::incident, "incident"},
    {Situation::practice, "practice"},
    {Situation::qualifying, "qualifying"},
    {Situation::gap_ahead, "gap_ahead"},
    {Situation::fight, "fight"},
    {Situation::start, "start"},
    {Situation::gap_behind, "gap_behind"},
    {Situation::recovery, "recovery"},
    {Situation::clear, "clear"},
}};

using snapshot::SessionKind;
using snapshot::SessionPhase;

// A hit this recent (tick clock) still makes the moment an incident.
constexpr double kHitRecentS = 30;
// More class places than this lost lately is an incident.
constexpr int kPlacesLostIncident = 2;
// Tighter than the 1.5 s the coaching holds back for: a fight is close racing.
constexpr double kFightGapS = 1.0;
// A timed race with less time left than this is in its last laps.
constexpr double kLastLapsLeftS = 120;
// Class places behind the start that make a race a recovery.
constexpr int kRecoveryPlaces = 5;

Situation race_situation(const DigestState& digest, const snapshot::GameSnapshot& snapshot,
                         const snapshot::CarSnapshot& me, const Facts& facts) {
  const snapshot::SessionSnapshot& session = snapshot.session;
  // Time left is used only when the session has an end time; otherwise a time left of 0 would make
  // the whole race its last laps.
  if (digest.leader_finished || (session.end_time_s > 0 && session.time_left_s < kLastLapsLeftS)) {
    return Situation::last_laps;
  }
  // Comes before the gap tests, because a field still bunched on its first lap would otherwise
  // read as a fight.
  if (me.laps <= 0) return Situation::start;
  if (fact_number_below(facts, "gap_ahead", kFightGapS) ||
      fact_number_below(facts, "gap_behind", kFightGapS)) {
    return Situation::fight;
  }
  // Started 3rd in class and now 8th is a recovery, 7th is not. Without a known start place the
  // test is skipped.
  if (digest.start_class_place &&
      int{me.class_place} >= int{*digest.start_class_place} + kRecoveryPlaces) {
    return Situation::recovery;
  }
  // The player is read without a check here; digest_situation has already returned if there is
  // none.
  const auto& dents = snapshot.player->dents;
  if (std::any_of(dents.begin(), dents.end(), [](std::uint8_t d) { return d != 0; })) {
    return Situation::recovery;
  }
  return Situation::clear;
}

}  // namespace

std::string_view situation_word(Situation s) {
  for (const auto& [value, word] : kWords) {
    if (value == s) return word;
  }
  return {};
}

std::optional<Situation> situation_from_word(std::string_view word) {
  for (const auto& [value, w] : kWords) {
    if (w == word) return value;
  }
  // The match is exact, including case, and an unknown word gives nothing instead of a default.
  return std::nullopt;
}

Situation digest_situation(const DigestState& digest, const snapshot::GameSnapshot& snapshot,
                           const Facts& facts) {
  const snapshot::CarSnapshot* me = snapshot::player_car(snapshot);
  if (me == nullptr || !snapshot.player) return Situation::pre_race;
  const SessionPhase phase = snapshot.session.phase;
  if (phase == SessionPhase::full_course_yellow) return Situation::caution;
  if (phase == SessionPhase::checkered) {
    return digest.finished ? Situation::finish : Situation::last_laps;
  }
  // Caution and the checkered flag are handled above, so every phase left other than green counts
  // as before the race, and all tests below may assume green running.
  if (phase != SessionPhase::green) return Situation::pre_race;
  if (me->in_garage) return Situation::garage;
  if (snapshot.player->in_pit_lane) return Situation::pit;
  // A hit at 100 s still counts at 129.9 s and no longer at 130 s.
  const bool hit_recent =
      digest.last_hit_at && digest.last_tick_at - *digest.last_hit_at < kHitRecentS;
  // This stands ahead of the session kind, so a hit in practice or qualifying is an incident too.
  // Two places lost are not enough, three are.
  if (digest_recent_places_lost(digest, me->class_place) > kPlacesLostIncident || hit_recent) {
    return Situation::incident;
  }
  const SessionKind kind = snapshot.session.session_kind;
  if (kind == SessionKind::race) return race_situation(digest, snapshot, *me, facts);
  if (kind == SessionKind::qualifying) return Situation::qualifying;
  return Situation::practice;
}

}  // namespace wendivalo::engine
