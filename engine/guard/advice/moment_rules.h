// The clause rules that hold a line to the moment it is said: gap talk under
// a full-course yellow, a lap time while the car stands in the pits, praise
// for a move with a car right behind (these three run in the phase rules),
// an attack call on a car far ahead, a box call with the pits closed, a gap
// trend under the yellow, a repair said while the car still moves, a restart
// before the caution's last lap and a defend call while a faster car is let
// by (these six in the final check). Each check judges one piece; its gate
// works out, once per rule, whether the rule applies.
#pragma once

#include "engine/guard/advice/advice_rule.h"
#include "engine/guard/claims/race/line_check_rules.h"
#include "engine/guard/claims/rivals/advice_clause_checks.h"

namespace wendivalo::engine {

// The phase is "full_course_yellow" and the caution not on its last lap
// (`caution` missing counts as not).
bool under_yellow_gate(AdviceRuleRun& run);

// Gap talk under the yellow.
bool gap_under_yellow(const AdviceRuleRun& run, AdviceText piece);

// In a race, with the car stopped in the pits and no finish phrase in the
// line as it reaches the rule: a clock time or a best-lap phrase.
bool lap_time_in_pit_lane_gate(AdviceRuleRun& run);
bool lap_time_in_pit_lane(const AdviceRuleRun& run, AdviceText piece);

// With `gap_behind` below 1.0 s (a decimal comma read as a point): praise
// for a move. Not while the car behind is the one the line's own place-gain
// call (`input.queued`) names: that car right behind is the pass itself, no
// attack.
bool praise_under_attack_gate(AdviceRuleRun& run);
bool praise_under_attack(const AdviceRuleRun& run, AdviceText piece);

// With `gap_ahead` above 1.5 s, unknown or unreadable: an attack call (with
// s3.attack_moves a move call too); an answer whose race maths backs the
// catch keeps it.
bool attack_car_ahead_far_gate(AdviceRuleRun& run);
bool attack_car_ahead_far(const AdviceRuleRun& run, AdviceText piece);

// With `caution_pits` "closed" a box call, pits said open or a tyre box
// call; with "open", pits said closed.
bool box_with_pits_closed_gate(AdviceRuleRun& run);
bool box_with_pits_closed(const AdviceRuleRun& run, AdviceText piece);

// Under a full-course yellow, whatever the caution's stage: a gap closing or
// opening.
bool gap_trend_under_yellow_gate(AdviceRuleRun& run);
bool gap_trend_under_yellow(const AdviceRuleRun& run, AdviceText piece);

// With the car not stopped in the pits: a repair said to be under way, in
// either language's words.
bool repair_not_stopped_gate(AdviceRuleRun& run);
bool repair_not_stopped(const AdviceRuleRun& run, AdviceText piece);

// Under the yellow (under_yellow_gate): a restart call.
bool restart_before_last_caution_lap(const AdviceRuleRun& run, AdviceText piece);

// A `let_by` fact and a faster car called less than 10 s ago (with
// s3.no_opposite_calls): a defend call.
bool defend_while_let_by_gate(AdviceRuleRun& run);
bool defend_while_let_by(const AdviceRuleRun& run, AdviceText piece);

inline constexpr AdviceRule kGapUnderYellowRule{"gap_under_yellow",
                                                AdviceRuleMode::clause,
                                                {},
                                                {},
                                                under_yellow_gate,
                                                gap_under_yellow,
                                                "dropped: a gap under the yellow",
                                                "gap cut: under the yellow"};
inline constexpr AdviceRule kLapTimeInPitLaneRule{"lap_time_in_pit_lane",
                                                  AdviceRuleMode::clause,
                                                  {},
                                                  {},
                                                  lap_time_in_pit_lane_gate,
                                                  lap_time_in_pit_lane,
                                                  kLapTimeInPitLane.drop_reason,
                                                  kLapTimeInPitLane.cut_reason};
inline constexpr AdviceRule kPraiseUnderAttackRule{"praise_under_attack",
                                                   AdviceRuleMode::clause,
                                                   {},
                                                   {},
                                                   praise_under_attack_gate,
                                                   praise_under_attack,
                                                   "dropped: praise while he is under attack",
                                                   "praise cut: he is under attack"};
inline constexpr AdviceRule kAttackCarAheadFarRule{"attack_car_ahead_far",
                                                   AdviceRuleMode::clause,
                                                   "attack_far",
                                                   {},
                                                   attack_car_ahead_far_gate,
                                                   attack_car_ahead_far,
                                                   kAttackTooFar.drop_reason,
                                                   kAttackTooFar.cut_reason};
inline constexpr AdviceRule kBoxWithPitsClosedRule{"box_with_pits_closed",
                                                   AdviceRuleMode::clause,
                                                   "caution_fight",
                                                   {},
                                                   box_with_pits_closed_gate,
                                                   box_with_pits_closed,
                                                   kBoxWithPitsClosed.drop_reason,
                                                   kBoxWithPitsClosed.cut_reason};
inline constexpr AdviceRule kGapTrendUnderYellowRule{"gap_trend_under_yellow",
                                                     AdviceRuleMode::clause,
                                                     {},
                                                     "s3.phase_claims",
                                                     gap_trend_under_yellow_gate,
                                                     gap_trend_under_yellow,
                                                     kGapTrendUnderYellow.drop_reason,
                                                     kGapTrendUnderYellow.cut_reason};
inline constexpr AdviceRule kRepairNotStoppedRule{
    "repair_not_stopped",       AdviceRuleMode::clause,   {},
    "s3.phase_claims",          repair_not_stopped_gate,  repair_not_stopped,
    kSaysRepairing.drop_reason, kSaysRepairing.cut_reason};
inline constexpr AdviceRule kRestartBeforeLastCautionLapRule{
    "restart_before_last_caution_lap",
    AdviceRuleMode::clause,
    "caution_fight",
    {},
    under_yellow_gate,
    restart_before_last_caution_lap,
    kRestartBeforeLastCautionLap.drop_reason,
    kRestartBeforeLastCautionLap.cut_reason};
inline constexpr AdviceRule kDefendWhileLetByRule{"defend_while_let_by",
                                                  AdviceRuleMode::clause,
                                                  {},
                                                  {},
                                                  defend_while_let_by_gate,
                                                  defend_while_let_by,
                                                  kDefendWhileLettingBy.drop_reason,
                                                  kDefendWhileLettingBy.cut_reason};

}  // namespace wendivalo::engine
