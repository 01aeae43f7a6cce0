// The parts of the queue review, in the order guard_next_line runs them: the
// bookkeeping that brings the guard's memory up to date with the snapshot,
// the lines the guard makes itself, and the pick with its speaking gate.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "engine/guard/review/checked_line.h"
#include "engine/guard/review/guard_state.h"
#include "engine/guard/review/queued_line.h"
#include "engine/guard/review/review_facts_source.h"
#include "engine/records/facts.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::engine {

// The lap, the order, pit, damage and flag changes, the pit lane, the
// braking points and the class place, noted at `now_s`.
void guard_review_bookkeeping(GuardState& state, double now_s,
                              const snapshot::GameSnapshot& snapshot, const Facts& facts);

// Learns where the driver brakes: one point per braking zone, counted once a
// lap.
void guard_record_brake_point(GuardState& state, const snapshot::GameSnapshot& snapshot);

// Queues "Defend." for a car that has sat within 0.3 s behind for 2 s in a
// race at the green; once per driver, another driver after 60 s.
void guard_defend_call(GuardState& state, double now_s, const Facts& facts);

// The line a candidate the brain never spoke about becomes.
QueuedLine guard_backup_line(const GuardState& state, double now_s, const EventCandidate& candidate,
                             const Facts& facts);

// Notes a place change nobody is about to say, as a "position_" event.
void guard_place_notes(GuardState& state, double now_s, const snapshot::GameSnapshot& snapshot,
                       const Facts& facts);

// A gap or time-left report when the radio has been quiet for 75 s. Only a
// time-left report in qualifying reads past the few facts.
void guard_routine_report_from(GuardState& state, double now_s,
                               const snapshot::GameSnapshot& snapshot,
                               const ReviewFactsSource& facts);
void guard_routine_report(GuardState& state, double now_s, const snapshot::GameSnapshot& snapshot,
                          const Facts& facts);

// Whether the finish call is the one to say the place now.
bool guard_finish_says_place(const GuardState& state, const snapshot::GameSnapshot& snapshot,
                             const Facts& facts);

// Whether the driver can listen now.
bool guard_calm_moment(const GuardState& state, const snapshot::GameSnapshot& snapshot,
                       double waited_s);

// The pacing of one radio level (`level` 0 to 3, or none with the levels off).
struct Pacing {
  std::size_t budget = 4;      // lines in any 30 s
  double gap_s = 4;            // after the last line said
  double info_after_s = 10;    // before an info line, after any line
  double info_between_s = 30;  // between two info lines
};
Pacing guard_pacing(std::optional<std::uint8_t> level);

// The longest an info line may have to wait after a line is said: the gap
// between two info lines at the driver's level.
double guard_info_wait_s(const GuardState& state);

// The index of the best ready line (`ready` per queue line), or none.
std::optional<std::size_t> guard_pick_line(std::span<const QueuedLine> lines,
                                           std::span<const bool> ready, bool fight_hold_on);

// The pick, the speaking gate and the final check of the line picked. The
// gate and the readiness of most lines read only the few facts; a knowledge
// line's braking point and the final check read the whole.
std::optional<CheckedLine> guard_pick_and_check_from(GuardState& state, double now_s,
                                                     const snapshot::GameSnapshot& snapshot,
                                                     const ReviewFactsSource& facts);
std::optional<CheckedLine> guard_pick_and_check(GuardState& state, double now_s,
                                                const snapshot::GameSnapshot& snapshot,
                                                const Facts& facts);

}  // namespace wendivalo::engine
