/*
 * Checks the packed form of the radio levels, one number for the overall level and one per topic,
 * against the wire form and the words. Packing and unpacking must lose nothing, and an untouched
 * default must be told apart from a choice.
 */
#include "engine/guard/review/radio_levels.h"

#include <gtest/gtest.h>

namespace wendivalo::engine {
namespace {

constexpr std::uint8_t N = kNoLevel;

TEST(radio_levels, packs_the_overall_level_and_each_topic_in_code_order) {
  LevelsWire wire{Level::less, {{Topic::tyres, Level::more}}};
  RadioLevels packed = radio_levels_from_wire(wire);
  // Less is stored as 1 and more as 3; tyres has slot 1, and topics that were not named hold N.
  EXPECT_EQ(packed, (RadioLevels{1, {N, 3, N, N, N, N, N}}));
  EXPECT_EQ(radio_levels_to_wire(packed), wire);

  LevelsWire both{Level::more, {{Topic::race_info, Level::less}, {Topic::near_cars, Level::only_important}}};
  LevelsWire back = radio_levels_to_wire(radio_levels_from_wire(both));
  ASSERT_EQ(back.topics.size(), 2u);
  // race_info was given first, but topics come back in code order.
  EXPECT_EQ(back.topics.begin()->first, Topic::near_cars);
  EXPECT_EQ(back, both);
}

TEST(radio_levels, only_the_exact_default_becomes_unset) {
  RadioLevels plain = radio_levels_from_wire(LevelsWire{});
  EXPECT_EQ(plain, (RadioLevels{2, {N, N, N, N, N, N, N}}));
  EXPECT_EQ(radio_levels_default_as_unset(plain), kRadioLevelsUnset);
  EXPECT_FALSE(radio_levels_set(radio_levels_default_as_unset(plain)));

  // Naming a topic as normal fills its slot with 2 instead of N, so it stays a choice.
  RadioLevels pace_normal = radio_levels_from_wire(LevelsWire{Level::normal, {{Topic::pace, Level::normal}}});
  EXPECT_EQ(radio_levels_default_as_unset(pace_normal), pace_normal);
  RadioLevels more = radio_levels_from_wire(LevelsWire{Level::more, {}});
  EXPECT_EQ(radio_levels_default_as_unset(more), more);
}

TEST(radio_levels, words_match_exactly) {
  EXPECT_EQ(level_from_word("only_important"), Level::only_important);
  EXPECT_EQ(level_from_word("Normal"), std::nullopt);
  EXPECT_EQ(topic_from_word("race_info"), Topic::race_info);
  EXPECT_EQ(topic_from_word("weather"), std::nullopt);
  EXPECT_EQ(topic_word(Topic::near_cars), "near_cars");
  EXPECT_EQ(level_word(Level::more), "more");
  // Seven topics use codes 0 to 6, so 7 is the first one outside.
  EXPECT_EQ(topic_from_code(6), Topic::race_info);
  EXPECT_EQ(topic_from_code(7), std::nullopt);
}

}  // namespace
}  // namespace wendivalo::engine
