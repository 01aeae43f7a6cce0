/*
 * Checks how figures are recognised in free text, either as digits or as number words, and the
 * splitting into lower-case words.
 */
#include "engine/words/number_words.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace wendivalo::engine {
namespace {

TEST(text_mentions_number, needs_a_digit_or_a_number_word_before_a_unit) {
  struct Row {
    std::string_view text;
    bool want;
  };
  // A number word counts only before a unit or "point", so "two of them" and "lap two" fail. The
  // word list has gaps: "seventy" is known, "fifteen" and "eighty" are not.
  const Row rows[] = {
      {"the 2nd corner", true},   {"two laps left", true},  {"two of them", false},
      {"lap two", false},         {"one point five", true}, {"fifteen seconds", false},
      {"Ten, seconds", true},     {"seventy km/h", true},   {"eighty km/h", false},
      {"a hundred metres", true}, {"stop and go", false},   {"", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(text_mentions_number(row.text), row.want);
  }
}

TEST(text_is_number_word, finds_a_number_word_other_than_one) {
  struct Row {
    std::string_view text;
    bool want;
  };
  // One matching word anywhere is enough, even in brackets. Digits do not count here.
  const Row rows[] = {
      {"one more lap", false},
      {"twenty", true},
      {"a word (three)", true},
      {"Twelve", true},
      {"thirteen", false},
      {"3", false},
      {"", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(text_is_number_word(row.text), row.want);
  }
}

TEST(text_lower_words, trims_each_piece_and_keeps_empty_ones) {
  // "--" is trimmed to nothing but keeps its slot as an empty piece.
  EXPECT_EQ(text_lower_words("  Two, LAPS -- (left)"),
            (std::vector<std::string>{"two", "laps", "", "left"}));
  // Unicode blanks split, Unicode case maps.
  EXPECT_EQ(text_lower_words("ÉTAPE\u00A0Deux\u3000"), (std::vector<std::string>{"étape", "deux"}));
}

}  // namespace
}  // namespace wendivalo::engine
