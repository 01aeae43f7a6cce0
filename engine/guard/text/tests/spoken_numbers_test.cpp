#include "engine/guard/text/spoken_numbers.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace wendivalo::engine {
namespace {

TEST(text_says_number, digits_and_number_words_of_both_languages_but_not_the_idioms) {
  struct Row {
    std::string_view text;
    bool want;
  };
  const Row rows[] = {
      {"One more push, one lap at a time", false},
      {"No one behind you", false},
      {"one more lap, two to go", true},
      {"Box in 3", true},
      {"faltam duas voltas", true},
      {"Faltam TRÊS voltas", true},  // lower-cased beyond ASCII
      {"a tenth off", true},
      {"dois décimos", true},
      {"décimo", true},
      {"um carro atrás", false},  // "um" is also the article
      {"Someone more", false},    // "one more" goes, leaving "some"
      {"This one, that one, the one", false},
      {"Each one counts, every one of them", false},
      {"One thing at a time", false},
      {"One corner at a time, one place at a time", false},
      {"one by one", false},
      {"One move", false},
      {"one", true},
      {"twenty-one", true},
      {"oneself", false},  // a whole word only
      {"cem metros", true},
      {"don't stop", false},
      {"", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(text_says_number(row.text), row.want);
  }
}

TEST(number_word_value, exact_lookup_in_the_value_table) {
  struct Row {
    std::string_view word;
    std::optional<int> want;
  };
  const Row rows[] = {
      {"zero", 0},       {"one", 1},       {"duas", 2},        {"três", 3},     {"tres", 3},
      {"catorze", 14},   {"nineteen", 19}, {"vinte", 20},      {"noventa", 90}, {"quatorze", {}},
      {"dezesseis", {}}, {"Two", {}},      {"twenty-one", {}}, {"um", {}},      {"uma", {}},
      {"cem", {}},       {"hundred", {}},  {"tenth", {}},      {"", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.word);
    EXPECT_EQ(number_word_value(row.word), row.want);
  }
}

TEST(small_number_label_test, one_two_or_three_after_a_sector_word) {
  struct Row {
    std::string_view text;
    std::string_view number;  // its last occurrence in the text is the one tested
    bool want;
  };
  const Row rows[] = {
      {"Sector 2", "2", true},
      {"S2", "2", true},
      {"sectors 1 and 2", "2", true},
      {"setores 1 e 2", "2", true},
      {"S1, S2 and 3", "3", true},
      {"Setor\u00A01", "1", true},
      {"quick in (s 3", "3", true},  // an "s" standing alone
      {"sectors 1, 2", "2", true},
      {"sector 4", "4", false},
      {"P2", "2", false},      // "p" is no sector word
      {"laps 2", "2", false},  // an "s" after a letter
      {"ÅS 2", "2", false},    // after a non-ASCII letter too
      {"sector 12", "12", false},
      {"2", "2", false},  // nothing before it
      {"e 2", "2", false},
      {"and 3", "3", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    const std::size_t at = row.text.rfind(row.number);
    EXPECT_EQ(small_number_label_test(row.text, at, row.number), row.want);
  }
  // Only the text before the number counts.
  EXPECT_FALSE(small_number_label_test("2 sectors", 0, "2"));
}

TEST(text_says_overall, overall_or_geral_anywhere) {
  EXPECT_TRUE(text_says_overall("P4 overall"));
  EXPECT_TRUE(text_says_overall("quarto no geral"));
  EXPECT_TRUE(text_says_overall("OVERALL LEAD"));
  EXPECT_FALSE(text_says_overall("P4 in class"));
}

}  // namespace
}  // namespace wendivalo::engine
