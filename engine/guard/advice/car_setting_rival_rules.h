// The line rules that hold what a line says of the car's settings and of the
// cars around it to the findings: TC against the wheelspin finding, an ABS or
// brake-bias direction the scale doesn't back, a rival on the wrong side, a
// defend call or box call with nothing behind it, braking later on a wet
// track and a setting change in a close fight. Each cuts whole sentences and
// reads its switch inside its check, every time it runs.
#pragma once

#include "engine/guard/advice/advice_rule.h"

namespace wendivalo::engine {

// Keeps nothing in `run`; the check reads the facts again by itself.
bool tc_against_finding_gate(AdviceRuleRun& run);
// Gets the piece in its own case, so a caller must not pass the lower-cased copy as the text.
bool tc_against_finding(const AdviceRuleRun& run, AdviceText piece);
// Has no gate, so with its feature on it is asked about each sentence the filter hands over.
bool abs_direction(const AdviceRuleRun& run, AdviceText piece);
// Reads `run.line`, which advice_run_rule sets only while a gate runs; called at another time it
// would see an empty line.
bool rival_wrong_side_gate(AdviceRuleRun& run);
bool rival_wrong_side(const AdviceRuleRun& run, AdviceText piece);
// Covers both traffic and practice, which the facts tell apart inside the check.
bool defend_against_traffic(const AdviceRuleRun& run, AdviceText piece);
bool box_in_practice(const AdviceRuleRun& run, AdviceText piece);
// Ignores the run: neither the facts nor the language is passed on, only the lower-cased wording.
bool bias_number_way(const AdviceRuleRun& run, AdviceText piece);
// Asks for the presence of `wet_corner` alone; what the fact says is left to the check.
bool brake_later_wet_gate(AdviceRuleRun& run);
bool brake_later_wet(const AdviceRuleRun& run, AdviceText piece);
bool tc_change_in_fight(const AdviceRuleRun& run, AdviceText piece);

// The fields are positional: name, mode, rule tag, feature, gate, check, drop reason, cut reason.
// Both empty braces mean there is no tag or feature to ask, so the gate alone decides whether this
// rule applies. Swapping the two reasons would still compile and would mislabel the log.
inline constexpr AdviceRule kTcAgainstFinding{"tc_against_finding",
                                              AdviceRuleMode::sentence,
                                              {},
                                              {},
                                              tc_against_finding_gate,
                                              tc_against_finding,
                                              "dropped: TC the other way from the finding",
                                              "TC cut: the other way from the finding"};
// The null gate counts as open, so the feature is the one thing that can keep this rule from
// running.
inline constexpr AdviceRule kAbsDirection{"abs_direction",
                                          AdviceRuleMode::sentence,
                                          {},
                                          "s4.abs_no_way",
                                          nullptr,
                                          abs_direction,
                                          "dropped: an ABS direction",
                                          "ABS cut: a direction its scale doesn't back"};
// The feature is asked before the gate, so with it off the line isn't searched for a car's name at
// all.
inline constexpr AdviceRule kRivalWrongSide{"rival_wrong_side",
                                            AdviceRuleMode::sentence,
                                            {},
                                            "s3.named_side",
                                            rival_wrong_side_gate,
                                            rival_wrong_side,
                                            "dropped: a rival named on the wrong side",
                                            "side cut: the car is on the other side"};
// Sentence mode gives the clause filter no phrase book, so a defend call takes its whole sentence
// with it, including a sound clause beside it.
inline constexpr AdviceRule kDefendAgainstTraffic{
    "defend_against_traffic",
    AdviceRuleMode::sentence,
    {},
    "s3.no_defend_traffic",
    nullptr,
    defend_against_traffic,
    "dropped: a defend call against traffic or in practice",
    "defend cut: nothing to defend"};
// No gate narrows this rule to practice; the check has to find the session in the facts for each
// sentence.
inline constexpr AdviceRule kBoxInPractice{"box_in_practice",
                                           AdviceRuleMode::sentence,
                                           {},
                                           "s3.no_box_in_practice",
                                           nullptr,
                                           box_in_practice,
                                           "dropped: a box call in practice with no reason",
                                           "box cut: no reason in practice"};
inline constexpr AdviceRule kBiasNumberWay{"bias_number_way",
                                           AdviceRuleMode::sentence,
                                           {},
                                           "sk.brake_bias",
                                           nullptr,
                                           bias_number_way,
                                           "dropped: a brake-bias direction as a number's way",
                                           "bias cut: the dial's way isn't known"};
// With no feature named here, the wet-corner fact is what opens the rule.
inline constexpr AdviceRule kBrakeLaterWet{"brake_later_wet",
                                           AdviceRuleMode::sentence,
                                           {},
                                           {},
                                           brake_later_wet_gate,
                                           brake_later_wet,
                                           "dropped: brake later on a wet track",
                                           "brake-later cut: the track is wet"};
// The 1.5 s is wording for the log; changing it here doesn't change when the check finds a fight.
inline constexpr AdviceRule kTcChangeInFight{"tc_change_in_fight",
                                             AdviceRuleMode::sentence,
                                             {},
                                             "sk.traction_help",
                                             nullptr,
                                             tc_change_in_fight,
                                             "dropped: a TC change in a fight",
                                             "setting cut: a rival is within 1.5 s"};

}  // namespace wendivalo::engine
