/*
 * Answers which event kinds the driver's switches let through and puts his choices into words.
 * Kinds are matched by exact text, apart from yellow flags, which go by prefix. The always-said
 * list is a separate question: it does not look at the switches.
 */
#include "engine/guard/review/radio_switches.h"

#include <algorithm>
#include <span>
#include <utility>

#include "engine/features/feature_registry.h"
#include "engine/guard/text/text_lists.h"

namespace wendivalo::engine {
namespace {

constexpr std::string_view kSpotterKinds[] = {"car_left",   "car_right",  "clear_all",
                                              "three_wide", "clear_left", "clear_right"};

constexpr std::string_view kAlwaysSaidKinds[] = {
    "lap",         "pit_exit",    "fuel_low",     "checkered",    "time_left",     "leader_flag",
    "pit_request", "back_in_car", "penalty_owed", "penalty_time", "penalty_served"};

bool listed(std::span<const std::string_view> kinds, std::string_view kind) {
  return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

}  // namespace

bool radio_spotter_kind(std::string_view kind) { return listed(kSpotterKinds, kind); }

// A switch can only hold back its own kinds, so an unknown kind passes. The gaps and anywhere
// switches are not read here; turning them changes nothing for events.
bool radio_switches_keep_kind(const RadioSwitches& switches, std::string_view kind) {
  if (!switches.spotter && radio_spotter_kind(kind)) return false;
  if (!switches.yellows && kind.starts_with("local_yellow")) return false;
  if (!switches.limits && (kind == "lap_invalid" || kind == "track_limits")) return false;
  return true;
}

bool radio_switches_keep_urgent(const RadioSwitches& switches, const RaceEvent& event) {
  return event.priority == Priority::urgent && radio_switches_keep_kind(switches, event.kind);
}

std::vector<std::string_view> radio_switch_words(const RadioSwitches& switches) {
  // Each pair is marked when the switch differs from its default, which is why the first four are
  // negated and `anywhere` is not.
  const std::pair<bool, std::string_view> marked[] = {
      {!switches.gaps, "no gap reports"},
      {!switches.yellows, "no yellow flag calls"},
      {!switches.limits, "no track-limits warnings"},
      {!switches.spotter, "no spotter side calls"},
      {switches.anywhere, "talk any time, braking and corners too"},
  };
  return guard_marked_words(marked);
}

bool event_kind_always_said(std::string_view kind) {
  if (listed(kAlwaysSaidKinds, kind)) return true;
  // Kept out of the table because the answer depends on the feature being on at the time of the
  // call.
  return kind == "contact_felt" && feature_on("w2.contact_felt");
}

}  // namespace wendivalo::engine
