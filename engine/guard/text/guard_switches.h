// The feature switches the guard's rules ask, read once per admission of a
// line or per final check (one lock, one moment) into plain bools instead of a
// lookup per question.
//
//   const GuardSwitches switches = guard_switches_now();
//   guard_switch_on(switches, "s3.ground_by_meaning")    // as feature_on, read once
//   guard_switch_named(switches, rule.feature)            // a name known only at run time
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace wendivalo::engine {

// In byte order, so a name is found by halving.
inline constexpr std::string_view kGuardSwitchNames[] = {
    "kn.guard",
    "nr.corner_names",
    "nr.corner_tips_once",
    "nr.name_alone",
    "nr.no_pass_rule",
    "nr.one_hold",
    "nr.phase_rules",
    "nr.speak_recheck",
    "nr3.attack_evidence",
    "nr3.fight_hold",
    "nr3.touch_kept",
    "pe.claim_kinds",
    "pe.claim_subject",
    "pe.claim_validity",
    "pe.cut_rejudge",
    "pe.fight_range",
    "pe.name_news",
    "pe.name_said",
    "pe.penalty_claims",
    "pe.played_memory",
    "ptt.read_the_data",
    "ra.insight_first",
    "ra.levels",
    "rv.rewind_contact",
    "rv.rewind_quiet",
    "s1.before_green",
    "s1.grid_cars_as_said",
    "s1.grid_order_kept",
    "s1.hit_names_kept",
    "s1.incident_corner_known",
    "s1.no_ok_after_damage",
    "s1.puncture_once",
    "s1.session_flag_said",
    "s1.stop_go_seconds",
    "s1.tl_left_said",
    "s1.warning_said",
    "s3.answer_agrees",
    "s3.answer_language",
    "s3.answer_never_silent",
    "s3.answer_not_repeat",
    "s3.answer_retry",
    "s3.attack_moves",
    "s3.clause_once",
    "s3.clause_tails",
    "s3.driver_stays",
    "s3.example_names",
    "s3.finish_place_once",
    "s3.flat_breaks_hold",
    "s3.gap_first_name",
    "s3.gap_moving",
    "s3.gap_settled",
    "s3.ground_by_meaning",
    "s3.incident_placeholders",
    "s3.join_box_reason",
    "s3.label_binds",
    "s3.last_lap_kept",
    "s3.last_timed_lap",
    "s3.name_fix_words",
    "s3.named_side",
    "s3.no_bare_ack",
    "s3.no_box_in_practice",
    "s3.no_defend_traffic",
    "s3.no_echo",
    "s3.no_gap_crawling",
    "s3.no_opposite_calls",
    "s3.pace_names",
    "s3.pair_after_trend",
    "s3.pass_object",
    "s3.pass_once",
    "s3.penalty_words",
    "s3.percent_facts",
    "s3.phase_claims",
    "s3.place_for_now",
    "s3.place_valid",
    "s3.race_math_asked",
    "s3.race_math_lap",
    "s3.race_math_verdict",
    "s3.reach_math",
    "s3.reach_words",
    "s3.rival_race_math",
    "s3.short_names",
    "s3.side_from_order",
    "s3.stale_move_plain",
    "s3.start_lines_carry",
    "s3.state_once",
    "s3.time_left_literal",
    "s3.trend_grammar",
    "s3.unsafe_report",
    "s3.untimed_place",
    "s3.verdict_from_finding",
    "s3.verdict_kept",
    "s3.verdict_one_line",
    "s4.abs_no_way",
    "s4.corner_fix",
    "s4.dented_drives",
    "s4.fresh_stay_out",
    "s4.no_unmeasured_corners",
    "s4.no_unmeasured_corners_more",
    "s4.stay_out_holds",
    "s4.tc_way_phrasings",
    "s4.tc_way_words",
    "sk.brake_bias",
    "sk.traction_help",
    "sk.trend_unknown",
    "w2.brake_ahead",
    "w2.contact_felt",
    "w2.no_labels",
    "w2.place_settled",
    "w2.possessive_names",
    "w2.pressure_no_unit",
    "w2.pt_words",
    "w2.start_words",
    "w2.traffic_once",
    "w2.trend_words",
};

struct GuardSwitches {
  std::array<bool, std::size(kGuardSwitchNames)> on{};  // by the place of the name above
};

// A listed switch by its place in the list, found when the code is compiled:
// a name that is not listed does not compile.
struct GuardSwitch {
  std::size_t index = 0;

  template <std::size_t N>
  consteval GuardSwitch(const char (&name)[N])  // NOLINT: converts a switch's name
      : index(std::size(kGuardSwitchNames)) {
    const std::string_view wanted(name, N - 1);
    for (std::size_t i = 0; i < std::size(kGuardSwitchNames); ++i)
      if (kGuardSwitchNames[i] == wanted) index = i;
    if (index == std::size(kGuardSwitchNames)) throw "not a listed guard switch";
  }
};

// Every listed switch as feature_on answers it now.
GuardSwitches guard_switches_now();

// feature_on(name) as it was when the switches were read.
inline bool guard_switch_on(const GuardSwitches& switches, GuardSwitch which) {
  return switches.on[which.index];
}

inline std::string_view guard_switch_name(GuardSwitch which) {
  return kGuardSwitchNames[which.index];
}

// The same for a name known only at run time; a name outside the list is
// asked of the registry now.
bool guard_switch_named(const GuardSwitches& switches, std::string_view name);

}  // namespace wendivalo::engine
