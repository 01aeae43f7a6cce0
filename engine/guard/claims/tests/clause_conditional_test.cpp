/*
 * Checks that English and Portuguese conditional words are found in any letter case, the accented
 * "Ã" included.
 */
#include "engine/guard/claims/clause_conditional.h"

#include <gtest/gtest.h>

namespace wendivalo::engine {
namespace {

TEST(clause_is_conditional, whole_words_of_either_language) {
  EXPECT_TRUE(clause_is_conditional("If he pits you can catch him"));
  EXPECT_TRUE(clause_is_conditional("quando ele parar"));
  EXPECT_TRUE(clause_is_conditional("ENTÃO dá pra pegar"));
  // "if" inside "lifted" and "then" inside "thence" are parts of longer words and do not count.
  EXPECT_FALSE(clause_is_conditional("Sesame, lifted, thence"));
  EXPECT_FALSE(clause_is_conditional("You can catch him"));
}

}  // namespace
}  // namespace wendivalo::engine
