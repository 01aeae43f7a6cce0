// The driver's radio switches: which kinds of call he wants and whether the
// engineer may talk in braking zones and corners. They outlive a session.
#pragma once

namespace wendivalo::engine {

struct RadioSwitches {
  bool gaps = true;       // gap reports
  bool yellows = true;    // yellow flag calls
  bool limits = true;     // track-limits warnings
  bool spotter = true;    // spotter side calls
  bool anywhere = false;  // talk any time, braking zones and corners too

  bool operator==(const RadioSwitches&) const = default;
};

}  // namespace wendivalo::engine
