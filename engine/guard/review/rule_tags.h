// The guard's rules of taste and repetition carry tags, so that each can be
// switched off without a rebuild and its effect on the radio compared.
// WENDIVALO_GUARD_OFF lists tags or the groups "recent" and "taste", read
// once per process; with it unset every rule is on.
//
//   if (guard_rule_on("near_duplicate") && near_repeat(...)) drop(...);
//
//   WENDIVALO_GUARD_OFF="recent, join" -> "advice_repeat" and "join" off, "filler" on
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace wendivalo::engine {

using GuardRuleTag = std::string_view;

// Every tag: the twenty of "taste" first, then the six of no group.
inline constexpr std::array<GuardRuleTag, 26> kGuardRuleTags{"attack_after_incident",
                                                             "advice_repeat",
                                                             "caution_fight",
                                                             "check_in_once",
                                                             "proactive_fact",
                                                             "in_class_once",
                                                             "tip_in_fight",
                                                             "lost_rewrite",
                                                             "join",
                                                             "far_car",
                                                             "attack_opening",
                                                             "already_said",
                                                             "filler",
                                                             "near_duplicate",
                                                             "position_heard",
                                                             "attack_far",
                                                             "defend_far",
                                                             "bare_place",
                                                             "same_driver",
                                                             "damage_once",
                                                             "traffic_local",
                                                             "pass_order",
                                                             "fight_timing",
                                                             "box_reason",
                                                             "stale_spot",
                                                             "place_target"};

inline constexpr std::array<GuardRuleTag, 6> kRecentGroupTags{
    "advice_repeat", "tip_in_fight", "lost_rewrite", "far_car", "attack_opening", "bare_place"};

inline constexpr std::span<const GuardRuleTag, 20> kTasteGroupTags{kGuardRuleTags.data(), 20};

// False when the process's off list names the tag, or a group that holds it.
// Safe from any thread; the first call reads the environment.
bool guard_rule_on(GuardRuleTag tag);

// The same against a given off list. Entries match byte for byte: "JOIN" and
// names of no tag or group switch nothing off.
bool guard_rule_on_with(std::span<const std::string> off_list, GuardRuleTag tag);

}  // namespace wendivalo::engine
