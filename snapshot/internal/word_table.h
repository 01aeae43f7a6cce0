// Word lookups for enums numbered 0..N-1 whose words sit in a table in
// enumerator order.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace wendivalo::snapshot::internal {

template <class E>
std::string_view word_of(E value, std::span<const std::string_view> words) {
  const auto i = static_cast<std::size_t>(value);
  return i < words.size() ? words[i] : std::string_view{};
}

template <class E>
std::optional<E> from_word(std::string_view word, std::span<const std::string_view> words) {
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (words[i] == word) return static_cast<E>(i);
  }
  return std::nullopt;
}

}  // namespace wendivalo::snapshot::internal
