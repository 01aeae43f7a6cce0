/*
 * Checks how raw corner names are cleaned into a list that keeps the input order.
 */
#include "engine/words/words_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wendivalo::engine {
namespace {

TEST(words_names_collect, trims_drops_closing_stops_and_empties) {
  // Only the last run of stops goes: "a. b ..  ." keeps its inner ones.
  EXPECT_EQ(words_names_collect({" Brake early. ", "...", "  ", "Les Combes", "a. b ..  .",
                                 "\u00a0Eau Rouge\u2003"}),
            (std::vector<std::string>{"Brake early", "Les Combes", "a. b ..", "Eau Rouge"}));
}

}  // namespace
}  // namespace wendivalo::engine
