// The line rules that hold a line's corner tips, stop claims, lap calls and
// place talk to the facts. Each check judges one piece; its gate works out,
// once per rule, whether the rule applies and what the check reads.
#pragma once

#include "engine/guard/advice/advice_rule.h"

namespace wendivalo::engine {

// `lap_kind` known and not "out": a sentence naming the out-lap goes.
bool out_lap_on_another_lap_gate(AdviceRuleRun& run);
bool out_lap_on_another_lap(const AdviceRuleRun& run, AdviceText piece);

// The leader's flag is out or the chequered flag was seen: box calls go.
bool box_call_on_last_lap_gate(AdviceRuleRun& run);
bool box_call_on_last_lap(const AdviceRuleRun& run, AdviceText piece);

// A disqualification, practice, or qualifying before a best lap: place
// clauses go.
bool place_meaning_nothing_gate(AdviceRuleRun& run);
bool place_meaning_nothing(const AdviceRuleRun& run, AdviceText piece);

// The sentences whose corner advice the finding doesn't give, found once on
// the line as it stands, go byte for byte.
bool corner_fix_not_the_finding_gate(AdviceRuleRun& run);
bool corner_fix_not_the_finding(const AdviceRuleRun& run, AdviceText piece);

// Time lost at a corner said without its fix.
bool corner_tip_without_fix_gate(AdviceRuleRun& run);
bool corner_tip_without_fix(const AdviceRuleRun& run, AdviceText piece);

// A rival said to have to stop whose stop the facts don't back.
bool rival_stop_not_backed(const AdviceRuleRun& run, AdviceText piece);

// A corner delta with the throttle said to come later and no tip.
bool throttle_tip_without_fix(const AdviceRuleRun& run, AdviceText piece);

// A corner loss or delta while a car is within a second.
bool corner_tip_in_fight_gate(AdviceRuleRun& run);
bool corner_tip_in_fight(const AdviceRuleRun& run, AdviceText piece);

inline constexpr AdviceRule kOutLapOnAnotherLap{"out_lap_on_another_lap",
                                                AdviceRuleMode::sentence,
                                                {},
                                                {},
                                                out_lap_on_another_lap_gate,
                                                out_lap_on_another_lap,
                                                "dropped: an out-lap called on another lap",
                                                "out-lap cut: not one"};
inline constexpr AdviceRule kBoxCallOnLastLap{"box_call_on_last_lap",
                                              AdviceRuleMode::sentence,
                                              {},
                                              {},
                                              box_call_on_last_lap_gate,
                                              box_call_on_last_lap,
                                              "dropped: a box call on the last lap",
                                              "box call cut: the last lap"};
inline constexpr AdviceRule kPlaceMeaningNothing{"place_meaning_nothing",
                                                 AdviceRuleMode::clause,
                                                 {},
                                                 {},
                                                 place_meaning_nothing_gate,
                                                 place_meaning_nothing,
                                                 "dropped: a place that means nothing here",
                                                 "place cut: means nothing here"};
inline constexpr AdviceRule kCornerFixNotTheFinding{
    "corner_fix_not_the_finding",
    AdviceRuleMode::sentence,
    {},
    {},
    corner_fix_not_the_finding_gate,
    corner_fix_not_the_finding,
    "dropped: a corner fix the finding doesn't give",
    "corner tip cut: not the finding's fix"};
inline constexpr AdviceRule kCornerTipWithoutFix{"corner_tip_without_fix",
                                                 AdviceRuleMode::sentence,
                                                 {},
                                                 {},
                                                 corner_tip_without_fix_gate,
                                                 corner_tip_without_fix,
                                                 "dropped: corner tip without the fix",
                                                 "corner tip cut: without the fix"};
inline constexpr AdviceRule kRivalStopNotBacked{"rival_stop_not_backed",
                                                AdviceRuleMode::sentence,
                                                {},
                                                {},
                                                nullptr,
                                                rival_stop_not_backed,
                                                "dropped: a rival's stop the facts don't back",
                                                "stop claim cut: not in the facts"};
inline constexpr AdviceRule kThrottleTipWithoutFix{"throttle_tip_without_fix",
                                                   AdviceRuleMode::sentence,
                                                   {},
                                                   {},
                                                   nullptr,
                                                   throttle_tip_without_fix,
                                                   "dropped: late on the throttle without the fix",
                                                   "throttle tip cut: without the fix"};
inline constexpr AdviceRule kCornerTipInFight{"corner_tip_in_fight",
                                              AdviceRuleMode::sentence,
                                              "tip_in_fight",
                                              {},
                                              corner_tip_in_fight_gate,
                                              corner_tip_in_fight,
                                              "dropped: corner tip in the middle of a fight",
                                              "corner tip cut: in a fight"};

}  // namespace wendivalo::engine
