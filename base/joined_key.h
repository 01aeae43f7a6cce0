// Keys made of texts joined by '|' ("track|car"), checked and rebuilt on
// every tick: the check builds nothing and the rebuild reuses the key's
// buffer, so an unchanged key costs no allocation.
//
//   if (!joined_key_is(memory.key, {track, car})) joined_key_assign(memory.key, {track, car});
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace wendivalo::base {

bool joined_key_is(std::string_view key, std::initializer_list<std::string_view> parts);
void joined_key_assign(std::string& key, std::initializer_list<std::string_view> parts);

}  // namespace wendivalo::base
