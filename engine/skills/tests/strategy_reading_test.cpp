/*
 * Tests the two readings the strategy notes are built on: the current lap and the phrase for where
 * a stop would put the car. Both return an empty optional when the facts don't support an answer.
 */
#include "engine/skills/strategy_reading.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace wendivalo::engine {
namespace {

// Zero laps done is a valid reading and gives lap 1, unlike a missing fact.
TEST(strategy_current_lap, is_the_lap_after_the_laps_done) {
  EXPECT_EQ(strategy_current_lap(Facts{{"laps_done", "9"}}), 10.0);
  EXPECT_EQ(strategy_current_lap(Facts{{"laps_done", "0"}}), 1.0);
  // The whole text has to be a number: a leading space or trailing words make it unreadable, and
  // nothing is trimmed or read in part.
  for (const char* done : {"nine", "", " 9", "9 laps"}) {
    SCOPED_TRACE(done);
    EXPECT_EQ(strategy_current_lap(Facts{{"laps_done", done}}), std::nullopt);
  }
  EXPECT_EQ(strategy_current_lap(Facts{}), std::nullopt);
}

// Pins the order of the choices. Without pit_loss_s there is no phrase, but its presence is
// enough, even when empty. Then a known best place gives the range unless rejoin_sure is set, and
// after that the car ahead wins over the car behind.
TEST(strategy_rejoin_phrase, first_matching_form) {
  const std::string kRange =
      "out between P{rejoin_place_best} and P{rejoin_place_worst}, the stop's length decides";
  const std::string kAhead =
      "out in P{rejoin_class_place}, {rejoin_gap_ahead} behind {rejoin_ahead}";
  const std::string kBehind =
      "out in P{rejoin_class_place}, {rejoin_gap_behind} clear of {rejoin_behind}";
  const std::string kAlone = "out in P{rejoin_class_place}";
  struct Row {
    const char* name;
    Facts facts;
    std::optional<std::string> want;
  };
  const std::vector<Row> rows{
      {"no stop loss", {{"rejoin_ahead", "Berg"}, {"rejoin_place_best", "3"}}, std::nullopt},
      {"loss only", {{"pit_loss_s", "24.0"}}, kAlone},
      {"loss present though empty", {{"pit_loss_s", ""}}, kAlone},
      {"place can move",
       {{"pit_loss_s", "24"}, {"rejoin_place_best", "3"}, {"rejoin_ahead", "Berg"}},
       kRange},
      {"sure place wins over the range",
       {{"pit_loss_s", "24"},
        {"rejoin_place_best", "3"},
        {"rejoin_sure", "yes"},
        {"rejoin_behind", "Holt"}},
       kBehind},
      {"ahead wins over behind",
       {{"pit_loss_s", "24"}, {"rejoin_ahead", "Berg"}, {"rejoin_behind", "Holt"}},
       kAhead},
      {"behind only", {{"pit_loss_s", "24"}, {"rejoin_behind", "Holt"}}, kBehind},
      {"sure, no neighbours", {{"pit_loss_s", "24"}, {"rejoin_sure", "yes"}}, kAlone},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(strategy_rejoin_phrase(row.facts), row.want);
  }
}

}  // namespace
}  // namespace wendivalo::engine
