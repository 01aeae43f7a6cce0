// A fixed list of lower-case words, looked up a word at a time: the first
// byte and the length of a word rule most words of a line out before any
// comparison, so a lookup costs one table read for a word that is not
// listed. Built at compile time.
//
//   constexpr std::string_view kUnits[] = {"second", "lap"};
//   constexpr WordTable<2> kUnitTable{kUnits};
//   kUnitTable.contains("lap")   -> true
//   kUnitTable.index_of("laps")  -> none
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace wendivalo::engine {

template <std::size_t N>
struct WordTable {
  std::array<std::string_view, N> words{};
  // Bit L of the entry of byte B: a listed word of L bytes begins with B
  // (lengths of 32 bytes and more share bit 31).
  std::array<std::uint32_t, 256> lengths_by_first_byte{};

  constexpr explicit WordTable(const std::string_view (&list)[N]) {
    for (std::size_t i = 0; i < N; ++i) {
      words[i] = list[i];
      if (!list[i].empty())
        lengths_by_first_byte[static_cast<unsigned char>(list[i][0])] |= length_bit(list[i].size());
    }
  }

  static constexpr std::uint32_t length_bit(std::size_t size) {
    return std::uint32_t{1} << (size < 31 ? size : 31);
  }

  // The index of the word in the list (the first if listed twice), or none.
  constexpr std::optional<std::size_t> index_of(std::string_view word) const {
    if (word.empty() ||
        !(lengths_by_first_byte[static_cast<unsigned char>(word[0])] & length_bit(word.size())))
      return std::nullopt;
    for (std::size_t i = 0; i < N; ++i)
      if (words[i].size() == word.size() && words[i][0] == word[0] && words[i] == word) return i;
    return std::nullopt;
  }

  constexpr bool contains(std::string_view word) const { return index_of(word).has_value(); }
};

}  // namespace wendivalo::engine
