/*
 * Checks three ways of getting digits out of text: token by token through a text, from its very
 * start, and from the word before a minutes word. The first and the last hand out views one at a
 * time from a state object, which the tests drain until an empty optional ends the loop. The
 * second returns a number instead of a view.
 */
#include "engine/guard/text/number_tokens.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wendivalo::engine {
namespace {

using Views = std::vector<std::string_view>;

// Points and colons count only between digits, so ".:5:." gives "5", while a comma parts "1,9" in
// two.
TEST(text_words_next, reads_digit_runs_with_inner_points_and_colons) {
  struct Row {
    std::string_view text;
    Views want;
  };
  const Row rows[] = {
      {"P3, 1:23.4 and 0.5.", {"3", "1:23.4", "0.5"}},
      {"lap 12.", {"12"}},
      {"12:", {"12"}},
      {"...", {}},
      {":", {}},
      {"v.", {}},
      {"1.2.3", {"1.2.3"}},
      {".:5:.", {"5"}},
      {"1,9", {"1", "9"}},
      {"\u00B23 a1b2", {"3", "1", "2"}},  // ASCII digits only
      {"", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    NumberTokenReader reader{row.text};
    Views got;
    while (const std::optional<std::string_view> token = text_words_next(reader))
      got.push_back(*token);
    EXPECT_EQ(got, row.want);
    EXPECT_EQ(text_words_next(reader), std::nullopt);  // stays at the end
  }
}

// The largest 32-bit value is still read; one more gives no value instead of wrapping round to 0.
TEST(leading_number, reads_the_digits_the_text_begins_with) {
  const struct {
    std::string_view text;
    std::optional<std::uint32_t> want;
  } rows[] = {
      {"12-15", 12},
      {"7", 7},
      {"4294967295", 4294967295u},
      {"4294967296", std::nullopt},
      {"99999999999", std::nullopt},
      {"T12", std::nullopt},
      {"+5", std::nullopt},
      {" 5", std::nullopt},
      {"", std::nullopt},
      {"007a", 7},
  };
  for (const auto& row : rows) EXPECT_EQ(leading_number(row.text), row.want) << row.text;
}

// Only the word directly before counts, so "3", "4", "mins" gives 4 alone.
TEST(guard_numbers_before_minutes, gives_the_digits_of_the_word_before_a_min_word) {
  struct Row {
    Views words;
    Views want;
  };
  const Row rows[] = {
      {{"in", "5", "minutes"}, {"5"}},
      {{"about", "~10,", "min"}, {"10"}},
      {{"five", "minutes"}, {}},
      {{"5", "mi"}, {}},
      {{"1.5", "MINUTES", "and", "(20)", "Minutos"}, {"1.5", "20"}},
      {{"3", "4", "mins"}, {"4"}},
      {{"2", "mint", "7", "admin"}, {"2"}},  // "mint" begins with min, "admin" does not
      {{"min"}, {}},
      {{}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(row.words));
    MinuteCounts counts = guard_numbers_before_minutes(row.words);
    Views got;
    while (const std::optional<std::string_view> count = minute_count_next(counts))
      got.push_back(*count);
    EXPECT_EQ(got, row.want);
  }
}

}  // namespace
}  // namespace wendivalo::engine
