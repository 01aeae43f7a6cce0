#include "engine/guard/text/word_table.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string_view>

namespace wendivalo::engine {
namespace {

constexpr std::string_view kTableWords[] = {
    "second", "seven", "s", "", "lap", "a-word-of-thirty-two-bytes-long!", "second"};
constexpr WordTable kTable{kTableWords};

TEST(word_table, finds_listed_words_only) {
  struct Row {
    std::string_view word;
    std::optional<std::size_t> want;
  };
  const Row rows[] = {
      {"second", 0},  // the first of two
      {"seven", 1},
      {"s", 2},
      {"lap", 4},
      {"a-word-of-thirty-two-bytes-long!", 5},
      {"a-word-of-thirty-two-bytes-long?", {}},  // same first byte and long length bit
      {"a-word-of-thirty-three-bytes-long", {}},
      {"seconds", {}},
      {"secone", {}},  // same first byte and length
      {"Second", {}},  // lower case only
      {"", {}},        // an empty word is never listed
      {"x", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.word);
    EXPECT_EQ(kTable.index_of(row.word), row.want);
    EXPECT_EQ(kTable.contains(row.word), row.want.has_value());
  }
  static_assert(kTable.contains("lap") && !kTable.contains("laps"));
}

}  // namespace
}  // namespace wendivalo::engine
