/*
 * Checks the filter that lets a knowledge text through only if its numbers are turn numbers, and
 * the two ways of saving part of a text that fails. One cuts at clauses, the other at semicolons,
 * and both return nothing when the remainder is not worth saying. The last test runs candidates
 * through this cleaning and takes the first line that has not been said yet.
 */
#include "engine/knowledge/kb_number_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/knowledge/knowledge_sentences.h"

namespace wendivalo::engine {
namespace {

TEST(text_has_only_turn_numbers, passes_turn_references_only) {
  struct Row {
    std::string_view text;
    bool want;
  };
  // A short code passes with up to four capitals and one or two digits: ABCD12 does, while ABCDE1,
  // T123 and t1 do not. After a turn word, numbers pass until an ordinary word comes, so "exit" is
  // what makes the later 150 fail. Text inside braces is skipped, digits included.
  const Row rows[] = {
      {"T1", true},
      {"Turn 3", true},
      {"turns 3 and 4", true},
      {"T4 to T6", true},
      {"Eau Rouge", true},
      {"brake at the 100 m board", false},
      {"2nd gear", false},
      {"T123", false},
      {"t1", false},
      {"ABCDE1", false},
      {"ABCD12", true},
      {"Turn 3, 150 m", true},  // 150 still follows the turn word
      {"Turn 3 exit, 150 m", false},
      {"{lap_time} into T1", true},
      {"{a{b}c} 7 } 8", false},  // nesting counted; a stray "}" stays at depth 0
      {"TURNS 3 or 4", true},
      {"turn ½ 7", false},  // ½ is no digit 0 to 9: an ordinary word, it clears the flag
      {"", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(text_has_only_turn_numbers(row.text), row.want);
  }
}

// The first clause must pass and enough text must be left. In the first row 45 of 61 characters
// survive; in the second "T1, late apex" would keep 13 of 29, so nothing is returned. A text that
// passes as a whole comes back unchanged, even if one of its clauses would fail alone.
TEST(text_keep_turn_clauses, keeps_passing_clauses_when_enough_survives) {
  struct Row {
    std::string_view text;
    std::optional<std::string_view> want;
  };
  const Row rows[] = {
      {"T1: brake at 100 m, carry speed through the long right-hander",
       "T1, carry speed through the long right-hander"},
      {"T1: brake at 100 m, late apex", std::nullopt},
      {"lift at 100 m, T1", std::nullopt},
      {"T1, then brake hard at the 100 m board and wait for the car to settle", std::nullopt},
      {"Eau Rouge, flat in 6th, Raidillon", "Eau Rouge, Raidillon"},
      {"Kerbs: 2 of them", std::nullopt},  // "Kerbs" alone is under half
      {"Turn 3, 150 m", "Turn 3, 150 m"},              // passes whole
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(text_keep_turn_clauses(row.text), row.want);
  }
}

// Empty pieces do not count as the first piece, so a leading semicolon does no harm. The kept
// pieces are trimmed and joined again with "; ".
TEST(text_keep_turn_parts, needs_its_first_piece) {
  struct Row {
    std::string_view text;
    std::optional<std::string_view> want;
  };
  const Row rows[] = {
      {"T1 is the passing spot; lift at 100 m", "T1 is the passing spot"},
      {"lift at 100 m; T1 is the passing spot", std::nullopt},
      {"; ; ", std::nullopt},
      {"", std::nullopt},
      {" ;  T1 is tight ; ; Turn 2 is fast ", "T1 is tight; Turn 2 is fast"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(text_keep_turn_parts(row.text), row.want);
  }
}

TEST(knowledge_sentences_collect, gives_the_first_new_cleaned_line) {
  const std::vector<KnowledgeCandidate> candidates = {
      {0, "lift at 100 m; T1 is the passing spot"},  // nothing sayable
      {1, "T1 is the passing spot; lift at 100 m"},
      {2, "Turn 4 is blind"},
  };
  EXPECT_EQ(knowledge_sentences_collect(candidates, {}),
            (KnowledgeSentence{"T1 is the passing spot", "T1 is the passing spot"}));
  // The said list holds cleaned lines. Candidate 1 is skipped although its raw text is longer,
  // because the comparison is made after the cleaning.
  const std::vector<std::string> said = {"T1 is the passing spot"};
  EXPECT_EQ(knowledge_sentences_collect(candidates, said),
            (KnowledgeSentence{"Turn 4 is blind", "Turn 4 is blind"}));
  const std::vector<std::string> all = {"T1 is the passing spot", "Turn 4 is blind"};
  EXPECT_EQ(knowledge_sentences_collect(candidates, all), std::nullopt);
  EXPECT_EQ(knowledge_sentences_collect({}, {}), std::nullopt);
}

}  // namespace
}  // namespace wendivalo::engine
