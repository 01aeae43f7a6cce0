// Ordinals said where a place can be said ("você é terceiro", "em quinto
// lugar", "you're third", "third place"), in English and Brazilian
// Portuguese, with their place number. An ordinal elsewhere ("first lap",
// "no segundo setor", "a second stop") is no place.
//
//   ordinal_word_value("terceira")               -> 3
//   place_ordinals("you're the third now")      -> {{from 7, at 11, end 16, place 3}}
//   place_ordinals("em quinto lugar")           -> {{from 3, at 3, end 15, place 5}}
//   place_ordinals("first lap, second sector")  -> {}
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace wendivalo::engine {

// The place of one lower-case ordinal word of either language ("first" to
// "twentieth", "primeiro" to "décimo" and "vigésimo", masculine and
// feminine, with or without the accent), or none.
std::optional<int> ordinal_word_value(std::string_view lower_word);

// One ordinal said as a place; byte offsets into the text it was read from.
struct PlaceOrdinal {
  std::size_t from = 0;  // where the words that say the place begin: an article before it
  std::size_t at = 0;    // where the ordinal begins
  std::size_t end = 0;   // past the ordinal, or past the place noun after it
  int place = 0;

  bool operator==(const PlaceOrdinal&) const = default;
};

// The ordinals of a lower-cased text said as places, in order: an ordinal
// before a place noun ("terceiro lugar", "third place"), or after a word that
// says where a car stands ("é", "em", "no", "pra", "you're", "is", "in",
// "to", with "o", "a" or "the" between) when nothing or a word that may
// follow a place ("na", "atrás", "now", "behind", ...) comes next. "Décimo
// primeiro" to "décimo nono" are read as one ordinal. Builds no list when
// the text holds no ordinal.
std::vector<PlaceOrdinal> place_ordinals(std::string_view lower);

}  // namespace wendivalo::engine
