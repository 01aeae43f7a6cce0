/*
 * Turns a keyboard code into a label in two stages: a linear search of two tables of fixed names,
 * then arithmetic rules for what the tables leave out. key_name runs the tables and hands a miss
 * to key_name_fallback, which can also be called alone and then knows nothing of the table names.
 * Both work on constant data only, so they need no set-up.
 */
#include "platform/key_names.h"

#include <fmt/format.h>

#include <array>
#include <string_view>
#include <utility>

namespace wendivalo::platform {
namespace {

// Keys of a US keyboard by set-1 code (E0 keys + 0x100, Pause as E1 + 0x1D).
// The F keys, the keypad and the media keys are named by the fallback rules.
constexpr std::array<std::pair<std::uint32_t, std::string_view>, 71> kNames = {{
    {0x01, "Esc"},
    {0x02, "1"},
    {0x03, "2"},
    {0x04, "3"},
    {0x05, "4"},
    {0x06, "5"},
    {0x07, "6"},
    {0x08, "7"},
    {0x09, "8"},
    {0x0A, "9"},
    {0x0B, "0"},
    {0x0C, "-"},
    {0x0D, "="},
    {0x0E, "Backspace"},
    {0x0F, "Tab"},
    {0x10, "Q"},
    {0x11, "W"},
    {0x12, "E"},
    {0x13, "R"},
    {0x14, "T"},
    {0x15, "Y"},
    {0x16, "U"},
    {0x17, "I"},
    {0x18, "O"},
    {0x19, "P"},
    {0x1A, "["},
    {0x1B, "]"},
    {0x1C, "Enter"},
    {0x1D, "Left Ctrl"},
    {0x1E, "A"},
    {0x1F, "S"},
    {0x20, "D"},
    {0x21, "F"},
    {0x22, "G"},
    {0x23, "H"},
    {0x24, "J"},
    {0x25, "K"},
    {0x26, "L"},
    {0x27, ";"},
    {0x28, "'"},
    {0x29, "`"},
    {0x2A, "Left Shift"},
    {0x2B, "\\"},
    {0x2C, "Z"},
    {0x2D, "X"},
    {0x2E, "C"},
    {0x2F, "V"},
    {0x30, "B"},
    {0x31, "N"},
    {0x32, "M"},
    {0x33, ","},
    {0x34, "."},
    {0x35, "/"},
    {0x36, "Right Shift"},
    {0x38, "Left Alt"},
    {0x39, "Space"},
    {0x3A, "Caps Lock"},
    {0x45, "Num Lock"},
    {0x46, "Scroll Lock"},
    {0x11D, "Right Ctrl"},
    {0x137, "Print Screen"},
    {0x138, "Right Alt"},
    {0x147, "Home"},
    {0x148, "Up"},
    {0x149, "Page Up"},
    {0x14B, "Left"},
    {0x14D, "Right"},
    {0x14F, "End"},
    {0x150, "Down"},
    {0x151, "Page Down"},
    {0x152, "Insert"},
}};

// Matched on the whole code like kNames, E0 and E1 bits included: 0x15B has a name here, while
// 0x5B ends up as "key 0x5b".
constexpr std::array<std::pair<std::uint32_t, std::string_view>, 5> kMoreNames = {{
    {0x153, "Delete"},
    {0x15B, "Left Super"},
    {0x15C, "Right Super"},
    {0x15D, "Menu"},
    {0x21D, "Pause"},
}};

}  // namespace

std::string key_name(std::uint32_t code) {
  for (const auto& [c, name] : kNames) {
    if (c == code) return std::string(name);
  }
  for (const auto& [c, name] : kMoreNames) {
    if (c == code) return std::string(name);
  }
  return key_name_fallback(code);
}

std::string key_name_fallback(std::uint32_t code) {
  const std::uint32_t v = code & 0xFF;
  if ((code & 0x8000) != 0) {
    // Virtual keys 0x70 to 0x87 are F1 to F24: 0x87 - 0x6F = 24.
    if (v >= 0x70 && v <= 0x87) return fmt::format("F{}", v - 0x6F);
    if (v >= 0xA6 && v <= 0xB7) return fmt::format("media key {:#x}", v);
    return fmt::format("key {:#x}", v);
  }
  // The E1 bit is not looked at here; the last rule prints the whole code.
  const std::uint32_t scan = code & 0x1FF;
  // The E0 bit is kept in scan because it tells the keypad's Enter from the main one, 0x1C.
  if (scan == 0x11C) return "Num Enter";
  if (scan == 0x135) return "Num /";
  if (scan == 0x37) return "Num *";
  if (scan >= 0x3B && scan <= 0x44) return fmt::format("F{}", scan - 0x3A);
  switch (scan) {
    // Keypad keys lack the E0 bit. With it, 0x147 is Home in the table, and this function alone
    // gives "key 0x147".
    case 0x47:
      return "Num 7";
    case 0x48:
      return "Num 8";
    case 0x49:
      return "Num 9";
    case 0x4A:
      return "Num -";
    case 0x4B:
      return "Num 4";
    case 0x4C:
      return "Num 5";
    case 0x4D:
      return "Num 6";
    case 0x4E:
      return "Num +";
    case 0x4F:
      return "Num 1";
    case 0x50:
      return "Num 2";
    case 0x51:
      return "Num 3";
    case 0x52:
      return "Num 0";
    case 0x53:
      return "Num .";
    case 0x57:
      return "F11";
    case 0x58:
      return "F12";
    case 0x76:
      return "F24";
    default:
      break;
  }
  // 0x64 gives 13 and 0x6E gives 23; F24 sits outside this run and has its own case above.
  if (scan >= 0x64 && scan <= 0x6E) return fmt::format("F{}", scan - 0x57);
  return fmt::format("key {:#x}", code);
}

}  // namespace wendivalo::platform
