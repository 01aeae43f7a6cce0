// The line rules on the race situation: a passed car that our own pass calls
// don't name, the last-lap call said again, praise while the car finishes
// below its start, places, fights and gaps in a session that is no race, a
// race-math number put on another car, an explanation no fact backs, and
// "one more" to track limits while more warnings are left. Each check judges
// one piece; its gate works out, once per rule on the line as the rule
// receives it, whether the rule applies and what the check reads.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/guard/advice/advice_rule.h"
#include "engine/guard/claims/race/line_check_rules.h"
#include "engine/guard/review/guard_state.h"
#include "engine/guard/text/phrase_book.h"
#include "engine/records/facts.h"

namespace wendivalo::engine {

// `session_kind` is present and not exactly "race".
bool session_not_race(const Facts& facts);

// `class_place` and `start_class_place` both read as places 0 to 255 and the
// car is below its start.
bool finish_below_start(const Facts& facts);

// The lower-cased texts of the place-gained calls made less than 30 s before
// `now_s`; older ones are passed over here, whenever they are pruned.
std::vector<std::string> guard_pass_calls(const GuardState& state, double now_s);

// A passed car named that the recent pass calls, naming drivers of their
// own, don't name.
bool pass_not_in_calls_gate(AdviceRuleRun& run);
bool pass_not_in_calls(const AdviceRuleRun& run, AdviceText piece);

// Once the final lap was said, the call again; a sentence on the last lap's
// time is no call.
bool last_lap_repeat_gate(AdviceRuleRun& run);
bool last_lap_repeat(const AdviceRuleRun& run, AdviceText piece);

// A finish below the start in a line that speaks of the finish: praise of the
// race goes.
bool praise_below_start_gate(AdviceRuleRun& run);
bool praise_below_start(const AdviceRuleRun& run, AdviceText piece);

// In a session that is no race (session_not_race): places won or lost,
// attack or defend calls, gaps on track.
bool outside_race_gate(AdviceRuleRun& run);
bool place_change_outside_race(const AdviceRuleRun& run, AdviceText piece);
bool fight_outside_race(const AdviceRuleRun& run, AdviceText piece);
bool gap_outside_race(const AdviceRuleRun& run, AdviceText piece);

// A rival's race-math number tied to another car, or to none.
bool race_math_other_car(const AdviceRuleRun& run, AdviceText piece);

// How an aid named anywhere in the line works, or a cause for the pace, said
// with nothing to back it.
bool unbacked_explanation_gate(AdviceRuleRun& run);
bool unbacked_explanation(const AdviceRuleRun& run, AdviceText piece);

// "One more" to track limits while `tl_left` shows two or more; the switch
// and the fact are read for every clause.
bool track_limits_one_more(const AdviceRuleRun& run, AdviceText piece);

inline constexpr AdviceRule kPassNotInCallsRule{"pass_not_in_calls",
                                                AdviceRuleMode::sentence,
                                                {},
                                                {},
                                                pass_not_in_calls_gate,
                                                pass_not_in_calls,
                                                "dropped: passed a car the pass calls don't name",
                                                "pass cut: another car was passed"};
inline constexpr AdviceRule kLastLapRepeatRule{"last_lap_repeat",
                                               AdviceRuleMode::sentence,
                                               {},
                                               {},
                                               last_lap_repeat_gate,
                                               last_lap_repeat,
                                               "dropped: last lap already said",
                                               "last-lap call cut: already said"};
inline constexpr AdviceRule kPraiseBelowStartRule{"praise_below_start",
                                                  AdviceRuleMode::clause,
                                                  {},
                                                  {},
                                                  praise_below_start_gate,
                                                  praise_below_start,
                                                  kPraiseBelowStart.drop_reason,
                                                  kPraiseBelowStart.cut_reason};
inline constexpr AdviceRule kPlaceChangeOutsideRaceRule{"place_change_outside_race",
                                                        AdviceRuleMode::sentence,
                                                        {},
                                                        {},
                                                        outside_race_gate,
                                                        place_change_outside_race,
                                                        kPlaceChangeOutsideRace.drop_reason,
                                                        kPlaceChangeOutsideRace.cut_reason};
inline constexpr AdviceRule kFightOutsideRaceRule{"fight_outside_race",
                                                  AdviceRuleMode::sentence,
                                                  {},
                                                  {},
                                                  outside_race_gate,
                                                  fight_outside_race,
                                                  kFightOutsideRace.drop_reason,
                                                  kFightOutsideRace.cut_reason};
inline constexpr AdviceRule kGapOutsideRaceRule{"gap_outside_race",
                                                AdviceRuleMode::sentence,
                                                {},
                                                {},
                                                outside_race_gate,
                                                gap_outside_race,
                                                kGapOutsideRace.drop_reason,
                                                kGapOutsideRace.cut_reason};
inline constexpr AdviceRule kRaceMathOtherCarRule{"race_math_other_car",
                                                  AdviceRuleMode::sentence,
                                                  {},
                                                  {},
                                                  nullptr,
                                                  race_math_other_car,
                                                  "dropped: a race-math number with another car",
                                                  "race math cut: another car"};
inline constexpr AdviceRule kUnbackedExplanationRule{
    "unbacked_explanation",
    AdviceRuleMode::clause,
    {},
    {},
    unbacked_explanation_gate,
    unbacked_explanation,
    "dropped: an aid's mechanism or a cause no fact backs",
    "explanation cut: no fact behind it"};
inline constexpr AdviceRule kTrackLimitsOneMoreRule{"track_limits_one_more",
                                                    AdviceRuleMode::clause,
                                                    {},
                                                    {},
                                                    nullptr,
                                                    track_limits_one_more,
                                                    kTrackLimitsOneMore.drop_reason,
                                                    kTrackLimitsOneMore.cut_reason};

}  // namespace wendivalo::engine
