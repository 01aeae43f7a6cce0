#include "base/joined_key.h"

#include <gtest/gtest.h>

namespace wendivalo::base {
namespace {

TEST(joined_key, matches_only_the_exact_join) {
  EXPECT_TRUE(joined_key_is("Monza|GT3", {"Monza", "GT3"}));
  EXPECT_TRUE(joined_key_is("||", {"", "", ""}));
  EXPECT_FALSE(joined_key_is("Monza|GT3", {"Monza", "GT"}));
  EXPECT_FALSE(joined_key_is("Monza|GT3", {"Monz", "aGT3"}));
  EXPECT_FALSE(joined_key_is("Monza GT3", {"Monza", "GT3"}));
  EXPECT_FALSE(joined_key_is("Monza|GT3|", {"Monza", "GT3"}));
  // A '|' inside a part reads the same as the join: the keys are equal texts.
  EXPECT_TRUE(joined_key_is("a|b|c", {"a|b", "c"}));

  std::string key = "old";
  joined_key_assign(key, {"Spa", "LMP2", "race"});
  EXPECT_EQ(key, "Spa|LMP2|race");
  EXPECT_TRUE(joined_key_is(key, {"Spa", "LMP2", "race"}));
}

}  // namespace
}  // namespace wendivalo::base
