// The facts of one moment: a fixed lowercase key (`class_place`, `gap_ahead`,
// units in the suffix) to its value, already formatted as text. A missing key
// means unknown. Lookups take a string_view without building a std::string.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace wendivalo::engine {

struct FactKeyHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

using Facts = std::unordered_map<std::string, std::string, FactKeyHash, std::equal_to<>>;

}  // namespace wendivalo::engine
