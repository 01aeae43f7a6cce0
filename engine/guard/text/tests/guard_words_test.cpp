/*
 * Checks the word and phrase tests that compare a line with places, surnames and phrase lists.
 * Several take text the caller has already lowered, while the names from the facts are lowered by
 * the helpers. The tables pair a hit with a near miss, such as a short name, a part of a word or a
 * distance on the limit. Positions in the expected results are byte offsets from the start of the
 * text.
 */
#include "engine/guard/text/guard_words.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wendivalo::engine {
namespace {

TEST(guard_any_long_word_matches, a_named_place_of_four_characters_or_more) {
  // Lines of corners and passing_spots count one by one, but next_spot is one phrase, line break
  // included: "la source" alone misses, "la source\nhairpin" hits.
  const Facts facts{{"corners", "Eau Rouge\nT1\nTosa\nÇão"},
                    {"passing_spots", "Les Combes\r\nBus"},
                    {"next_spot", "La Source\nHairpin"}};
  struct Row {
    std::string_view lower_text;
    bool want;
  };
  const Row rows[] = {
      {"brake later into eau rouge", true},
      {"t1 is slippery", false},     // too short a corner
      {"tosaria", true},             // four characters count, also inside a word
      {"ção", false},                // three characters, though five bytes
      {"les combes is next", true},  // the carriage return goes with the line end
      {"bus stop", false},
      {"la source", false},  // the next spot counts only as a whole
      {"then la source\nhairpin", true},
      {"", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.lower_text);
    EXPECT_EQ(guard_any_long_word_matches(row.lower_text, facts), row.want);
  }
  // The value is lowered before the search, so capitals in the facts do no harm.
  EXPECT_TRUE(guard_any_long_word_matches("eau rouge", Facts{{"corners", "EAU ROUGE"}}));
  EXPECT_FALSE(guard_any_long_word_matches("eau rouge", Facts{}));
}

TEST(guard_words_any_match, a_car_to_let_by_or_one_close_by) {
  struct Row {
    std::string_view lower_text;
    std::optional<std::string> ahead_s;
    bool want;
  };
  // The car ahead counts only below five seconds: 4.9 matches, 5.0 does not, and a value that is
  // no number is treated like a missing one.
  const Row rows[] = {
      {"let souza by", std::nullopt, true},  {"let souza's car by", std::nullopt, true},
      {"souzas", std::nullopt, false},        // a whole word only
      {"li is faster", std::nullopt, false},  // a two-letter surname never counts
      {"mendes is ahead", "4.9", true},      {"mendes is ahead", "5.0", false},
      {"mendes is ahead", "close", false},   {"mendes is ahead", std::nullopt, false},
      {"rossi is behind", "9", true},  // the car behind has its own seconds
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.lower_text);
    Facts facts{{"let_by", "Ana Souza\nBo Li"},
                {"space_ahead", "Carla Mendes"},
                {"space_behind", "Dario Rossi"},
                {"space_behind_s", "1.0"}};
    // Without a value the key is left out altogether, which is a different case from an empty or
    // unreadable text.
    if (row.ahead_s) facts["space_ahead_s"] = *row.ahead_s;
    EXPECT_EQ(guard_words_any_match(row.lower_text, facts), row.want);
  }
}

TEST(word_matches_word_list, the_last_word_lowered_against_letter_runs_as_written) {
  // The digit ends the run of letters, so "souza2" yields "souza".
  EXPECT_TRUE(word_matches_word_list("passed souza2 cleanly", "Ana Souza"));
  EXPECT_FALSE(word_matches_word_list("passed Souza", "Ana Souza"));  // the reference keeps case
  EXPECT_TRUE(word_matches_word_list("é ação", "Ação"));
  // The last word "Sé" becomes "sé", and the run "é" is not equal to it; a run must match as a
  // whole.
  EXPECT_FALSE(word_matches_word_list("é ação", "Sé"));
  EXPECT_FALSE(word_matches_word_list("anything", " "));
}

TEST(text_has_phrase_of_two_lists, first_list_first_each_in_its_order) {
  const std::vector<std::string_view> ahead = {"ahead", "in front"};
  const std::vector<std::string_view> behind = {"behind"};
  // "behind" stands earlier, at 6, but the first list is tried first. Its "ahead" is absent, so
  // "in front" at 14 wins, and the last number tells which list it came from.
  EXPECT_EQ(text_has_phrase_of_two_lists("he is behind, in front", ahead, behind),
            (PhraseAt{"in front", 14, 1}));
  EXPECT_EQ(text_has_phrase_of_two_lists("behind you", ahead, behind), (PhraseAt{"behind", 0, 2}));
  EXPECT_EQ(text_has_phrase_of_two_lists("clear", ahead, behind), std::nullopt);
  EXPECT_EQ(text_has_phrase_of_two_lists("ahead", {}, {}), std::nullopt);
}

TEST(text_first_phrase_position, the_earliest_of_the_start_and_the_phrases_left) {
  const std::string_view text = "ahead, behind, in front";
  const std::vector<std::string_view> rest_first = {"in front", "nowhere"};
  const std::vector<std::string_view> rest_second = {"behind"};
  // The candidates are the start 20, "in front" at 15 and "behind" at 7; the smallest wins. A
  // phrase that is not in the text, such as "nowhere", adds no candidate.
  EXPECT_EQ(text_first_phrase_position(text, 20, rest_first, rest_second), 7u);
  EXPECT_EQ(text_first_phrase_position(text, 3, rest_first, rest_second), 3u);
  EXPECT_EQ(text_first_phrase_position(text, 15, {}, {}), 15u);
}

TEST(facts_present_keys_next, values_of_present_keys_in_order_then_nothing) {
  const Facts facts{{"gap_ahead", "1.2 seconds"}, {"gap_leader", "9.0"}};
  const std::vector<std::string_view> first = {"gap_ahead", "gap_behind"};
  const std::vector<std::string_view> second = {"gap_leader", "gap_ahead"};
  // The caller owns this cursor, which runs through the first list and then the second. It must
  // start at zero for a new pair of lists.
  std::size_t next = 0;
  std::vector<std::string_view> got;
  while (const std::optional<std::string_view> value =
             facts_present_keys_next(first, second, facts, next))
    got.push_back(*value);
  // "gap_behind" is skipped as missing, while "gap_ahead" comes twice because both lists name it.
  EXPECT_EQ(got, (std::vector<std::string_view>{"1.2 seconds", "9.0", "1.2 seconds"}));
  EXPECT_EQ(facts_present_keys_next(first, second, facts, next), std::nullopt);
  std::size_t fresh = 0;
  EXPECT_EQ(facts_present_keys_next({}, {}, facts, fresh), std::nullopt);
}

TEST(text_ends_with_word, the_phrase_at_the_end_with_one_word_more_at_most) {
  struct Row {
    std::string_view text;
    std::size_t words;
    std::string_view phrase;
    bool want;
  };
  const Row rows[] = {
      {"nice move", 2, "nice move", true},
      {"really nice move", 3, "nice move", true},
      {"that was a nice move", 5, "nice move", false},
      {"ultranice move", 2, "nice move", true},  // need not start a word
      {"move", 1, "nice move", false},           // shorter than the phrase
      {"nice move!", 2, "nice move", false},
      {"a  nice\u00A0move", 3, "nice\u00A0move", true},  // Unicode white space splits words
      {"so a nice\u00A0move", 4, "nice\u00A0move", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(text_ends_with_word(row.text, row.words, row.phrase), row.want);
  }
}

}  // namespace
}  // namespace wendivalo::engine
