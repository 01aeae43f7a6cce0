// What a change of traction control, ABS or brake bias did, read from the
// control laps: two clean laps before the change against the first two clean
// laps after it, by rear wheelspin for TC and by lock-ups for ABS and bias.
//
//   if (auto change = settings_changes_seen(digest.control_laps))
//     facts["setting_effect"] = settings_change_words(*change);
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/digest/digest_parts.h"

namespace wendivalo::engine {

// The mean of two laps; lock counts rounded half away from zero.
struct LapEffects {
  double rear_spin_s = 0;
  std::uint32_t front_locks = 0;
  std::uint32_t rear_locks = 0;

  bool operator==(const LapEffects&) const = default;
};

struct SettingChange {
  std::string kind;  // "tc", "abs" or "bias"
  ControlSetting before;
  ControlSetting after;
  LapEffects before_effects;
  LapEffects after_effects;

  bool operator==(const SettingChange&) const = default;
};

LapEffects lap_effects_mean(const ControlLap& a, const ControlLap& b);

// A change of exactly one control while the ring's two newest laps are the
// first two clean laps at the new setting; none otherwise.
std::optional<SettingChange> settings_changes_seen(const ControlLaps& laps);

std::string settings_change_words(const SettingChange& change);

// The controls now differ from a lap in the ring and have not yet had two
// clean laps.
bool settings_change_pending(const ControlLaps& laps);

}  // namespace wendivalo::engine
