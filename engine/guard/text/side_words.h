// The side on which a line puts a named driver, for checking a grid call as
// the line retells it. The caller lower-cases both the text and the name.
//
//   guard_side_word_for_name("rossi behind you, then silva ahead", "silva") -> "ahead"
//   guard_side_word_for_name("você está atrás do silva", "silva")             -> "ahead"
#pragma once

#include <optional>
#include <string_view>

namespace wendivalo::engine {

// In the first clause (cut at ";", "," and ".") holding the name: "beside"
// for a beside phrase; "ahead" when the driver is behind the named car
// ("behind {name}", "atrás do {name}") or for an ahead phrase; "behind" for a
// behind phrase; nothing for none, or when no clause holds the name. Plain
// case-sensitive substring tests.
std::optional<std::string_view> guard_side_word_for_name(std::string_view text,
                                                         std::string_view name);

}  // namespace wendivalo::engine
