// Game controllers, wheels and button boxes through SDL2: one process-wide
// thread pumps SDL's events and fans them out to every open ControllerInput
// (the push-to-talk worker and the button picker may listen at once). A
// joystick with a game-controller mapping gives standard button names
// (controller_buttons.h); any other gives its buttons with an empty name and
// the button number as code. Names pass utf8_lossy; a vendor or product that
// SDL gives as 0 is unknown.
//
//   auto pads = platform::controllers_open();
//   for (platform::ControllerEvent& e : platform::controllers_poll(*pads)) ...
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/result.h"
#include "platform/channel.h"

namespace wendivalo::platform {

struct ControllerInfo {
  std::int32_t id = 0;  // SDL's instance id, unique for the process's life
  std::string name;
  std::optional<std::uint16_t> vendor;
  std::optional<std::uint16_t> product;
  bool operator==(const ControllerInfo&) const = default;
};

struct ControllerConnected {
  ControllerInfo controller;
};
struct ControllerDisconnected {
  ControllerInfo controller;
};
struct ControllerButton {
  ControllerInfo controller;
  std::string name;  // standard name; empty for a button without one
  std::uint32_t code = 0;
  bool down = true;  // false: released
};

using ControllerEvent = std::variant<ControllerConnected, ControllerDisconnected, ControllerButton>;

// One listener's view of the controllers; dropping it stops its events.
struct ControllerInput {
  Receiver<ControllerEvent> events;
  // The controllers connected now.
  std::function<std::vector<ControllerInfo>()> connected;
};

// How the input sources open controllers: SDL's, or a fake's (controllers_fake.h).
using ControllersOpen = std::function<base::Result<ControllerInput>()>;

// Starts SDL's thread on the first call of the process (SDL installs no signal
// handlers); a start that failed is kept and returned to every later call.
// SDL's side is in the desktop module (desktop_module.h), opened by the first
// call; controllers_sdl_open is that side, for the module and its tests.
base::Result<ControllerInput> controllers_open();
base::Result<ControllerInput> controllers_sdl_open();

// The events since the last poll, oldest first; never waits.
std::vector<ControllerEvent> controllers_poll(ControllerInput& input);

}  // namespace wendivalo::platform
