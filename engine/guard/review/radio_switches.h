// The driver's radio switches: which kinds of call he wants and whether the
// engineer may talk in braking zones and corners. They outlive a session.
#pragma once

#include <string_view>
#include <vector>

#include "engine/events/race_event.h"

namespace wendivalo::engine {

struct RadioSwitches {
  bool gaps = true;       // gap reports
  bool yellows = true;    // yellow flag calls
  bool limits = true;     // track-limits warnings
  bool spotter = true;    // spotter side calls
  bool anywhere = false;  // talk any time, braking zones and corners too

  bool operator==(const RadioSwitches&) const = default;
};

// Whether events of this kind get through the switches: the spotter's side
// calls only with `spotter` on, every "local_yellow..." kind only with
// `yellows` on, "lap_invalid" and "track_limits" only with `limits` on.
bool radio_switches_keep_kind(const RadioSwitches& switches, std::string_view kind);

// The spotter's side and clear calls: "car_left", "car_right", "clear_all",
// "three_wide", "clear_left", "clear_right".
bool radio_spotter_kind(std::string_view kind);

// An urgent event whose kind the switches keep: it is said at once.
bool radio_switches_keep_urgent(const RadioSwitches& switches, const RaceEvent& event);

// The driver's choices in words for the server, in switch order: "no gap
// reports", "no yellow flag calls", "no track-limits warnings", "no spotter
// side calls" for a switch off, "talk any time, braking and corners too" with
// `anywhere` on. Empty at the defaults.
std::vector<std::string_view> radio_switch_words(const RadioSwitches& switches);

// Whether an event of this kind is said whatever the driver's radio levels:
// laps, pit exits, low fuel, the flags, time left, pit requests, the return
// to the car, penalties, and a contact felt while "w2.contact_felt" is on.
bool event_kind_always_said(std::string_view kind);

}  // namespace wendivalo::engine
