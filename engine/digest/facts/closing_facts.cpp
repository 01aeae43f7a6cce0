/*
 * Writes the closing facts: reasons to box, the player's history, a comparison with reference
 * laps, and the cost of the latest incident. The box decision gathers tests on the telemetry, the
 * digest and facts already in the map, so it has to run after the builders of those facts. Each
 * other part depends on an optional record in the digest and a feature switch, and adds nothing if
 * either is absent.
 */
#include "engine/digest/facts/closing_facts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/digest/facts/damage_repair.h"
#include "engine/digest/facts/fact_values.h"
#include "engine/features/feature_registry.h"
#include "engine/words/penalty_words.h"
#include "engine/verdicts/corner_pass_changes.h"
#include "engine/verdicts/track_guides.h"

namespace wendivalo::engine {
namespace {

using snapshot::CarSnapshot;
using snapshot::GameSnapshot;
using snapshot::PitState;
using snapshot::PlayerSnapshot;

constexpr double kPitEntryLookS = 4;
constexpr double kIncidentWindowS = 180;
constexpr double kIncidentLostMinS = 1.0;
constexpr double kHistoryLapsApartS = 0.05;
// Lap times come from the server as decimals: 90.35 - 90.30 sits a hair under
// 0.05 in binary and must still count as apart.
constexpr double kDecimalNoise = 1e-9;
constexpr std::size_t kReferenceCorners = 12;

// True on the last lap, once the clock has run out, or after the leader has finished. An unknown
// lap estimate does not count as the last lap.
bool near_the_end(const FactsFrame& frame) {
  const snapshot::SessionSnapshot& session = frame.snapshot.session;
  const bool last_lap = frame.laps_left && *frame.laps_left <= 1;
  // The end time is checked first because a session without one may show no time left from the
  // start.
  if (session.end_time_s > 0 && session.time_left_s <= 0) return true;
  return last_lap || frame.digest.leader_finished;
}

bool penalty_reason(const FactsFrame& frame) {
  const DigestState& digest = frame.digest;
  const std::int16_t count = frame.car.penalty_count;
  if (count <= 0) return false;
  const bool before_green = feature_on("s1.before_green");
  // While the hold begun on the digest's first tick is running, the penalty is not yet a reason to
  // box, provided both features are on.
  if (digest.early_penalty_clock && feature_on("s1.penalty_held") && before_green) return false;
  // A single time penalty is added at the flag: a stop gains nothing.
  const bool at_flag = feature_on("s1.time_penalty_at_flag") && count == 1 &&
                       (!digest.early_penalty_clock || !before_green) &&
                       digest.penalty_details && penalty_kind_is_time(digest.penalty_details->kind);
  return !at_flag;
}

bool strategy_reason(const FactsFrame& frame, const Facts& facts) {
  if (frame.snapshot.session.phase == snapshot::SessionPhase::full_course_yellow)
    return fact_text(facts, "caution_pits") == "open" && fact_text(facts, "caution_stop") == "free";
  return fact_text(facts, "cover") == "box" || fact_text(facts, "undercut_ahead") == "on";
}

void box_facts(const FactsFrame& frame, const PlayerSnapshot& player, const FactsOut& facts) {
  const CarSnapshot& car = frame.car;
  const bool flat = std::any_of(player.wheels.begin(), player.wheels.end(),
                                [](const auto& wheel) { return wheel.flat || wheel.detached; });
  const bool damage = std::any_of(player.dents.begin(), player.dents.end(),
                                  [](std::uint8_t part) { return part != 0; });

  bool repair = false;
  if (damage) {
    const bool near_end = near_the_end(frame);
    // Called for the facts it writes: the repair decision below is read back from the map, not
    // from a return value.
    digest_damage_repair(frame.digest, car, player, laps_left_usable(frame.laps_left),
                         frame.laps_left.value_or(0), near_end, facts);
    if (feature_on("pe.repair_verdict")) {
      repair = fact_text(facts, "repair_verdict") == "box";
    } else {
      // A flat tyre needs a stop anyway, so the end of the race does not add the advice to stay
      // out.
      if (feature_on("s4.no_repair_at_flag") && near_end && !flat)
        fact_yes(facts, "repair_stay_out");
      repair = !fact_present(facts, "repair_stay_out");
    }
  }

  const bool asked = car.pit_state == PitState::requested || car.pit_state == PitState::entering;
  const std::optional<double> box_by = facts_number(facts, "box_by_lap");
  // The lap in progress is the completed count plus one. With 11 laps done the car is on lap 12,
  // so a box_by_lap of 13 already holds and 14 does not.
  const bool last_lap = box_by && *box_by - (car.laps + 1) <= 1;
  const bool strategy = strategy_reason(frame, facts);
  const bool penalty = penalty_reason(frame);

  // The order here is the order of the words in box_why: a repair and a penalty together give
  // "repair,penalty".
  const std::array<std::pair<bool, std::string_view>, 6> reasons = {{{flat, "flat"},
                                                                     {repair, "repair"},
                                                                     {asked, "asked"},
                                                                     {last_lap, "last_lap"},
                                                                     {strategy, "strategy"},
                                                                     {penalty, "penalty"}}};
  std::string why;
  for (const auto& [holds, word] : reasons) {
    if (!holds) continue;
    if (!why.empty()) why += ',';
    why += word;
  }
  if (!why.empty()) {
    fact_yes(facts, "box_reason");
    fact_set(facts, "box_why", std::move(why));
    if (flat)
      fact_yes(facts, "tyre_flat");
    else if (repair && !strategy && !asked && !last_lap && !penalty)
      fact_yes(facts, "box_for_repair_only");
  }

  // The pit box sits late in the lap and the car is past it, or will be
  // before a call could be acted on. A box early in the lap is never judged:
  // the lap distance wraps before it. Unknown lap length: nothing to judge.
  const std::optional<double>& box_m = frame.digest.pit_box_lap_m;
  const double lap_m = frame.snapshot.session.track_length_m;
  if (box_m && lap_m > 0 && *box_m > lap_m * 0.5) {
    const double ahead_m = *box_m - car.lap_distance_m;
    // The look-ahead grows with speed: at 180 km/h the car covers 50 m a second, so 200 m in four
    // seconds. With the box at 4700 m and the car at 4600 m, only 100 m remain and the entry
    // counts as passed.
    if (car.lap_distance_m > *box_m || ahead_m < car.speed_kmh / 3.6 * kPitEntryLookS)
      fact_yes(facts, "pit_entry_passed");
  }
}

void history_facts(const History& history, const FactsOut& facts) {
  const std::optional<double> best =
      history.last ? std::optional<double>(history.last->lap_s) : std::nullopt;
  if (best) fact_lap_time(facts, "history_best_lap", *best);
  // The personal best is written only when it adds something: there is no last session's lap, or
  // the two differ by at least 0.05 s.
  if (history.best &&
      (!best || std::fabs(history.best->lap_s - *best) >= kHistoryLapsApartS - kDecimalNoise))
    fact_lap_time(facts, "history_pb_lap", history.best->lap_s);
  // Takes the first entry as it comes, without searching for the largest loss.
  if (!history.loses.empty()) fact_fixed(facts, "history_loss_s", history.loses.front().loss_s, 1);
}

// Returns the first match, or null. The pointer refers into the vector passed in, so it is valid
// only while that vector is unchanged.
const CornerPass* pass_named(const std::vector<CornerPass>& passes, std::string_view name,
                             bool skip_off) {
  for (const CornerPass& pass : passes)
    if (pass.corner == name && !(skip_off && pass.off)) return &pass;
  return nullptr;
}

void reference_facts(const FactsFrame& frame, const Reference& reference, const FactsOut& facts) {
  fact_whole(facts, "rb_drivers", reference.drivers);
  fact_lap_time(facts, "rb_lap", reference.lap_s);

  const snapshot::SessionSnapshot& session = frame.snapshot.session;
  const std::vector<GuideCornerStart> corners =
      track_guide_corners(session.track_name, session.track_length_m);
  // These suffixes pair by position with the changes returned by corner_pass_changes, and the last
  // must remain the time, which alone is written with a decimal.
  constexpr std::array<std::string_view, 5> kReadings = {"_rb_brake_m", "_rb_min_kmh",
                                                         "_rb_throttle_m", "_rb_exit_kmh", "_rb_s"};
  const std::size_t count = std::min(corners.size(), kReferenceCorners);
  for (std::size_t i = 0; i < count; ++i) {
    // A nameless corner cannot be matched by name.
    if (corners[i].name.empty()) continue;
    const CornerPass* theirs = pass_named(reference.corners, corners[i].name, false);
    // The player's own passes marked as off are skipped, so a corner with nothing but such passes
    // gets no comparison.
    const CornerPass* own = pass_named(frame.digest.history_items, corners[i].name, true);
    if (theirs == nullptr || own == nullptr) continue;
    const std::array<PassChange, 5> changes = corner_pass_changes(*theirs, *own);
    // Numbered by place in the track guide, so skipped corners leave gaps: corner_1 may be
    // followed by corner_3.
    const std::string prefix = "corner_" + std::to_string(i + 1);
    for (std::size_t r = 0; r < changes.size(); ++r) {
      if (!changes[r].changed) continue;
      const bool seconds = r + 1 == changes.size();
      // The sign is dropped; the fact gives the size of the difference, not its direction.
      fact_fixed(facts, prefix + std::string(kReadings[r]), std::fabs(changes[r].delta),
                 seconds ? 1 : 0);
    }
  }
}

void incident_facts(const FactsFrame& frame, const IncidentCost& incident, const FactsOut& facts) {
  if (frame.digest.last_tick_at - incident.last_at > kIncidentWindowS) return;
  // A class place of 0 is unknown, never a place.
  if (incident.places_checked && incident.best_place > 0) {
    fact_whole(facts, "incident_from_place", incident.best_place);
    // A larger number is a worse place: from 5 to 8 writes 3 places lost. If the place was held or
    // won back, only incident_from_place is written.
    if (incident.best_place < frame.car.class_place)
      fact_whole(facts, "incident_places", frame.car.class_place - incident.best_place);
  }
  if (incident.cost >= kIncidentLostMinS) fact_fixed(facts, "incident_lost_s", incident.cost, 0);
}

}  // namespace

void facts_closing(const FactsFrame& frame, const FactsOut& facts) {
  const GameSnapshot& snapshot = frame.snapshot;
  const DigestState& digest = frame.digest;
  // Reasons to box are judged only in a race and only with the player's telemetry, which the wheel
  // and dent tests need.
  if (snapshot.session.session_kind == snapshot::SessionKind::race && snapshot.player)
    box_facts(frame, *snapshot.player, facts);
  if (digest.history && feature_on("s7.history")) history_facts(*digest.history, facts);
  if (digest.reference_best && feature_on("s7.reference"))
    reference_facts(frame, *digest.reference_best, facts);
  if (digest.last_incident_at && feature_on("s3.trend_own_loss"))
    fact_fixed(facts, "own_loss_t", *digest.last_incident_at, 1);
  if (digest.incident && feature_on("s2.incident_cost"))
    incident_facts(frame, *digest.incident, facts);
}

}  // namespace wendivalo::engine
