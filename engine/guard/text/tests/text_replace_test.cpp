#include "engine/guard/text/text_replace.h"

#include <gtest/gtest.h>

#include <string_view>

namespace wendivalo::engine {
namespace {

TEST(guard_text_replace_char, replaces_every_occurrence_of_one_character) {
  struct Row {
    std::string_view text;
    char32_t pattern;
    std::string_view replacement;
    std::string_view want;
  };
  const Row rows[] = {
      {"1,4", U',', ".", "1.4"},
      {"1,2,3", U',', ".", "1.2.3"},
      {"no comma", U',', ".", "no comma"},
      {"ação", U'ç', "c", "acão"},      // a two-byte character, found whole
      {"º1 e ª2", U'º', "", "1 e ª2"},  // U+00BA, not U+00AA, whose bytes differ by one
      {"", U',', ".", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(guard_text_replace_char(row.text, row.pattern, row.replacement), row.want);
  }
}

}  // namespace
}  // namespace wendivalo::engine
