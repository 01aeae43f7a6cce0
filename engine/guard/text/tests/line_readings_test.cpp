/*
 * Checks that answers drawn from a reused LineReadings equal those of the plain functions that
 * work without one. The same object is asked about changing texts, so a stored reading must never
 * be taken for that of another line. Sentences, phrase search and clause cutting are compared this
 * way, with the plain result as the expected value. The last test covers the quick check that
 * rules out needles before a search.
 */
#include "engine/guard/text/line_readings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/guard/review/guard_log.h"
#include "engine/guard/text/clause_filter.h"
#include "engine/guard/text/phrase_book.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/guard/text/sentences.h"

namespace wendivalo::engine {
namespace {

constexpr std::string_view kReadLines[] = {
    "Box now. Gap 1.2.",
    "  Gap 1.2 ahead!  Push? ",
    "",
    "   ",
    "P3.5 is close. Go",
    "BOX, box. Ok!",
    "Última volta. Vai!",
    "One. Two. Three. Four. Five. Six. Seven. Eight. Nine.",
};

TEST(readings_sentences, are_the_sentences_of_the_text_asked_about) {
  LineReadings readings;
  std::vector<std::string_view> sentences;
  // Each text in turn, then back again: a reading of one text never stands
  // for another, even of the same length.
  for (int round = 0; round < 2; ++round)
    for (const std::string_view line : kReadLines) {
      SCOPED_TRACE(line);
      // A new copy may land at the address of an earlier line, so an address cannot serve to
      // recognise a text. The views in sentences are good only while this copy lives; the next
      // call replaces them before they are read.
      const std::string text(line);
      readings_sentences(readings, text, sentences);
      EXPECT_EQ(sentences, guard_split_sentences(text));
      for (const std::string_view sentence : sentences) {
        EXPECT_GE(sentence.data(), text.data());  // views into the text asked about
        EXPECT_LE(sentence.data() + sentence.size(), text.data() + text.size());
      }
    }
  readings_sentences(readings, "Box now. Gap 1.2.", sentences);
  // Both texts have 17 characters and differ in two of them, so a reading matched by length alone
  // would give the old sentences. The point inside "1.2" does not end a sentence.
  readings_sentences(readings, "Box new. Gap 1.2!", sentences);
  EXPECT_EQ(sentences, (std::vector<std::string_view>{"Box new.", "Gap 1.2!"}));
}

TEST(readings_have_any_phrase, answer_as_text_has_any_phrase) {
  const std::string_view phrases[] = {"box", "última", "gap 1"};
  LineReadings readings;
  for (int round = 0; round < 2; ++round)
    for (const std::string_view line : kReadLines) {
      SCOPED_TRACE(line);
      EXPECT_EQ(readings_have_any_phrase(readings, line, phrases),
                text_has_any_phrase(line, phrases));
      EXPECT_FALSE(readings_have_any_phrase(readings, line, {}));
    }
  // The lower case follows the readings when they move.
  LineReadings moved_from;
  EXPECT_TRUE(readings_have_any_phrase(moved_from, "GAP 1.2", phrases));
  // A lowered text this short is often stored inside the std::string object itself, so moving it
  // changes its address. Anything that refers to it must be set anew in the target.
  const LineReadings moved = std::move(moved_from);
  EXPECT_EQ(readings_lower(moved, "GAP 1.2").text, "gap 1.2");
  EXPECT_TRUE(readings_have_any_phrase(moved, "GAP 1.2", phrases));
}

TEST(advice_clause_filter, cuts_the_same_with_the_readings_of_the_line) {
  const PhraseBook& book = phrase_book_for(false);
  // The search minds case, so both spellings are named.
  const auto breaks = [](std::string_view piece) {
    return piece.find("gap") != std::string_view::npos ||
           piece.find("Gap") != std::string_view::npos;
  };
  LineReadings readings;
  for (const std::string_view line : kReadLines) {
    // The cast gives both list elements one type; a bare nullptr beside &book would not compile.
    for (const PhraseBook* phrases : {static_cast<const PhraseBook*>(nullptr), &book}) {
      SCOPED_TRACE(line);
      // Each call writes to its own empty log, so the entries can be compared as well as the text.
      std::vector<GuardLogEntry> plain_log;
      std::vector<GuardLogEntry> read_log;
      const std::optional<std::string> plain =
          advice_clause_filter(plain_log, 1, std::string(line), phrases, breaks, "dropped", "cut");
      const std::optional<std::string> read = advice_clause_filter(
          read_log, 1, std::string(line), phrases, breaks, "dropped", "cut", &readings);
      EXPECT_EQ(read, plain);
      EXPECT_EQ(read_log, plain_log);
    }
  }
}

// True means only that the needle is possible; false must mean it is absent. "s" and "" have no
// pair to look up and pass. "sz" fails although the text has both letters, because they never
// stand side by side in that order.
TEST(text_may_hold, rules_out_only_a_needle_with_a_pair_the_text_lacks) {
  const PhraseSearchText text = phrase_search_text("souza is close");
  EXPECT_TRUE(text_may_hold(text, "souza"));
  EXPECT_TRUE(text_may_hold(text, "za is"));
  EXPECT_TRUE(text_may_hold(text, "s"));
  EXPECT_TRUE(text_may_hold(text, ""));
  EXPECT_FALSE(text_may_hold(text, "lima"));
  EXPECT_FALSE(text_may_hold(text, "sz"));
}

}  // namespace
}  // namespace wendivalo::engine
