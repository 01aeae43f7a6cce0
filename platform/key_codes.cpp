#include "platform/key_codes.h"

#include <array>
#include <utility>

namespace wendivalo::platform {
namespace {

constexpr std::uint32_t kE0 = 0x100;
constexpr std::uint32_t kE1 = 0x200;
constexpr std::uint32_t kVirtualKey = 0x8000;

// The keys whose evdev code differs from their set-1 scan code; evdev codes
// 1 to 83 are the scan codes themselves.
constexpr std::array<std::pair<std::uint32_t, std::uint32_t>, 46> kOther = {{
    {86, 0x56},                 // the 102nd key (ISO backslash)
    {87, 0x57},                 // F11
    {88, 0x58},                 // F12
    {89, 0x73},                 // Ro
    {92, 0x79},                 // Henkan
    {94, 0x7B},                 // Muhenkan
    {96, kE0 + 0x1C},           // keypad Enter
    {97, kE0 + 0x1D},           // right Ctrl
    {98, kE0 + 0x35},           // keypad /
    {99, kE0 + 0x37},           // Print Screen
    {100, kE0 + 0x38},          // right Alt
    {102, kE0 + 0x47},          // Home
    {103, kE0 + 0x48},          // Up
    {104, kE0 + 0x49},          // Page Up
    {105, kE0 + 0x4B},          // Left
    {106, kE0 + 0x4D},          // Right
    {107, kE0 + 0x4F},          // End
    {108, kE0 + 0x50},          // Down
    {109, kE0 + 0x51},          // Page Down
    {110, kE0 + 0x52},          // Insert
    {111, kE0 + 0x53},          // Delete
    {113, kVirtualKey + 0xAD},  // mute
    {114, kVirtualKey + 0xAE},  // volume down
    {115, kVirtualKey + 0xAF},  // volume up
    {117, 0x59},                // keypad =
    {119, kE1 + 0x1D},          // Pause
    {121, 0x7E},                // keypad ,
    {124, 0x7D},                // Yen
    {125, kE0 + 0x5B},          // left Super
    {126, kE0 + 0x5C},          // right Super
    {127, kE0 + 0x5D},          // Menu
    {163, kVirtualKey + 0xB0},  // next track
    {164, kVirtualKey + 0xB3},  // play/pause
    {165, kVirtualKey + 0xB1},  // previous track
    {166, kVirtualKey + 0xB2},  // stop
    {183, 0x64},                // F13
    {184, 0x65},
    {185, 0x66},
    {186, 0x67},
    {187, 0x68},
    {188, 0x69},
    {189, 0x6A},
    {190, 0x6B},
    {191, 0x6C},
    {192, 0x6D},
    {193, 0x6E},  // F23
}};

}  // namespace

std::optional<std::uint32_t> key_code_from_evdev(std::uint32_t evdev) {
  if (evdev >= 1 && evdev <= 83) return evdev;
  if (evdev == 194) return 0x76;  // F24
  for (const auto& [from, to] : kOther) {
    if (from == evdev) return to;
  }
  return std::nullopt;
}

std::optional<std::uint8_t> mouse_button_from_x(std::uint32_t x_button) {
  switch (x_button) {
    case 1:
      return 1;
    case 3:
      return 2;
    case 2:
      return 3;
    case 8:
      return 4;
    case 9:
      return 5;
    default:
      return std::nullopt;
  }
}

}  // namespace wendivalo::platform
