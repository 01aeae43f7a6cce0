#include "engine/guard/text/number_tokens.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <vector>

namespace wendivalo::engine {
namespace {

using Views = std::vector<std::string_view>;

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

TEST(leading_number, reads_the_leading_digits_as_32_bits) {
  EXPECT_EQ(leading_number("12-15"), 12u);
  EXPECT_EQ(leading_number("4294967295"), 4294967295u);
  EXPECT_EQ(leading_number("4294967296"), std::nullopt);
  EXPECT_EQ(leading_number("99999999999"), std::nullopt);
  EXPECT_EQ(leading_number("T12"), std::nullopt);
  EXPECT_EQ(leading_number("+5"), std::nullopt);
  EXPECT_EQ(leading_number(""), std::nullopt);
}

}  // namespace
}  // namespace wendivalo::engine
