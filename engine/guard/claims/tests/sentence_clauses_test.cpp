/*
 * Feeds several sentences at once and expects one flat list of clauses in reading order.
 */
#include "engine/guard/claims/sentence_clauses.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wendivalo::engine {
namespace {

TEST(claims_split_clauses, cuts_at_commas_and_semicolons_without_closing_marks) {
  // The comma in "1,2" has no blank after it and must not cut; " , ,  " holds separators alone and
  // adds no clause.
  const std::vector<std::string> sentences = {"Box now; tyres are gone, push!?", " , ,  ",
                                              "Gap is 1,2 s.", "Keep it clean"};
  EXPECT_EQ(claims_split_clauses(sentences),
            (std::vector<std::string>{"Box now", "tyres are gone", "push", "Gap is 1,2 s",
                                      "Keep it clean"}));
}

}  // namespace
}  // namespace wendivalo::engine
