// English names of keyboard codes (see key_codes.h), for the labels of a
// keyboard push-to-talk button: a fixed table of a US keyboard's keys
// ("A", "7", "Space", "Enter", "Left Ctrl", "Right Ctrl" ...), then the
// fallback rules for every other code (F keys, the keypad, media keys and
// "key 0x..." for the rest). Pure.
//
//   key_name(0x1E)           == "A"
//   key_name(0x80AD)         == "media key 0xad"
//   key_name_fallback(0x21D) == "key 0x21d"
#pragma once

#include <cstdint>
#include <string>

namespace wendivalo::platform {

// The name of a key: the fixed table's, else the fallback's. Never empty.
std::string key_name(std::uint32_t code);

// The fallback rules alone, for a code the fixed table does not name.
std::string key_name_fallback(std::uint32_t code);

}  // namespace wendivalo::platform
