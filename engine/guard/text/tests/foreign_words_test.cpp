#include "engine/guard/text/foreign_words.h"

#include <gtest/gtest.h>

namespace wendivalo::engine {
namespace {

TEST(guard_count_foreign_words, two_words_of_the_other_language_make_a_foreign_line) {
  struct Row {
    const PhraseBook* book;
    const char* line;
    bool want;
  };
  const Row rows[] = {
      {&kPhraseBookEnglish, "Box now, você tá bem", true},
      {&kPhraseBookEnglish, "Box now, você", false},
      {&kPhraseBookEnglish, "{você} {tá}", false},
      // Lower-cased first; a word listed twice still counts once.
      {&kPhraseBookEnglish, "VOLTA boa", true},
      {&kPhraseBookEnglish, "volta, go", false},
      // Every word of the line counts, a repeated one too.
      {&kPhraseBookEnglish, "volta volta", true},
      // A stray "}" goes; an unclosed "{" hides the rest.
      {&kPhraseBookEnglish, "você} tá", true},
      {&kPhraseBookEnglish, "você {tá bem", false},
      {&kPhraseBookPortuguese, "Box agora, keep it clean", true},
      {&kPhraseBookPortuguese, "Box agora, déjalo", false},
      {&kPhraseBookPortuguese, "Segura a posição, volta boa", false},
      {&kPhraseBookPortuguese, "", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    EXPECT_EQ(guard_count_foreign_words(*row.book, row.line), row.want);
  }
}

TEST(guard_count_foreign_words, the_lists_keep_their_own_lengths) {
  EXPECT_EQ(kPhraseBookEnglish.foreign_words.size(), 41u);
  EXPECT_EQ(kPhraseBookPortuguese.foreign_words.size(), 55u);
}

}  // namespace
}  // namespace wendivalo::engine
