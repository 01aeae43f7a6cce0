// The clause rules that hold a line to the moment it is said: gap talk under
// a full-course yellow, a lap time while the car stands in the pits, praise
// for a move with a car right behind (these three run in the phase rules),
// an attack call on a car far ahead, a box call with the pits closed, a gap
// trend under the yellow, a repair said while the car still moves, a restart
// before the caution's last lap and a defend call while a faster car is let
// by (these six in the final check).
//
// Each rule is a check on one piece with its gate worked out by the caller
// just before the rule runs; while the gate is off the check condemns
// nothing. Every rule but `lap_time_in_pit_lane` (whole sentences) works on
// clauses.
//
//   const MomentInputs in{state, now, facts, book, phase, kind};
//   const bool armed = praise_under_attack_applies(facts);
//   advice_clause_filter(log, now, line, &book,
//                        [&](std::string_view c) { return praise_under_attack(in, armed, c); },
//                        kPraiseUnderAttack.drop_reason, kPraiseUnderAttack.cut_reason);
#pragma once

#include <string_view>

#include "engine/guard/claims/advice_clause_checks.h"
#include "engine/guard/claims/line_check_rules.h"
#include "engine/guard/review/guard_state.h"
#include "engine/guard/text/phrase_book.h"
#include "engine/records/facts.h"

namespace wendivalo::engine {

inline constexpr LineCheckReasons kGapUnderYellow{
    "gap_under_yellow", "dropped: a gap under the yellow", "gap cut: under the yellow"};
inline constexpr LineCheckReasons kPraiseUnderAttack{"praise_under_attack",
                                                     "dropped: praise while he is under attack",
                                                     "praise cut: he is under attack"};

// What the checks and their gates read besides the piece, borrowed for the
// call. `phase` is the session phase as the caller has it, `kind` the queued
// line's kind.
struct MomentInputs {
  const GuardState& state;
  double now_s = 0;
  const Facts& facts;
  const PhraseBook& book;
  std::string_view phase;
  std::string_view kind;
};

// Gates. Under the yellow (`gap_under_yellow`, `restart_before_last_caution_lap`)
// is full_course_yellow_before_last_lap; far ahead is attack_too_far_applies;
// the let-by gate is defend_while_letting_by_applies.

// A race with the car stopped in the pits, and a line, as it reaches the
// rule, that holds no finish phrase.
bool lap_time_in_pit_lane_applies(const MomentInputs& in, std::string_view line);

// `gap_behind` reads (a decimal comma as a point) below 1.0 s.
bool praise_under_attack_applies(const Facts& facts);

// s3.phase_claims on and the phase exactly "full_course_yellow".
bool gap_trend_under_yellow_applies(std::string_view phase);

// s3.phase_claims on and the car not stopped in the pits.
bool repair_not_stopped_applies(const GuardState& state);

// Clause mode. Gap talk while the gate holds.
bool gap_under_yellow(const MomentInputs& in, bool gate, std::string_view clause);

// Sentence mode. A clock time or a best-lap phrase while the gate holds.
bool lap_time_in_pit_lane(const MomentInputs& in, bool gate, std::string_view sentence);

// Clause mode. Praise for a move while the gate holds.
bool praise_under_attack(const MomentInputs& in, bool gate, std::string_view clause);

// Clause mode. An attack call (with s3.attack_moves a move call too) while
// the "attack_far" rule is on and the gate holds; an answer whose race maths
// backs the catch keeps it.
bool attack_car_ahead_far(const MomentInputs& in, bool gate, std::string_view clause);

// Clause mode. With "caution_fight" on and `caution_pits` "closed", a box
// call, pits said open or a tyre box call; with "open", pits said closed.
bool box_with_pits_closed(const MomentInputs& in, std::string_view clause);

// Clause mode. A gap closing or opening while the gate holds.
bool gap_trend_under_yellow(const MomentInputs& in, bool gate, std::string_view clause);

// Clause mode. A repair said to be under way while the gate holds.
bool repair_not_stopped(const MomentInputs& in, bool gate, std::string_view clause);

// Clause mode. A restart call with "caution_fight" on while the gate holds.
bool restart_before_last_caution_lap(const MomentInputs& in, bool gate, std::string_view clause);

// Clause mode. A defend call while the gate holds.
bool defend_while_let_by(const MomentInputs& in, bool gate, std::string_view clause);

}  // namespace wendivalo::engine
