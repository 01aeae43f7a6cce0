/*
 * Pins the topic and severity given to each event kind, comparing whole TopicSeverity records. The
 * expected values are spelled out here apart from the tables in the implementation, so a change to
 * a row there must be made here as well. Near misses at the end of each group show where matching
 * stops.
 */
#include "engine/guard/claims/topic_severity.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace wendivalo::engine {
namespace {

// Also covers guard_slot_is_vacant, which asks whether a value is present and not what it is: a
// slot holding 0 is taken.
TEST(topic_severity_single, holds_one_topic_inside_the_levels) {
  EXPECT_EQ(topic_severity_single(Topic::tyres, 2), (TopicSeverity{{Topic::tyres}, false, 2}));
  EXPECT_TRUE(guard_slot_is_vacant(std::optional<int>{}));
  EXPECT_FALSE(guard_slot_is_vacant(std::optional<int>{0}));
}

TEST(event_topic_severity, every_kind_of_the_table) {
  // The three parts are the topic, whether the event stands outside the radio levels, and the
  // severity. Urgent kinds have no topic and pass whatever the levels.
  const TopicSeverity urgent{{}, true, 3};
  // What an unknown kind gets: no topic, but still inside the levels, at the lowest severity used
  // here.
  const TopicSeverity other{{}, false, 1};
  auto one = [](Topic topic, std::uint8_t severity) {
    return TopicSeverity{{topic}, false, severity};
  };
  struct Case {
    std::string_view kind;
    TopicSeverity want;
  };
  // The puncture rows show a prefix rule with no separator needed, so "puncturedrive" is urgent,
  // while "punctur" is one letter short, "Puncture" differs in case and "a_puncture" has the word
  // in the wrong place. "fcy" is urgent but "fcy_last_lap" has a row of its own and "fcy_ending"
  // is unknown, which proves that the other kinds are compared whole.
  const Case cases[] = {
      {"fcy", urgent},
      {"vsc", urgent},
      {"alarm", urgent},
      {"contact", urgent},
      {"penalty", urgent},
      {"pace_car", urgent},
      {"fuel_low", urgent},
      {"pit_exit", urgent},
      {"pit_entry", urgent},
      {"wheel_off", urgent},
      {"give_back", urgent},
      {"blue_flag", urgent},
      {"green_flag", urgent},
      {"safety_car", urgent},
      {"black_flag", urgent},
      {"dirty_near", urgent},
      {"watched_lap", urgent},
      {"watched_pit", urgent},
      {"contact_felt", urgent},
      {"disqualified", urgent},
      {"faster_rejoin", urgent},
      {"contact_heavy", urgent},
      {"engine_failed", urgent},
      {"slow_car_ahead", urgent},
      {"contact_damage", urgent},
      {"pit_exit_closed", urgent},
      {"pit_entry_limiter", urgent},
      {"penalty_not_served", urgent},
      {"faster_class_behind", urgent},
      {"pit_lane_no_limiter", urgent},
      {"pit_limiter_to_line", urgent},
      {"pit_entry_no_limiter", urgent},
      {"faster_hypercar_behind", urgent},
      {"puncture", urgent},
      {"puncture_fl", urgent},
      {"puncturedrive", urgent},
      {"punctur", other},
      {"Puncture", other},
      {"a_puncture", other},
      {"lap", one(Topic::pace, 1)},
      {"position_lost", one(Topic::pace, 1)},
      {"position_gained", one(Topic::pace, 1)},
      {"tyres_hot", one(Topic::tyres, 1)},
      {"tyres_worn", one(Topic::tyres, 2)},
      {"corner_tip", one(Topic::corners, 1)},
      {"track_knowledge", one(Topic::corners, 1)},
      {"history_briefing", one(Topic::corners, 1)},
      {"drs_fault", one(Topic::car, 3)},
      {"ers_fault", one(Topic::car, 3)},
      {"pits_open", one(Topic::strategy, 2)},
      {"pit_request", one(Topic::strategy, 3)},
      {"last_lap", one(Topic::race_info, 3)},
      {"checkered", one(Topic::race_info, 3)},
      {"time_left", one(Topic::race_info, 3)},
      {"repair_flag", one(Topic::race_info, 3)},
      {"leader_flag", one(Topic::race_info, 3)},
      {"penalty_owed", one(Topic::race_info, 3)},
      {"penalty_time", one(Topic::race_info, 3)},
      {"session_flag", one(Topic::race_info, 3)},
      {"fcy_last_lap", one(Topic::race_info, 3)},
      {"warning", one(Topic::race_info, 2)},
      {"formation", one(Topic::race_info, 2)},
      {"track_limits", one(Topic::race_info, 2)},
      {"penalty_served", one(Topic::race_info, 2)},
      {"in_car", one(Topic::race_info, 1)},
      {"grid_order", one(Topic::race_info, 1)},
      {"lap_invalid", one(Topic::race_info, 1)},
      {"back_in_car", one(Topic::race_info, 1)},
      {"session_start", one(Topic::race_info, 1)},
      // Matched whole: no prefix or case folding outside the puncture rule.
      {"laps", other},
      {"Lap", other},
      {"fcy_ending", other},
      {"", other},
  };
  // The kind is added to the failure message because the loop sets no trace; without it a failing
  // row could not be told from the others.
  for (const Case& c : cases) EXPECT_EQ(event_topic_severity(c.kind), c.want) << c.kind;
}

}  // namespace
}  // namespace wendivalo::engine
