// One row of a wording table: a builder called with the language left open,
// and the exact English and Portuguese texts it must give.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

namespace wendivalo::engine {

struct WordsRow {
  const char* what;
  std::function<std::string(bool language_pt)> say;
  std::string_view en, pt;
};

inline void expect_words(const WordsRow& row) {
  SCOPED_TRACE(row.what);
  EXPECT_EQ(row.say(false), row.en);
  EXPECT_EQ(row.say(true), row.pt);
}

}  // namespace wendivalo::engine
