/*
 * Appends findings through the track and the corner call in turn, checking that both fill
 * placeholders from the facts and add to the end of one shared list.
 */
#include "engine/digest/finding_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wendivalo::engine {
namespace {

TEST(digest_track_facts_extend, appends_filled_findings_with_the_group) {
  const Facts facts = {{"worst_corner", "Eau Rouge"}};
  const std::vector<std::string> texts = {"brake later at {worst_corner}", "{unknown} stays"};
  // Starts with one default finding to show that existing entries stay untouched in front.
  std::vector<Finding> findings(1);
  digest_track_facts_extend(findings, texts, facts);
  digest_corner_facts_extend(findings, std::vector<std::string>{"fight at {worst_corner}"}, facts);
  ASSERT_EQ(findings.size(), 4u);
  EXPECT_EQ(findings[0], Finding{});
  Finding want;
  want.skill = "track";
  // The note keeps the raw template; the filled text goes into now.
  want.note = "brake later at {worst_corner}";
  want.now = "brake later at Eau Rouge";
  EXPECT_EQ(findings[1], want);
  EXPECT_EQ(findings[2].skill, "track");
  EXPECT_EQ(findings[3].skill, "fight");
  EXPECT_EQ(findings[3].now, "fight at Eau Rouge");
}

}  // namespace
}  // namespace wendivalo::engine
