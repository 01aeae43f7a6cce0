/*
 * Decides whether a waiting line may go out now by running it through an ordered chain of tests,
 * where the first one that settles the matter ends the chain. The order carries meaning: a test
 * placed before the must-say exit binds must-say lines too, and one placed after it does not.
 * Session-wide conditions come in ready-made, while the line's own text, reason, kind and times
 * decide the rest. Nothing here changes the state or the queue, so a held line can simply be asked
 * about again.
 */
#include "engine/guard/review/line_readiness.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/features/feature_registry.h"
#include "engine/guard/claims/car/driving_state.h"
#include "engine/guard/review/brake_points.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/guard/text/text_trims.h"

namespace wendivalo::engine {

namespace {

constexpr double kCharsPerSecond = 14;
constexpr double kLongestTextTime = 3;
constexpr double kSpeakingLead = 0.5 + 0.7;
constexpr double kGateIdleSpeed = 5;  // m/s: at or under it the gate holds nothing
constexpr double kSameMoveSpacing = 10;
constexpr double kOneMomentS = 1;
constexpr double kLapReportYieldsS = 3;  // as long as a new place takes to settle

bool holds(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// Matches the whole text exactly, so pass the line as it was admitted: a filled or reworded copy
// would no longer count as knowledge and would skip the braking gate.
bool is_knowledge_text(const GuardState& state, std::string_view text) {
  return std::ranges::find(state.knowledge_texts, text) != state.knowledge_texts.end();
}

// Step 4 of readiness: whether the line passes while the driver still drives
// down the pit lane.
bool passes_pit_lane(const QueuedLine& line) {
  // A brain line is held only if it contains a rejoin phrase. Lines of other kinds pass only
  // through the two start rules below, and only with their feature on.
  bool label_test = true;
  if (line.kind == "brain") {
    if (!feature_on("s3.phase_claims")) return true;
    const std::string lower = lowercase_same_length(line.text);
    label_test = text_contains_any(lower, kRejoinPhrases);
    if (!label_test) return true;
  }
  return (line.why == "rule: in_car" || line.why == "rule: session_start") &&
         feature_on("s3.start_lines_carry");
}

// After a "lost" call at 100 s, another "lost" line waits until 110 s, while a "gained" line is
// not held here.
bool same_move_too_soon(const ReadyConditions& conditions, const QueuedLine& line, double now_s) {
  if (!conditions.last_place_line || line.place_move == kNoPlaceMove) return false;
  const MoveCall& last = *conditions.last_place_line;
  const std::uint8_t last_move = last.gained ? kPlaceGained : kPlaceLost;
  return line.place_move == last_move && now_s - last.t_s < kSameMoveSpacing;
}

// The lap report at `index` gives way to a call of its moment still waiting.
bool lap_report_gives_way(std::span<const QueuedLine> lines, std::size_t index, double now_s) {
  const QueuedLine& line = lines[index];
  if (!guard_line_reports_lap(line) || now_s - line.made_at >= kLapReportYieldsS) return false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const QueuedLine& other = lines[i];
    // Other lap reports are skipped, or two reports of one moment would hold each other back.
    // Expired lines are skipped because they no longer compete for the radio.
    if (i != index && !guard_line_reports_lap(other) && other.priority >= line.priority &&
        other.expires_at > now_s && guard_lines_of_one_moment(line, other))
      return true;
  }
  return false;
}

}  // namespace

bool guard_line_reports_lap(const QueuedLine& line) {
  // Looks for the unfilled placeholder, so this half of the test needs the text before facts are
  // put in.
  return line.why == "rule: lap" || holds(line.text, "{last_lap}");
}

bool guard_lines_of_one_moment(const QueuedLine& a, const QueuedLine& b) {
  return guard_lines_of_one_moment_at(a, b.made_at);
}

bool guard_lines_of_one_moment_at(const QueuedLine& line, double made_at) {
  return std::abs(line.made_at - made_at) < kOneMomentS;
}

// 28 characters give 2 + 1.2 = 3.2 s; from 42 characters on the result stays at 4.2 s.
double guard_speaking_time_s(std::string_view text) {
  const double text_s = static_cast<double>(text_char_count(text)) / kCharsPerSecond;
  return std::min(text_s, kLongestTextTime) + kSpeakingLead;
}

bool guard_line_ready_from(const ReadyConditions& conditions, const GuardState& state,
                           const snapshot::GameSnapshot& snapshot, const ReviewFactsSource& facts,
                           double now_s, std::span<const QueuedLine> lines, std::size_t index) {
  const QueuedLine& line = lines[index];
  const bool answer = line.kind == "answer";
  // This comes before the must-say exit, so even a must-say line waits here, and an answer skips
  // every later test.
  if (conditions.push_lap || conditions.talk_blocked) return answer;
  if (lap_report_gives_way(lines, index, now_s)) return false;
  if (line.must_say) return true;
  if (conditions.quiet_now) return false;
  if (conditions.pit_lane_driving && !passes_pit_lane(line)) return false;
  if (conditions.car_busy && !conditions.report_spacing_ok) return false;
  // A call of the moment of the line just said goes with it, not 10 to 30 s
  // behind: "Warning for track limits." after "Track limits."
  const bool same_moment =
      state.unasked_said_made_at && guard_lines_of_one_moment_at(line, *state.unasked_said_made_at);
  if (line.priority == Priority::info && !conditions.info_spacing_ok && !same_moment) return false;
  if (same_move_too_soon(conditions, line, now_s)) return false;
  if (!guard_line_gaps_ready(conditions.place_settled, feature_on("w2.place_settled"),
                             conditions.gap_settling, facts.few, line)) {
    return false;
  }
  if (!guard_line_before_braking_from(state, snapshot, facts, line.text)) return false;
  // Answers get past the fight hold, but only after passing the spacing, gap and braking tests
  // above.
  return !conditions.fight_hold || answer;
}

bool guard_line_ready(const ReadyConditions& conditions, const GuardState& state,
                      const snapshot::GameSnapshot& snapshot, const Facts& facts, double now_s,
                      std::span<const QueuedLine> lines, std::size_t index) {
  return guard_line_ready_from(conditions, state, snapshot, review_facts_whole(facts), now_s, lines,
                               index);
}

// The place tests come before the must-say exit, so a direct caller can see a must-say line held
// for an unsettled place, though never for a moving gap.
bool guard_line_gaps_ready(bool place_settled, bool place_settled_switch, bool gap_settling,
                           const Facts& facts, const QueuedLine& line) {
  const std::string_view text = line.text;
  if (!place_settled) {
    if (holds(text, "{class_place}")) return false;
    if (place_settled_switch && line.place_said && !holds(text, "{last_lap}")) return false;
  }
  if (line.must_say) return true;
  const bool ahead = holds(text, "{gap_ahead}");
  const bool behind = holds(text, "{gap_behind}");
  if (gap_settling && (ahead || behind)) return false;
  const bool moving_switch = feature_on("s3.gap_moving");
  if (ahead && (fact_present(facts, "gap_moving_ahead") ||
                (moving_switch && fact_present(facts, "off_ahead")))) {
    return false;
  }
  // The gap ahead is already cleared here; a line naming both gaps needs both to be steady.
  if (!behind) return true;
  return !fact_present(facts, "gap_moving_behind") &&
         !(moving_switch && fact_present(facts, "off_behind"));
}

// Recorded lap points are tried first, then the next braking distance from the facts. That second
// source is read late because it needs the whole facts, which other lines and earlier exits then
// never ask for.
bool guard_line_before_braking_from(const GuardState& state, const snapshot::GameSnapshot& snapshot,
                                    const ReviewFactsSource& facts, std::string_view text) {
  if (!is_knowledge_text(state, text)) return true;
  if (state.lap_point_latch) return false;
  const double speaking_s = guard_speaking_time_s(text);
  const std::optional<double> to_point = guard_time_to_next_brake_point(state.lap_points, snapshot);
  if (to_point && *to_point <= speaking_s) return false;
  if (snapshot_driving_state(snapshot) == DrivingState::garage) return true;
  const std::optional<double> brake_m = facts_number(review_facts_all(facts), "next_brake_m");
  if (!brake_m) return true;
  const double speed = snapshot.player ? snapshot.player->speed_kmh / 3.6 : 0;
  // Also keeps the division below away from zero, including when there is no player and the speed
  // is taken as 0.
  if (speed <= kGateIdleSpeed) return true;
  // At 180 km/h (50 m/s) with 200 m to go there are 4 s left: a 28-character line (3.2 s) passes,
  // one of 42 or more (4.2 s) waits.
  return *brake_m / speed > speaking_s;
}

bool guard_line_before_braking(const GuardState& state, const snapshot::GameSnapshot& snapshot,
                               const Facts& facts, std::string_view text) {
  return guard_line_before_braking_from(state, snapshot, review_facts_whole(facts), text);
}

}  // namespace wendivalo::engine
