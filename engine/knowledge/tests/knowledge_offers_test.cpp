/*
 * Checks which knowledge topics are listed for a situation word, given the switches that are on.
 * An entry is listed when its switch is on and it serves the situation, and the order stays that
 * of the catalogue. switched_skill_topics answers the wider question of what is on at all, without
 * regard to the situation.
 */
#include "engine/knowledge/knowledge_offers.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "engine/features/tests/installed_switches.h"

namespace wendivalo::engine {
namespace {

using Topics = std::vector<std::string_view>;

// Two switches lead to the same topic: sk.track_knowledge gives the first track_knowledge and
// sk.corner_conditions the second, so a repeated name in the expected lists is intended. In the
// pits just one of them serves.
TEST(knowledge_offers_for, the_switched_entries_of_the_situation_in_catalogue_order) {
  const InstalledSwitches all_on{{"sk.tyre_management", true}, {"sk.traction_help", true},
                                 {"sk.track_knowledge", true}, {"sk.rules", true},
                                 {"sk.car_controls", true},    {"sk.corner_conditions", true},
                                 {"sk.consistency", true},     {"kn.offer", false}};
  // The two track_knowledge topics are apart, so both stay.
  EXPECT_EQ(knowledge_offers_for("clear"),
            (Topics{"tyres", "car", "track_knowledge", "rules", "track_knowledge", "stint"}));
  // tyre_management and traction_help both serve in the pits; car_controls
  // serves on no situation.
  EXPECT_EQ(knowledge_offers_for("pit"), (Topics{"tyres", "car", "track_knowledge", "rules"}));
  EXPECT_EQ(knowledge_offers_for("fight"), (Topics{"rules"}));
  EXPECT_EQ(knowledge_offers_for("caution"),
            (Topics{"track_knowledge", "rules", "track_knowledge"}));
  // Situation words are matched exactly: "Clear" with a capital finds nothing, and neither does an
  // unknown or empty word. Some real situations, such as "finish", have no entries either.
  for (std::string_view none : {"finish", "gap_ahead", "gap_behind", "", "Clear"}) {
    SCOPED_TRACE(none);
    EXPECT_EQ(knowledge_offers_for(none), Topics{});
  }
}

TEST(knowledge_offers_for, track_knowledge_goes_out_as_a_candidate_with_kn_offer) {
  const InstalledSwitches offer{{"sk.tyre_management", true}, {"sk.traction_help", true},
                                {"sk.track_knowledge", true}, {"sk.rules", true},
                                {"sk.car_controls", true},    {"sk.corner_conditions", true},
                                {"sk.consistency", true},     {"kn.offer", true}};
  // With kn.offer on, both track_knowledge topics leave the list, the one from
  // sk.corner_conditions included. The other topics keep their order.
  EXPECT_EQ(knowledge_offers_for("clear"), (Topics{"tyres", "car", "rules", "stint"}));
  EXPECT_EQ(knowledge_offers_for("pre_race"), (Topics{"rules"}));
}

TEST(knowledge_offers_for, only_switches_that_are_on) {
  const InstalledSwitches some{{"sk.tyre_management", false}, {"sk.traction_help", true},
                               {"sk.track_knowledge", false}, {"sk.rules", false},
                               {"sk.car_controls", true},     {"sk.corner_conditions", true},
                               {"sk.consistency", false},     {"kn.offer", false}};
  // The track_knowledge seen here comes from sk.corner_conditions, since sk.track_knowledge is
  // off.
  EXPECT_EQ(knowledge_offers_for("clear"), (Topics{"car", "track_knowledge"}));
  EXPECT_EQ(switched_skill_topics(), (Topics{"car", "car_controls", "track_knowledge"}));

  // Installed while the earlier set is still alive, so the later values must win. Both go at the
  // end of the test, in reverse order.
  const InstalledSwitches none{{"sk.tyre_management", false}, {"sk.traction_help", false},
                               {"sk.track_knowledge", false}, {"sk.rules", false},
                               {"sk.car_controls", false},    {"sk.corner_conditions", false},
                               {"sk.consistency", false},     {"kn.offer", true}};
  EXPECT_EQ(knowledge_offers_for("clear"), Topics{});
  EXPECT_EQ(switched_skill_topics(), Topics{});
}

TEST(switched_skill_topics, every_switched_entry_that_is_on_whatever_the_situation) {
  const InstalledSwitches all_on{{"sk.tyre_management", true}, {"sk.traction_help", true},
                                 {"sk.track_knowledge", true}, {"sk.rules", true},
                                 {"sk.car_controls", true},    {"sk.corner_conditions", true},
                                 {"sk.consistency", true},     {"kn.offer", true}};
  // kn.offer leaves this list alone; car_controls is here though never offered.
  EXPECT_EQ(switched_skill_topics(), (Topics{"tyres", "car", "track_knowledge", "rules",
                                             "car_controls", "track_knowledge", "stint"}));
}

}  // namespace
}  // namespace wendivalo::engine
