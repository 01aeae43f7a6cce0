/*
 * Checks that each target text becomes one finding of the fight skill, in template form and with
 * its values filled in.
 */
#include "engine/moments/target_verdicts.h"

#include <gtest/gtest.h>

#include "engine/skills/result_skill.h"

namespace wendivalo::engine {
namespace {

TEST(target_verdicts, one_fight_finding_per_target_with_its_template_and_its_values) {
  const Facts facts{{"podium_gap", "4.2"}, {"podium_place", "3"}, {"podium_driver", "Ross"}};
  const std::vector<std::string> texts = skill_targets(facts);
  ASSERT_FALSE(texts.empty());
  const std::vector<Finding> got = target_verdicts(facts);
  ASSERT_EQ(got.size(), texts.size());
  EXPECT_EQ(got[0].skill, "fight");
  EXPECT_EQ(got[0].note, texts[0]);
  // The three facts meet here: place 3 gives P3, then the driver, then the 4.2 s gap.
  EXPECT_NE(got[0].now.find("P3: Ross 4.2 s ahead"), std::string::npos) << got[0].now;
  EXPECT_FALSE(got[0].id || got[0].kind || got[0].subject || got[0].verdict);
  EXPECT_TRUE(target_verdicts(Facts{}).empty());
}

}  // namespace
}  // namespace wendivalo::engine
