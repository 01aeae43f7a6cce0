/*
 * Checks two lookup functions against fixed tables: Linux evdev key numbers to scan codes, and X
 * button numbers to the program's own button numbers. An input without a counterpart has to give
 * an empty optional, so both tables mix such rows with mapped ones.
 */
#include "platform/key_codes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace wendivalo::platform {
namespace {

TEST(key_code_from_evdev, maps_linux_keys_to_scan_codes_with_their_prefixes) {
  struct Row {
    std::uint32_t evdev;
    std::optional<std::uint32_t> code;
    const char* key;
  };
  // The prefix sits above the low byte: both Ctrl keys share 0x1D, E0 makes it 0x11D, and E1 with
  // the same byte is Pause, 0x21D. Media keys carry 0x8000 instead.
  const Row rows[] = {
      {29, 0x1D, "left Ctrl"},
      {97, 0x11D, "right Ctrl (E0)"},
      {119, 0x21D, "Pause (E1)"},
      {96, 0x11C, "keypad Enter"},
      {67, 0x43, "F9"},
      {30, 0x1E, "A"},
      {1, 0x01, "Esc"},
      {83, 0x53, "keypad ."},
      {87, 0x57, "F11"},
      {88, 0x58, "F12"},
      {100, 0x138, "right Alt"},
      {111, 0x153, "Delete"},
      {183, 0x64, "F13"},
      {193, 0x6E, "F23"},
      {194, 0x76, "F24"},
      {113, 0x80AD, "mute"},
      {114, 0x80AE, "volume down"},
      {115, 0x80AF, "volume up"},
      {163, 0x80B0, "next"},
      {165, 0x80B1, "previous"},
      {166, 0x80B2, "stop"},
      {164, 0x80B3, "play/pause"},
      {0, std::nullopt, "reserved"},
      {84, std::nullopt, "a hole in the table"},
      {240, std::nullopt, "KEY_UNKNOWN"},
      {0x110, std::nullopt, "a mouse button's code"},
  };
  for (const Row& r : rows) EXPECT_EQ(key_code_from_evdev(r.evdev), r.code) << r.key;
}

TEST(mouse_button_from_x, orders_middle_after_right_and_skips_the_wheel) {
  // The index is the X button: 2 gives 3 and 3 gives 2, while 8 and 9 close up to 4 and 5.
  const std::optional<std::uint8_t> expected[] = {
      std::nullopt, 1, 3, 2,           std::nullopt, std::nullopt, std::nullopt,
      std::nullopt, 4, 5, std::nullopt};
  for (std::uint32_t x = 0; x < std::size(expected); ++x) {
    EXPECT_EQ(mouse_button_from_x(x), expected[x]) << "X button " << x;
  }
}

}  // namespace
}  // namespace wendivalo::platform
