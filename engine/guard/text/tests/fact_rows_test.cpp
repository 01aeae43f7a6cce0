/*
 * Feeds tab-separated rows, last words and line lists to the row helpers and compares the exact
 * answers, where std::nullopt or false stands for input that gives nothing. The tables hold
 * accented names because lengths are meant in characters, not bytes. EXPECT checks let a loop run
 * on after a failure, so SCOPED_TRACE puts the current row into the message.
 */
#include "engine/guard/text/fact_rows.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace wendivalo::engine {
namespace {

TEST(row_surname, takes_the_last_word_of_the_first_field) {
  struct Row {
    std::string_view row;
    std::optional<std::string_view> want;
  };
  const Row rows[] = {
      {"Ana de Souza\t1.4\tP3", "Souza"},
      {"Ana de Souza", "Souza"},  // no tab: the whole row is the first field
      {"Li\t1.4", std::nullopt},  // two letters
      {"Ana Ñoë\t1", "Ñoë"},      // three characters, five bytes
      {"\t1.4", std::nullopt},
      {"", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.row);
    EXPECT_EQ(row_surname(row.row), row.want);
    // The owning variant must find a surname for the same rows and with the same letters.
    const std::optional<std::string> owned = row_surname_owned(row.row);
    EXPECT_EQ(owned.has_value(), row.want.has_value());
    // A failed EXPECT above does not stop the test, so both optionals are checked before they are
    // dereferenced.
    if (owned && row.want) {
      EXPECT_EQ(*owned, *row.want);
    }
  }
}

TEST(field_gap_row_parse, reads_the_surname_and_one_number) {
  // Accepts whatever surname it is given, so a std::nullopt in the table comes from the shape of
  // the row alone.
  const auto any = [](std::string_view) { return true; };
  using Parsed = std::optional<std::pair<std::string_view, double>>;
  struct Row {
    std::string_view row;
    Parsed want;
  };
  const Row rows[] = {
      {"Ana de Souza\t1.4", Parsed{{"Souza", 1.4}}},
      {"Li\t-2e1", Parsed{{"Li", -20.0}}},      // no length limit here: `accept` decides
      {"Ana de Souza\t1.4\tP3", std::nullopt},  // a second field does not read as a number
      {"Ana de Souza 1.4", std::nullopt},       // no tab
      {"Ana de Souza\t", std::nullopt},
      {"Ana de Souza\t 1.4", std::nullopt},  // no blanks around the number
      {"\t1.4", std::nullopt},               // no surname
      {"Ana\tinf", Parsed{{"Ana", std::numeric_limits<double>::infinity()}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.row);
    EXPECT_EQ(field_gap_row_parse(row.row, any), row.want);
  }
  // The row itself reads well, as surname "Li" and number 1; only the callback turns it down, with
  // two bytes against a minimum of three.
  const auto long_only = [](std::string_view surname) { return surname.size() >= 3; };
  EXPECT_EQ(field_gap_row_parse("Li\t1", long_only), std::nullopt);
}

TEST(last_word_tests, lower_case_the_last_word_and_count_characters) {
  // "li" is listed so that the std::nullopt for "passed Li" can come only from its length.
  const std::string_view words[] = {"souza", "ölund", "li"};
  EXPECT_EQ(word_after_split_matches("passed Souza", words), "souza");
  EXPECT_EQ(word_after_split_matches("passed ÖLUND ", words), "ölund");
  EXPECT_EQ(word_after_split_matches("passed Li", words), std::nullopt);  // under 3 characters
  EXPECT_EQ(word_after_split_matches("Souza passed", words), std::nullopt);
  EXPECT_EQ(word_after_split_matches("", words), std::nullopt);

  const std::string_view second[] = {"ölund"};
  // No length limit applies here: "LI" is lowered to "li" and found, though it has two letters.
  EXPECT_TRUE(last_word_in_first_set_only("behind LI", words, {}));
  // "ölund" is in both sets, and a hit in the second one cancels the hit in the first.
  EXPECT_FALSE(last_word_in_first_set_only("behind Ölund", words, second));
  EXPECT_TRUE(last_word_in_first_set_only("behind Souza", words, second));
  EXPECT_FALSE(last_word_in_first_set_only("behind x", {}, {}));
  EXPECT_FALSE(last_word_in_first_set_only("   ", words, {}));
}

TEST(guard_text_has_listed_line, finds_any_non_empty_line_as_written) {
  struct Row {
    std::string_view text;
    std::string_view list;
    bool want;
  };
  const Row rows[] = {
      {"Brake late into Eau Rouge", "Raidillon\nEau Rouge", true},
      {"Brake late into Eau Rouge", "Raidillon\r\nEau Rouge\r\n", true},
      {"Brake late into Raidillon", "Raidillon\r\nEau Rouge", true},  // "\r" is no part of a name
      {"Brake late into eau rouge", "Eau Rouge", false},              // case counts
      {"Brake late", "\n\n", false},                                  // empty lines never match
      {"Brake late", "", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.list);
    EXPECT_EQ(guard_text_has_listed_line(row.text, row.list), row.want);
  }
}

}  // namespace
}  // namespace wendivalo::engine
