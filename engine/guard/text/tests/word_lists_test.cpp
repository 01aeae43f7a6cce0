/*
 * Checks the functions that turn a text into a list of words: lower-cased, trimmed and
 * lower-cased, or filtered against a list. The first two are compared with owned strings, the
 * filter with views of the words as written.
 */
#include "engine/guard/text/word_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace wendivalo::engine {
namespace {

using Words = std::vector<std::string>;
using Views = std::vector<std::string_view>;

TEST(words_lower_collect, cuts_at_unicode_white_space_and_lower_cases) {
  // U+0130 lower-cases to two code points, "i" and U+0307, so a word can change length and cannot
  // be a view of the text.
  EXPECT_EQ(words_lower_collect("  Box\tNOW\u00A0Straße  \u0130"),
            (Words{"box", "now", "straße", "i\u0307"}));
  EXPECT_EQ(words_lower_collect("Gap, {gap_ahead}!"), (Words{"gap,", "{gap_ahead}!"}));
  EXPECT_EQ(words_lower_collect(" \u3000 "), Words{});
}

TEST(words_trimmed_lower_collect, trims_words_to_letters_and_digits) {
  EXPECT_EQ(words_trimmed_lower_collect("Alpha, (Bravo)! -- «Ébano» P3."),
            (Words{"alpha", "bravo", "ébano", "p3"}));
  EXPECT_EQ(words_trimmed_lower_collect("?! ..."), Words{});
  EXPECT_EQ(words_trimmed_lower_collect("don't, x-ray"), (Words{"don't", "x-ray"}));
}

TEST(words_not_listed_collect, drops_listed_words_case_sensitively) {
  const std::string owned[] = {"Bravo", "Charlie"};
  const std::string_view borrowed[] = {"Bravo", "Charlie"};
  const std::string_view text = "puncture Bravo bravo  Charlie, Charlie";
  // "Charlie," stays because its comma makes it differ from the listed word; nothing is trimmed
  // before the comparison.
  const Views want{"puncture", "bravo", "Charlie,"};
  EXPECT_EQ(words_not_listed_collect(text, owned), want);
  EXPECT_EQ(words_not_listed_collect(text, borrowed), want);
  EXPECT_EQ(words_not_listed_collect(text, std::span<const std::string>{}),
            (Views{"puncture", "Bravo", "bravo", "Charlie,", "Charlie"}));
}

}  // namespace
}  // namespace wendivalo::engine
