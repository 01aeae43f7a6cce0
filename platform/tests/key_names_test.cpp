/*
 * Checks the text shown for a key code, first through key_name, then through key_name_fallback,
 * which has to manage without a keyboard layout's names. Both take the code form with 0x100 for
 * E0, 0x200 for E1 and 0x8000 for media keys.
 */
#include "platform/key_names.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace wendivalo::platform {
namespace {

TEST(key_name, names_a_us_keyboard_then_falls_back) {
  struct Row {
    std::uint32_t code;
    const char* name;
  };
  // Pause is named here, yet the fallback table below expects "key 0x21d" for the same code. The
  // last two rows have no layout name and get the numbered form.
  const Row rows[] = {
      {0x1E, "A"},
      {0x0B, "0"},
      {0x39, "Space"},
      {0x1C, "Enter"},
      {0x1D, "Left Ctrl"},
      {0x11D, "Right Ctrl"},
      {0x2A, "Left Shift"},
      {0x21D, "Pause"},
      {0x43, "F9"},
      {0x11C, "Num Enter"},
      {0x80AD, "media key 0xad"},
      {0x1FF, "key 0x1ff"},
  };
  for (const Row& r : rows) EXPECT_EQ(key_name(r.code), r.name) << std::hex << r.code;
}

TEST(key_name_fallback, covers_function_keypad_and_media_codes) {
  struct Row {
    std::uint32_t code;
    const char* name;
  };
  // Rows sit on both sides of each range's edge: with 0x8000, 0x87 is still F24 and 0x88 only a
  // number. The E0 bit counts, as 0x3B is F1 but 0x13B is not.
  const Row rows[] = {
      {0x8000 + 0x70, "F1"},
      {0x8000 + 0x87, "F24"},
      {0x8000 + 0x88, "key 0x88"},
      {0x8000 + 0xA6, "media key 0xa6"},
      {0x8000 + 0xAD, "media key 0xad"},
      {0x8000 + 0xB7, "media key 0xb7"},
      {0x8000 + 0xB8, "key 0xb8"},
      {0x8000 + 0x41, "key 0x41"},
      {0x11C, "Num Enter"},
      {0x135, "Num /"},
      {0x37, "Num *"},
      {0x3B, "F1"},
      {0x44, "F10"},
      {0x47, "Num 7"},
      {0x48, "Num 8"},
      {0x49, "Num 9"},
      {0x4A, "Num -"},
      {0x4B, "Num 4"},
      {0x4C, "Num 5"},
      {0x4D, "Num 6"},
      {0x4E, "Num +"},
      {0x4F, "Num 1"},
      {0x50, "Num 2"},
      {0x51, "Num 3"},
      {0x52, "Num 0"},
      {0x53, "Num ."},
      {0x57, "F11"},
      {0x58, "F12"},
      {0x64, "F13"},
      {0x6E, "F23"},
      {0x6F, "key 0x6f"},
      {0x76, "F24"},
      {0x21D, "key 0x21d"},
      {0x1C, "key 0x1c"},
      {0x237, "Num *"},  // the E1 bit is not looked at
      {0x11D, "key 0x11d"},
      {0x13B, "key 0x13b"},
  };
  for (const Row& r : rows) EXPECT_EQ(key_name_fallback(r.code), r.name) << std::hex << r.code;
}

}  // namespace
}  // namespace wendivalo::platform
