/*
 * Checks small helpers that pull names, words and numbers out of line lists, table rows and keyed
 * facts. Some return owned strings, others views into the text passed in, which must outlive them.
 * The expectations mostly settle edge cases: blank lines, empty pieces, missing keys and letter
 * case.
 */
#include "engine/guard/text/text_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wendivalo::engine {
namespace {

using Texts = std::vector<std::string>;
using Views = std::vector<std::string_view>;

TEST(guard_line_surnames, last_word_of_each_line_with_one) {
  // The carriage return does not stick to "Souza", the blank line adds no entry, and lower-casing
  // reaches past ASCII, from "ÇAVA" to "çava".
  const std::string drivers = "Ana de Souza\r\n \nLUCA Rossi\nÉmile ÇAVA\n";
  EXPECT_EQ(guard_lowercase_surnames(drivers), (Texts{"souza", "rossi", "çava"}));
  EXPECT_EQ(guard_line_surnames(drivers), (Views{"Souza", "Rossi", "ÇAVA"}));
  EXPECT_TRUE(guard_line_surnames("").empty());
}

TEST(guard_drivers_in_line, whole_name_or_surname_case_sensitive) {
  const Facts facts{{"drivers", "Ana de Souza\nLuca Rossi\n\nMax Weber\n  "}};
  // A surname alone is enough, but the result is the driver's full line.
  EXPECT_EQ(guard_drivers_in_line(facts, "Souza is pitting, Max Weber close"),
            (Texts{"Ana de Souza", "Max Weber"}));
  EXPECT_TRUE(guard_drivers_in_line(facts, "souza is pitting").empty());
  EXPECT_TRUE(guard_drivers_in_line(Facts{}, "Souza").empty());
}

TEST(guard_named_corners, skips_lines_beginning_with_capital_t) {
  // "Tarzan" is dropped along with "T1", since only the capital T counts; the blank line stays as
  // an empty entry.
  const Facts facts{{"corners", "T1\nTarzan\nHairpin\n\nthe Esses\nT3-5 Esses\n"}};
  EXPECT_EQ(guard_named_corners(facts), (Texts{"hairpin", "", "the esses"}));
}

TEST(guard_split_at_punctuation, keeps_inner_empty_pieces) {
  // Pieces are not trimmed, and the closing full stop leaves no empty piece behind it.
  EXPECT_EQ(guard_split_at_punctuation("Box, box."), (Texts{"Box", " box"}));
  EXPECT_EQ(guard_split_at_punctuation("a,,b?c"), (Texts{"a", "", "b", "c"}));
  EXPECT_EQ(guard_split_at_punctuation(".a"), (Texts{"", "a"}));
  EXPECT_TRUE(guard_split_at_punctuation("").empty());
}

TEST(guard_minute_numbers, number_before_each_minutes_word) {
  struct Case {
    Views words;
    Texts numbers;
  };
  // The number must be a word of its own in digits: "5min" and "five" give none, while "~10," is
  // stripped to "10".
  const Case cases[] = {
      {{"pit", "in", "5", "minutes"}, {"5"}},
      {{"5min"}, {}},
      {{"about", "12", "mins"}, {"12"}},
      {{"about", "~10,", "MIN"}, {"10"}},
      {{"1.5", "minutes"}, {"1.5"}},
      {{"five", "minutes"}, {}},
      {{"5", "mi"}, {}},
      {{}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(guard_minute_numbers(c.words), c.numbers);
}

TEST(guard_known_name_lines, drivers_then_corners_two_characters_or_more) {
  // Corners are listed first here, yet the drivers come out first.
  const Facts facts{{"corners", "T1\nX\nÉs"}, {"drivers", "Ana Souza\nB"}};
  EXPECT_EQ(guard_known_name_lines(facts), (Texts{"Ana Souza", "T1", "És"}));
}

TEST(guard_row_surnames, skips_rows_without_one) {
  // "Li" is a single name, so its row gives no surname.
  const Views rows{"Ana de Souza\t1.4", "Li\t2.0", "Luca Rossi"};
  EXPECT_EQ(guard_row_surnames(rows), (Texts{"Souza", "Rossi"}));
}

TEST(guard_texts_not_in, exact_matches_only) {
  const Texts a{"e1", "e2", "E3"};
  EXPECT_EQ(guard_texts_not_in(a, Texts{"e2", "e3"}), (Views{"e1", "E3"}));
  EXPECT_EQ(guard_texts_not_in(a, Texts{}), (Views{"e1", "e2", "E3"}));
}

TEST(guard_split_words_keep_hyphen, every_piece_empty_ones_too) {
  // The comma and the space after it both split, which leaves an empty piece between them. An
  // empty text gives one empty piece, where guard_split_at_punctuation gives none.
  EXPECT_EQ(guard_split_words_keep_hyphen("gap-closing, P3!"),
            (Views{"gap-closing", "", "P3", ""}));
  EXPECT_EQ(guard_split_words_keep_hyphen("Ação ½"), (Views{"Ação", "½"}));
  EXPECT_EQ(guard_split_words_keep_hyphen(""), (Views{""}));
}

TEST(guard_marked_words, keeps_marked_texts_in_order) {
  const std::pair<bool, std::string_view> marked[] = {
      {true, "no gap reports"}, {false, "no yellow flag calls"}, {true, "talk any time"}};
  EXPECT_EQ(guard_marked_words(marked), (Views{"no gap reports", "talk any time"}));
}

TEST(guard_fact_values, dash_for_a_missing_key) {
  // A key that is present with an empty value stays empty; only "damage_t", which is absent,
  // becomes "-".
  const Facts facts{{"gap_ahead", "1.4"}, {"caution", ""}};
  const std::string_view keys[] = {"gap_ahead", "damage_t", "caution"};
  EXPECT_EQ(guard_fact_values(facts, keys), (Views{"1.4", "-", ""}));
}

}  // namespace
}  // namespace wendivalo::engine
