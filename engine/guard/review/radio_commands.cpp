/*
 * Maps a spoken command word to a change of the guard's radio switches, and starts a quiet period
 * of bounded length. Both functions change the shared GuardState first and then log under the
 * caller's clock.
 */
#include "engine/guard/review/radio_commands.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace wendivalo::engine {
namespace {

struct SwitchCommand {
  std::string_view word;
  // A pointer to member lets one table row name the switch it writes, so a new on or off word
  // needs only a row.
  bool RadioSwitches::*field;
  bool on;
};

constexpr SwitchCommand kSwitchCommands[] = {
    {"gaps_on", &RadioSwitches::gaps, true},
    {"gaps_off", &RadioSwitches::gaps, false},
    {"yellows_on", &RadioSwitches::yellows, true},
    {"yellows_off", &RadioSwitches::yellows, false},
    {"limits_on", &RadioSwitches::limits, true},
    {"limits_off", &RadioSwitches::limits, false},
    {"spotter_on", &RadioSwitches::spotter, true},
    {"spotter_off", &RadioSwitches::spotter, false},
    {"anywhere", &RadioSwitches::anywhere, true},
    {"not_in_corners", &RadioSwitches::anywhere, false},
};

}  // namespace

bool guard_apply_radio_command(GuardState& state, double now_s, std::string_view word) {
  if (word == "informed") {
    state.switches = RadioSwitches{};
    state.quiet_until.reset();
  } else {
    const auto* command = std::find_if(std::begin(kSwitchCommands), std::end(kSwitchCommands),
                                       [&](const SwitchCommand& c) { return c.word == word; });
    // Leaves before the log call, so an unknown word touches neither switches nor log.
    if (command == std::end(kSwitchCommands)) return false;
    state.switches.*(command->field) = command->on;
  }
  guard_log_push(state, now_s, std::string(word), "the driver switched the radio");
  return true;
}

void guard_quiet_for(GuardState& state, double now_s, double seconds) {
  // NaN and infinity also take the default: infinity gives 90 s, not the longest. A request of
  // 5000 at 812 is cut to 600 and ends at 1412.
  if (!std::isfinite(seconds) || !(seconds > 0)) seconds = kQuietDefaultS;
  state.quiet_until = now_s + std::min(seconds, kQuietLongestS);
  guard_log_push(state, now_s, "quiet", "the driver asked for quiet");
}

}  // namespace wendivalo::engine
