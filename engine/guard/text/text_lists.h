// Small lists the guard builds from a text or from the facts: the surnames of
// a list of drivers, the named corners, the pieces of a line, the minutes it
// mentions. Each keeps items in the order they come. Lines of a text are cut
// at "\n" (a "\r" before it dropped); the text after the last "\n" is a line
// when it is not empty. Views point into the input.
//
//   guard_lowercase_surnames("Ana de Souza\nLuca Rossi")  -> {"souza", "rossi"}
//   guard_named_corners({{"corners", "T1\nHairpin"}})     -> {"hairpin"}
//   guard_minute_numbers({"pit", "in", "5", "minutes"})   -> {"5"}
//   guard_split_at_punctuation("Box, box.")                -> {"Box", " box"}
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/records/facts.h"

namespace wendivalo::engine {

struct DerivedFacts;

// The last word of each line that has one, lower-cased.
std::vector<std::string> guard_lowercase_surnames(std::string_view text);
// The same words as written.
std::vector<std::string_view> guard_line_surnames(std::string_view text);

// The lines of the `drivers` fact that the filled line mentions, whole or by
// their last word (case-sensitive).
std::vector<std::string> guard_drivers_in_line(const Facts& facts, std::string_view filled);
std::vector<std::string> guard_drivers_in_line(const DerivedFacts& derived,
                                               std::string_view filled);

// The lines of the `corners` fact, lower-cased, without those beginning with
// "T" (numbered turns and named corners alike); an empty line stays.
std::vector<std::string> guard_named_corners(const Facts& facts);

// The pieces between ",", ".", "?" and "!", empty ones included, except an
// empty piece after the last mark.
std::vector<std::string> guard_split_at_punctuation(std::string_view text);

// The surname of each row that has one (row_surname_owned).
std::vector<std::string> guard_row_surnames(std::span<const std::string_view> rows);

// The digits said before each word that begins with "min" (any case): the
// word before it trimmed to its first and last ASCII digit.
std::vector<std::string> guard_minute_numbers(std::span<const std::string_view> words);

// The lines of `drivers`, then of `corners`, of two characters or more.
std::vector<std::string> guard_known_name_lines(const Facts& facts);

// The texts of `a` that `b` does not hold exactly.
std::vector<std::string_view> guard_texts_not_in(std::span<const std::string> a,
                                                 std::span<const std::string> b);

// The pieces between characters that are neither letters, digits (Unicode
// ones included) nor "-"; empty pieces included.
std::vector<std::string_view> guard_split_words_keep_hyphen(std::string_view text);

// The texts whose mark is set.
std::vector<std::string_view> guard_marked_words(
    std::span<const std::pair<bool, std::string_view>> marked);

// The value of each key, "-" for a missing one.
std::vector<std::string_view> guard_fact_values(const Facts& facts,
                                                std::span<const std::string_view> keys);

}  // namespace wendivalo::engine
