// Linux key and button numbers turned into the program's own keyboard codes
// and mouse button numbers, so that a button saved on Windows or on Linux
// means the same key. Pure.
//
// A keyboard code is the set-1 scan code of the key, + 0x100 for a key sent
// with the E0 prefix, + 0x200 for one sent with E1, or 0x8000 + the Windows
// virtual-key code for a key without a scan code (the media keys):
//
//   key_code_from_evdev(97)   == 0x11D   (right Ctrl)
//   key_code_from_evdev(113)  == 0x80AD  (mute)
//   mouse_button_from_x(3)    == 2       (right button)
#pragma once

#include <cstdint>
#include <optional>

namespace wendivalo::platform {

// An evdev key code (an X keycode less 8) as a keyboard code; none for a key
// outside the table, which then gives no press.
std::optional<std::uint32_t> key_code_from_evdev(std::uint32_t evdev);

// An X pointer button as a mouse button 1 (left), 2 (right), 3 (middle),
// 4 (back) or 5 (forward); none for the wheel (X buttons 4 to 7) and any other.
std::optional<std::uint8_t> mouse_button_from_x(std::uint32_t x_button);

}  // namespace wendivalo::platform
