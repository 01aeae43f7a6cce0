// Word splitting, trims and counts the guard's checks share. The trims return
// a view into their input, never a copy; a text made only of trimmed
// characters gives an empty view.
//
//   text_words("It's a gap-closing move, P3!") -> {"It's", "a", "gap-closing", "move", "P3"}
//   split_alpha_words("Don't box, P3!")        -> {"Don't", "box", "P"}
//   split_alnum_words("T3-5, turn 7")          -> {"T3", "5", "turn", "7"}
//   last_white_space_word("Ana de Souza ")     -> "Souza"
//   trim_to_alphanumeric("(P3)")               -> "P3"
//   trim_to_digits("lap 3 of 10")              -> "3 of 10"
//   trim_punctuation("  Box, box!  ")          -> "Box, box"
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wendivalo::engine {

// The maximal runs of characters for which `inside` holds, in order, as
// written; an ill-formed byte counts as U+FFFD. `inside` is a plain test of
// the character, the same answer each time: its answers for ASCII are taken
// once and kept.
std::vector<std::string_view> split_runs(std::string_view text, bool (*inside)(char32_t));

constexpr bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

// Whether the text holds an ASCII digit anywhere.
bool has_ascii_digit(std::string_view text);

// Whether a letter or digit (Unicode ones included) stands right before byte
// `pos`, or starts at it.
bool alphanumeric_before(std::string_view text, std::size_t pos);
bool alphanumeric_at(std::string_view text, std::size_t pos);

// The runs of letters, digits (Unicode), "-" and "'", in order, as written.
std::vector<std::string_view> text_words(std::string_view text);

// The runs of Unicode letters and digits, in order, as written: "don't" gives
// "don" and "t".
std::vector<std::string_view> split_alnum_words(std::string_view text);

// The runs of Unicode letters, in order, as written. An apostrophe (' or
// U+2019) between two letters belongs to the word, so "don't" and "can't"
// stay whole; any other character separates words.
std::vector<std::string_view> split_alpha_words(std::string_view text);

// The same words one at a time, without building the list.
struct AlphaWordReader {
  std::string_view text;
  std::size_t pos = 0;  // where the next word is looked for
};
std::optional<std::string_view> alpha_word_next(AlphaWordReader& reader);

// The last piece between runs of Unicode white space; empty when the text is
// only white space.
std::string_view last_white_space_word(std::string_view text);
// The first such piece; empty when the text is only white space.
std::string_view first_white_space_word(std::string_view text);

// The number of pieces between runs of Unicode white space; counts without
// building the list.
std::size_t white_space_word_count(std::string_view text);
// The same count, as the line checks ask for it.
inline std::size_t guard_word_count(std::string_view text) { return white_space_word_count(text); }

// Whether the text holds a letter or digit (Unicode ones included).
bool guard_text_has_alnum(std::string_view text);

// The number of characters (not bytes); an ill-formed byte counts as one.
std::size_t text_char_count(std::string_view text);

// Appends the character in UTF-8, one to four bytes.
void string_push_char(std::string& text, char32_t c);

// Both ends cut to the first and last Unicode letter or digit.
std::string_view trim_to_alphanumeric(std::string_view text);
// Both ends cut to the first and last ASCII digit.
std::string_view trim_to_digits(std::string_view text);
// Unicode white space and , . ! ? cut from both ends.
std::string_view trim_punctuation(std::string_view text);
// The same set cut from the start only.
std::string_view trim_start_punctuation(std::string_view text);

}  // namespace wendivalo::engine
