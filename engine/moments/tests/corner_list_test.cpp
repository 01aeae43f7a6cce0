/*
 * Checks how the corners of a track guide become text for the engineer. corner_list_texts words
 * each corner as a name with its turns and kind in brackets, and corner_list_finding joins such
 * texts into one finding from the guide held in the digest, gated by the s4.track_guide switch.
 * The last test covers the filter that drops empty strings from a list.
 */
#include "engine/moments/corner_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/features/tests/installed_switches.h"
#include "engine/moments/present_texts.h"
#include "engine/verdicts/track_guides.h"

namespace wendivalo::engine {
namespace {

TEST(corner_list_texts, turns_and_kind_in_brackets_else_the_name_alone) {
  // The turn text picks the wording: "1" gives "turn 1", "2-4" gives "turns 2-4", and an empty one
  // leaves just the kind.
  const std::vector<GuideCorner> corners = {
      {std::nullopt, "La Source", "1", "hairpin", true, true},
      {std::nullopt, "Eau Rouge / Raidillon", "2-4", "fast", false, true},
      {std::nullopt, "Kemmel Straight", "", "fast", false, false},
      {std::nullopt, "Turn 9", "9", "", false, false},
      {std::nullopt, "The Kink", "", "", false, false},
  };
  EXPECT_EQ(corner_list_texts(corners),
            (std::vector<std::string>{"La Source (turn 1, hairpin)",
                                      "Eau Rouge / Raidillon (turns 2-4, fast)",
                                      "Kemmel Straight (fast)", "Turn 9 (turn 9)", "The Kink"}));
  EXPECT_TRUE(corner_list_texts({}).empty());
}

TEST(corner_list_finding, the_guide_of_the_digest_in_lap_order) {
  DigestState digest;
  {
    InstalledSwitches s{{"s4.track_guide", true}};
    EXPECT_FALSE(corner_list_finding(digest)) << "no guide";
    digest.corners.guide = track_guide_for("Circuit de Spa-Francorchamps");
    ASSERT_NE(digest.corners.guide, nullptr);
    const std::optional<Finding> f = corner_list_finding(digest);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->skill, "track");
    EXPECT_EQ(f->now, f->note);
    EXPECT_FALSE(f->id || f->kind || f->subject || f->verdict);
    const std::string head =
        "the corners in lap order (if asked; name a corner with its turn the first time): "
        "La Source (turn 1, hairpin); Eau Rouge / Raidillon (turns 2-4, fast); Kemmel Straight "
        "(fast); Les Combes (turns 5-7, chicane); ";
    // Only the two ends of the list are compared, so corners in the middle of the guide can change
    // without touching this test.
    EXPECT_EQ(f->note.substr(0, head.size()), head);
    EXPECT_TRUE(f->note.ends_with("; Bus Stop chicane (turns 18-19, chicane)")) << f->note;
  }
  InstalledSwitches s{{"s4.track_guide", false}};
  // The digest still holds the guide here, so the switch alone takes the finding away.
  EXPECT_FALSE(corner_list_finding(digest));
}

TEST(digest_collect_present_texts, drops_empty_texts_and_keeps_the_order) {
  // A single blank counts as text and stays.
  EXPECT_EQ(digest_collect_present_texts({"", "b", "", " ", "a", ""}),
            (std::vector<std::string>{"b", " ", "a"}));
  EXPECT_TRUE(digest_collect_present_texts({"", ""}).empty());
}

}  // namespace
}  // namespace wendivalo::engine
