#include "base/words.h"

#include <gtest/gtest.h>

#include <string_view>

namespace wendivalo::base {
namespace {

TEST(contains_words, matches_whole_words_only) {
  struct Row {
    std::string_view haystack;
    std::string_view needle;
    bool want;
  };
  const Row rows[] = {
      {"porsche 911 gt3 r", "gt3 r", true},
      {"gt3r", "gt3", false},
      {"gt3r", "", false},
      {"", "", false},
      {"gt3 r", "gt3 r", true},
      {"porsche 911 gt3 r", "porsche", true},  // at the start
      {"porsche 911 gt3 r", "r", true},        // at the end
      {"porsche 911 gt3 rs", "gt3 r", false},  // ends inside a word
      {"porsche 911 xgt3 r", "gt3 r", false},  // starts inside a word
      {"gt3r gt3", "gt3", true},               // a later occurrence is whole
      {"gt3", "gt3 r", false},                 // needle longer than haystack
      {"Porsche 911", "porsche", false},       // case-sensitive
      {"a  b", "a  b", true},                  // blanks inside are literal
      {"a b", "a  b", false},
      {"a  b", " b", true},  // " " + " b" + " " is inside "  a  b  "
      {"a b", " b", false},
      {"a b", "a ", false},
      {"ab", "", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << '"' << row.haystack << "\" / \"" << row.needle << '"');
    EXPECT_EQ(contains_words(row.haystack, row.needle), row.want);
  }
}

TEST(replace_all, replaces_every_occurrence_left_to_right_without_overlaps) {
  struct Row {
    std::string_view text, from, to, want;
  };
  const Row rows[] = {
      {"gap 1,4 and 1,2", ",", ".", "gap 1.4 and 1.2"},  // twice
      {"aaa", "aa", "b", "ba"},                          // no overlapping matches
      {"box", "box", "box box", "box box"},              // what is written is not searched again
      {"Box box", "box", "stay", "Box stay"},            // case counts
      {"box", "", "x", "box"},                           // an empty pattern changes nothing
      {"", "a", "b", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "\"" << row.text << "\" / \"" << row.from << "\"");
    EXPECT_EQ(replace_all(row.text, row.from, row.to), row.want);
  }
}

}  // namespace
}  // namespace wendivalo::base
