// A corner said by its turn numbers in the place of its name, in English or
// Brazilian Portuguese; in Portuguese the article before the name is made to
// agree with "curva" or "curvas".
//
//   claims_corner_number_words("Pelo Moinho, tudo certo.", 5, 6, "8", true)
//     -> "Pela curva 8, tudo certo."
//   claims_corner_number_words("Brake later into the Mill.", 17, 4, "4-6", false)
//     -> "Brake later into turns 4 to 6."
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace wendivalo::engine {

// The pieces of a turns field split at hyphens, as written: "18-19" -> {"18", "19"}.
// An empty field has none.
std::vector<std::string_view> claims_turn_pieces(std::string_view turns);

// "to" / "a" when both pieces are numbers and the range spans more than two
// turns, else "and" / "e".
std::string_view claims_turns_join(std::string_view first, std::string_view second,
                                   bool portuguese);

// The sentence with the `length` bytes at `position` (a corner's name)
// replaced by "turn 8", "turns 18 and 19" or "curva 8", "curvas 4 a 6"; the
// sentence unchanged when the turns field has neither one nor two pieces.
std::string claims_corner_number_words(std::string_view sentence, std::size_t position,
                                       std::size_t length, std::string_view turns, bool portuguese);

}  // namespace wendivalo::engine
