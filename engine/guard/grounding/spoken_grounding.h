// Numbers the server wrote as words ("one twenty three point four", "two
// tenths", "vinte e um") written as digits where a fact backs them, so the
// later grounding can bind them like any number. A run no fact backs stays
// as it was written.
//
//   facts {last_lap: "1:23.4"}: ground_spoken_numbers("Last lap one twenty three point four")
//       -> "Last lap 1:23.4"
//   facts {class_place: "3"}:   ground_spoken_numbers("You're P three") -> "You're P3"
//   ground_spoken_numbers("Sector two is slow", {}) -> "Sector 2 is slow" (a label)
//   facts {gap_ahead: "1.5"}:  ground_spoken_numbers("Dahl a um segundo e meio")
//       -> "Dahl a 1.5 segundos"
//   spoken_number_candidates({"one", "twenty"}) -> {"1:20"}
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/records/facts.h"

namespace wendivalo::engine {

// One piece of a line: a maximal run of word characters (ASCII letters and
// Unicode alphabetic characters) or of other characters.
struct TextToken {
  std::string_view text;
  bool word = false;

  bool operator==(const TextToken&) const = default;
};

// The line cut into tokens; joined again they give the line back.
std::vector<TextToken> text_tokens(std::string_view line);

// The line with every run of number words that a fact backs (or that is a
// sector label) written as its digits. An amount said with its unit and an
// article or a half ("a second", "half a lap", "uma volta", "um segundo e
// meio", "two and a half seconds") is read whole, the unit written after the
// digits ("1.5 segundos"), and kept as written when no fact backs it; "a"
// after a number, a placeholder or a unit is "per" ("{close_rate_ahead} a
// lap"), and "tenth" said as a place ("you're tenth") is no tenth.
std::string ground_spoken_numbers(std::string_view line, const Facts& facts);

// The digit texts the words of one run may stand for, in order: "0.5",
// "21", "20.5", "1:20", "1:23.4".
std::vector<std::string> spoken_number_candidates(std::span<const std::string> words);

// The words of a run lower-cased, without the joiner "e" of a run joined
// with it, "um" and "uma" read as "one".
std::vector<std::string> spoken_number_words(std::span<const TextToken> tokens, bool joined);

// The digits of the words after "point" ("oh" is 0), or none when a word is
// no digit or there is no word.
std::optional<std::string> spoken_decimal_digits(std::span<const std::string> words);

// The first candidate equal to a fact text, or within 0.05 of a field gap
// number (read as seconds, or as minutes and seconds); none when none is.
std::optional<std::string_view> first_backed_number_candidate(
    std::span<const std::string> candidates, std::span<const std::string_view> fact_texts,
    std::span<const double> field_gap_numbers);

// The texts of the numeric facts and of `class_place` and `place`, each
// without its trailing " seconds"; views into the facts.
std::vector<std::string_view> fact_number_texts(const Facts& facts);

// Every field after the first of each line of `field_gaps` that reads as a
// number.
std::vector<double> field_gap_numbers(const Facts& facts);

}  // namespace wendivalo::engine
