// Whether a waiting line may be said now: the queue review asks it of each
// line in queue order. A line is held while the driver is busy, while its
// place or gap figures are still moving, and, for a knowledge line, while it
// would still be talking when the driver reaches his next braking point.
//
//   ReadyConditions now; now.report_spacing_ok = now.info_spacing_ok = true;
//   now.place_settled = true;
//   if (guard_line_ready(now, state, snap, facts, t, state.queue, i)) pick(i);
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "engine/guard/review/guard_state.h"
#include "engine/guard/review/queued_line.h"
#include "engine/guard/review/review_facts_source.h"
#include "engine/records/facts.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::engine {

// What the queue review works out once per review and asks of every line.
struct ReadyConditions {
  bool push_lap = false;                    // the facts hold `push_lap`
  bool talk_blocked = false;                // no calm moment, or the level's 30 s budget is spent
  bool quiet_now = false;                   // the driver asked for quiet and it has not run out
  bool pit_lane_driving = false;            // in the pit lane, in the car, above 5 km/h
  bool car_busy = false;                    // in the pit lane or in the garage
  bool report_spacing_ok = false;           // nothing said yet, or the last line 20 s ago or more
  bool info_spacing_ok = false;             // the level's info spacing has passed
  bool place_settled = false;               // the class place has held long enough, or none seen
  bool gap_settling = false;                // the class place changed under 4 s ago
  bool fight_hold = false;                  // only answers may be said
  std::optional<MoveCall> last_place_line;  // the last place-change line said
};

// Brain lines that say the driver is back on track; held while he still
// drives down the pit lane.
inline constexpr std::string_view kRejoinPhrases[] = {
    "you're out in p", "you are out in p", "back out in p", "rejoined in p",
    "saiu em p",       "voltou em p",      "voltamos em p", "volta na pista em p"};

// A report of the lap just done: its time, made by the backup rules or
// asked of the facts.
bool guard_line_reports_lap(const QueuedLine& line);

// Two lines made within a second of each other: calls of one moment.
bool guard_lines_of_one_moment(const QueuedLine& a, const QueuedLine& b);
// Whether the line was made within a moment of `made_at`.
bool guard_lines_of_one_moment_at(const QueuedLine& line, double made_at);

// The line at `index` (inside `lines`) may be said now. A lap report waits
// up to 3 s while a call of its own moment of no lower priority, about what
// happens now, waits too: that call goes first, or takes it along. Only a
// knowledge line's braking point reads past the few facts.
bool guard_line_ready_from(const ReadyConditions& conditions, const GuardState& state,
                           const snapshot::GameSnapshot& snapshot, const ReviewFactsSource& facts,
                           double now_s, std::span<const QueuedLine> lines, std::size_t index);
bool guard_line_ready(const ReadyConditions& conditions, const GuardState& state,
                      const snapshot::GameSnapshot& snapshot, const Facts& facts, double now_s,
                      std::span<const QueuedLine> lines, std::size_t index);

// The line's place and gap placeholders are settled enough to be said.
// `place_settled_switch` is w2.place_settled.
bool guard_line_gaps_ready(bool place_settled, bool place_settled_switch, bool gap_settling,
                           const Facts& facts, const QueuedLine& line);

// The speaking gate: a knowledge line is said only when it ends before the
// next braking point. Any other line passes.
bool guard_line_before_braking_from(const GuardState& state, const snapshot::GameSnapshot& snapshot,
                                    const ReviewFactsSource& facts, std::string_view text);
bool guard_line_before_braking(const GuardState& state, const snapshot::GameSnapshot& snapshot,
                               const Facts& facts, std::string_view text);

// How long a line takes to say: 14 characters a second, counted up to 3 s,
// and 1.2 s more.
double guard_speaking_time_s(std::string_view text);

}  // namespace wendivalo::engine
