/*
 * Runs echo_word_list and answer_word_list over the same texts and compares each with its own
 * expected words, showing that both lower-case and split alike except that digits survive only in
 * the echo list.
 */
#include "engine/words/answer_words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wendivalo::engine {
namespace {

using Words = std::vector<std::string>;

TEST(answer_words, the_two_splitters_differ_only_on_digits) {
  struct Row {
    const char* text;
    Words echo, answer;
  };
  // A digit separates words in the answer list but its neighbours stay, so "P3" leaves "p". The
  // Roman numeral Ⅻ is kept by both and lower-cased, unlike ½ and ٣.
  const Row rows[] = {
      {"Box, box — this lap!", {"box", "box", "this", "lap"}, {"box", "box", "this", "lap"}},
      {"P3 now", {"p3", "now"}, {"p", "now"}},
      {"Você está ótimo", {"você", "está", "ótimo"}, {"você", "está", "ótimo"}},
      // Unicode digits and numbers count as digits; full lower-casing.
      {"Lap ½ at ٣ STRASSE Ⅻ", {"lap", "½", "at", "٣", "strasse", "ⅻ"}, {"lap", "at", "strasse", "ⅻ"}},
      {"İSTANBUL", {"i̇stanbul"}, {"i̇stanbul"}},
      // Broken bytes split words like punctuation.
      {"ok\xFFgo", {"ok", "go"}, {"ok", "go"}},
      {"", {}, {}},
      {"?! ... —", {}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(echo_word_list(row.text), row.echo);
    EXPECT_EQ(answer_word_list(row.text), row.answer);
  }
}

}  // namespace
}  // namespace wendivalo::engine
