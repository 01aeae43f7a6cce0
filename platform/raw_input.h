// Keyboard and mouse presses wherever the focus is: one process-wide input
// thread with a display connection of its own reads X11 XInput2 raw events on
// the root window (all devices) and hands every press to every subscriber
// through a channel. Under Wayland only an X11 window in front (a game under
// Wine or Proton) gives events.
//
//   auto keys = platform::raw_input_subscribe();
//   if (!keys) log(keys.error());   // "no X display (DISPLAY is not set)"
//   for (platform::RawPress p : keys->take_all()) ...
//
// A held key gives one press until it is released; releases, the wheel and
// keys outside the code table (key_codes.h) give none. Two buttons of one
// pointer frame (one device, within a millisecond) give one press, the first.
#pragma once

#include <cstdint>
#include <functional>
#include <variant>

#include "base/result.h"
#include "platform/channel.h"

namespace wendivalo::platform {

struct RawKey {
  std::uint32_t code = 0;  // the keyboard code of key_codes.h
  bool operator==(const RawKey&) const = default;
};

struct RawMouse {
  std::uint8_t button = 0;  // 1 left, 2 right, 3 middle, 4 back, 5 forward
  bool operator==(const RawMouse&) const = default;
};

using RawPress = std::variant<RawKey, RawMouse>;

// Dropping it ends the subscription; the input thread notices at its next event.
using RawPressChannel = Receiver<RawPress>;

// How the input sources subscribe: the X11 thread's, or a fake's (raw_input_fake.h).
using RawInputSubscribe = std::function<base::Result<RawPressChannel>()>;

// Starts the input thread on the first call of the process; a start that failed
// is kept, and every later call fails with the same text.
base::Result<RawPressChannel> raw_input_subscribe();

// Whether the input thread has raw events selected now: from a subscription
// until the first event that finds no subscriber left.
bool raw_input_selected();

}  // namespace wendivalo::platform
