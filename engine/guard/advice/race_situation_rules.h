// The clause rules of the race situation, run by the line rules on every
// server line: a passed car that our own pass calls don't name, the last-lap
// call said again, praise while the car finishes below its start, places,
// fights and gaps in a session that is no race, a race-math number put on
// another car, an explanation no fact backs, and "one more" to track limits
// while more warnings are left.
//
// Each rule is a check on one piece (a whole sentence or one clause, as its
// mode says) with the values it reads bound in; the clause filter runs it
// with the rule's reasons. What a rule reads of the line as a whole
// (`finish_talk`, `line_as_handed`) is worked out on the line as it reaches
// that rule.
//
//   const RaceSituationInputs in = race_situation_inputs_new(state, now, facts, line);
//   advice_clause_filter(log, now, line, nullptr,
//                        [&](std::string_view s) { return gap_outside_race(in, s); },
//                        kGapOutsideRace.drop_reason, kGapOutsideRace.cut_reason);
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/guard/claims/line_check_rules.h"
#include "engine/guard/review/guard_state.h"
#include "engine/guard/text/phrase_book.h"
#include "engine/records/facts.h"

namespace wendivalo::engine {

inline constexpr LineCheckReasons kPassNotInCalls{"pass_not_in_calls",
                                                  "dropped: passed a car the pass calls don't name",
                                                  "pass cut: another car was passed"};
inline constexpr LineCheckReasons kLastLapRepeat{
    "last_lap_repeat", "dropped: last lap already said", "last-lap call cut: already said"};
inline constexpr LineCheckReasons kRaceMathOtherCar{"race_math_other_car",
                                                    "dropped: a race-math number with another car",
                                                    "race math cut: another car"};
inline constexpr LineCheckReasons kUnbackedExplanation{
    "unbacked_explanation", "dropped: an aid's mechanism or a cause no fact backs",
    "explanation cut: no fact behind it"};

// What the checks read besides the piece. The lists are worked out once per
// line; `finish_talk` and `line_as_handed` belong to the line as it reaches
// the praise and the explanation rule.
struct RaceSituationInputs {
  const PhraseBook& book;
  const Facts& facts;
  bool not_race = false;
  bool below_start = false;
  bool finish_talk = false;
  bool last_lap_said = false;
  std::vector<std::string> pass_calls;  // lower-cased, the last 30 s
  std::vector<std::string> surnames;    // of `drivers`, lower-cased
  std::string_view line_as_handed;
};

// The inputs for `line` as the line rules start on it: the book of the
// state's language and every value above worked out from the state, the facts
// and the line.
RaceSituationInputs race_situation_inputs_new(const GuardState& state, double now_s,
                                              const Facts& facts, std::string_view line);

// `session_kind` is present and not exactly "race".
bool session_not_race(const Facts& facts);

// `class_place` and `start_class_place` both read as places 0 to 255 and the
// car is below its start.
bool finish_below_start(const Facts& facts);

// The line speaks of the finish or of the place from the start.
bool line_finish_talk(std::string_view line, const PhraseBook& book);

// The lower-cased texts of the place-gained calls made less than 30 s before
// `now_s`; older ones are passed over here, whenever they were pruned.
std::vector<std::string> guard_pass_calls(const GuardState& state, double now_s);

// Sentence mode. A passed car named that the recent pass calls, naming
// drivers of their own, don't name.
bool pass_not_in_calls(const RaceSituationInputs& in, std::string_view sentence);

// Sentence mode. The final lap called again once it was said; a sentence on
// the last lap's time is no call.
bool last_lap_repeat(const RaceSituationInputs& in, std::string_view sentence);

// Clause mode. Praise of the race while the car finishes below its start and
// the line speaks of the finish.
bool praise_below_start(const RaceSituationInputs& in, std::string_view clause);

// Sentence mode. Places won or lost in a session that is no race.
bool place_change_outside_race(const RaceSituationInputs& in, std::string_view sentence);

// Sentence mode. An attack or defend call in a session that is no race.
bool fight_outside_race(const RaceSituationInputs& in, std::string_view sentence);

// Sentence mode. A gap placeholder, or a gap closing or opening, in a session
// that is no race.
bool gap_outside_race(const RaceSituationInputs& in, std::string_view sentence);

// Sentence mode. A rival's race-math number tied to another car, or to none.
bool race_math_other_car(const RaceSituationInputs& in, std::string_view sentence);

// Clause mode. How a named aid works, or a cause for the pace, said with
// nothing to back it.
bool unbacked_explanation(const RaceSituationInputs& in, std::string_view clause);

// Clause mode. "One more" to track limits while `tl_left` shows two or more.
bool track_limits_one_more(const RaceSituationInputs& in, std::string_view clause);

}  // namespace wendivalo::engine
