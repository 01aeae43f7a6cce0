// SDL game-controller buttons and axes as the standard button names that a
// push-to-talk button is saved with ("South", "Select", "DPadUp" ...). Pure;
// the numbers are SDL's SDL_GameControllerButton and SDL_GameControllerAxis.
#pragma once

#include <cstdint>
#include <string_view>

namespace wendivalo::platform {

// The standard name of a mapped button; empty for one without (the paddles,
// the touchpad, misc).
std::string_view controller_button_name(int sdl_button);

// The analogue triggers press like a button when they pass half travel; the
// name of the trigger axis, empty for the sticks' axes.
std::string_view controller_trigger_name(int sdl_axis);
// The code such a trigger press carries: 0x1000 + the axis.
inline constexpr std::uint32_t controller_trigger_code(int sdl_axis) {
  return 0x1000u + static_cast<std::uint32_t>(sdl_axis);
}

}  // namespace wendivalo::platform
