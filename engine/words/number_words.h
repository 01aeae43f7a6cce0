// English number words in knowledge and radio texts: whether a text speaks a
// number, for the knowledge cleaning and the catalogues.
//
//   text_mentions_number("two laps left") -> true
//   text_mentions_number("lap two")       -> false  (no unit after the word)
//   text_is_number_word("a word (three)") -> true
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace wendivalo::engine {

// zero..twelve, the tens to seventy, hundred: the teens past twelve, eighty
// and ninety are not number words here. The first 13 are the values 0..12.
inline constexpr std::array<std::string_view, 20> kNumberWords = {
    "zero",   "one",   "two",   "three", "four",    "five",   "six",
    "seven",  "eight", "nine",  "ten",   "eleven",  "twelve", "twenty",
    "thirty", "forty", "fifty", "sixty", "seventy", "hundred"};

// Whether the text speaks a number: any ASCII digit, or a number word
// ("one" included) directly followed by a word beginning with a unit stem
// (lap, second, minute, point, km, mph, metre, meter, car, hour, percent,
// stop, time, tyre).
//   "one point five" -> true, "fifteen seconds" -> false, "two of them" -> false
bool text_mentions_number(std::string_view text);

// Whether any word of the text (trimmed to letters and digits, lower-cased)
// is a number word other than "one"; digits do not count.
//   "twenty" -> true, "one more lap" -> false
bool text_is_number_word(std::string_view text);

// The text split at Unicode white space, each piece trimmed to letters and
// digits at both ends and lower-cased; a piece that trims to nothing stays as "".
std::vector<std::string> text_lower_words(std::string_view text);

}  // namespace wendivalo::engine
