/*
 * Checks how a snapshot and the digest state become one row per car of the player's class, ordered
 * by class place. Each test starts from the same four-car race, changes a few fields and reads the
 * rows by index, so the class places decide which car rows[0] to rows[2] are. Gaps, laps and
 * sectors come from the snapshot; pit laps, a held penalty and energy use come from the digest
 * state. Without a player car there are no rows.
 */
#include "engine/digest/rivals_around.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/digest/digest_state.h"
#include "engine/features/tests/installed_switches.h"

namespace wendivalo::engine {
namespace {

using snapshot::CarSnapshot;
using snapshot::GameSnapshot;

// The id also makes the expected texts: id 3 gives the vehicle "Team 3 #13", which the rows split
// into team "Team 3" and car "#13".
CarSnapshot named_car(std::string driver, std::int32_t id, std::uint8_t class_place,
                      std::string class_ = "GT3") {
  CarSnapshot c;
  c.driver = std::move(driver);
  c.vehicle = "Team " + std::to_string(id) + " #" + std::to_string(id + 10);
  c.class_ = std::move(class_);
  c.car_id = id;
  c.class_place = class_place;
  c.laps = 5;
  c.lap_distance_m = 500;
  c.best_lap_s = 100;
  return c;
}

// The player third in class on 1000 m laps of 100 s, 1 m is 0.1 s.
GameSnapshot race() {
  GameSnapshot s;
  s.session.session_kind = snapshot::SessionKind::race;
  s.session.track_length_m = 1000;
  CarSnapshot me = named_car("Me", 0, 3);
  me.is_player = true;
  s.cars.push_back(me);
  s.cars.push_back(named_car("First", 1, 1));
  s.cars.push_back(named_car("Prototype", 2, 1, "LMP2"));
  s.cars.push_back(named_car("Second", 3, 2));
  s.cars[1].lap_distance_m = 530;  // 3.0 s ahead of the player
  s.cars[3].lap_distance_m = 508;  // 0.8 s ahead of the player, 2.2 s behind First
  return s;
}

TEST(digest_rivals_around, gives_the_class_by_place_with_gaps) {
  const DigestState state;
  const std::vector<RivalRow> rows = digest_rivals_around(state, race());
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].driver, "First");
  EXPECT_EQ(rows[0].rel, "ahead");
  EXPECT_EQ(rows[0].gap_s, 3.0);
  // The interval is to the next car up in class, so First has none and Second has 3.0 - 0.8 = 2.2
  // s.
  EXPECT_FALSE(rows[0].interval_s);
  EXPECT_EQ(rows[1].driver, "Second");
  EXPECT_EQ(rows[1].rel, "ahead");
  EXPECT_EQ(rows[1].gap_s, 0.8);
  EXPECT_EQ(rows[1].interval_s, 2.2);
  EXPECT_EQ(rows[1].car, "#13");
  EXPECT_EQ(rows[1].team, "Team 3");
  EXPECT_EQ(rows[2].driver, "Me");
  EXPECT_EQ(rows[2].rel, "you");
  EXPECT_FALSE(rows[2].gap_s);
  EXPECT_EQ(rows[2].laps_apart, 0);
  EXPECT_EQ(rows[2].interval_s, 0.8);

  GameSnapshot no_player = race();
  no_player.cars[0].is_player = false;
  EXPECT_TRUE(digest_rivals_around(state, no_player).empty());
}

TEST(digest_rivals_around, a_lap_or_more_apart_has_no_gap) {
  GameSnapshot s = race();
  s.cars[3].laps = 3;  // 1.992 laps down
  s.cars[3].class_place = 4;
  const std::vector<RivalRow> rows = digest_rivals_around(DigestState{}, s);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[2].rel, "behind");
  // The player stands at 5.5 laps and this car at 3.508; the 1.992 between them is cut to whole
  // laps, not rounded to 2.
  EXPECT_EQ(rows[2].laps_apart, 1);
  EXPECT_FALSE(rows[2].gap_s);
}

TEST(digest_rivals_around, drops_an_implausible_last_lap_by_switch) {
  GameSnapshot s = race();
  s.cars[1].last_lap_s = 420;
  s.cars[3].last_lap_s = 101.26;
  {
    // A 420 s lap beside a best of 100 s is dropped while this switch is on; 101.26 s stays and is
    // rounded to 101.3.
    InstalledSwitches on{{"s3.facts_plausible", true}};
    const std::vector<RivalRow> rows = digest_rivals_around(DigestState{}, s);
    EXPECT_FALSE(rows[0].last_lap_s);
    EXPECT_EQ(rows[1].last_lap_s, 101.3);
  }
  InstalledSwitches off{{"s3.facts_plausible", false}};
  EXPECT_EQ(digest_rivals_around(DigestState{}, s)[0].last_lap_s, 420.0);
}

TEST(digest_rivals_around, splits_sector_deltas_into_quicker_and_slower) {
  GameSnapshot s = race();
  s.cars[0].last_lap_sectors = std::array<double, 3>{30.00, 30.75, 30.40};
  s.cars[3].last_lap_sectors = std::array<double, 3>{29.96, 30.81, 30.09};
  s.cars[3].best_lap_sectors = std::array<double, 3>{29.0, 29.0, 29.0};
  std::vector<RivalRow> rows = digest_rivals_around(DigestState{}, s);
  // Refers into rows, so it must not be read once rows is assigned again below.
  const RivalRow& second = rows[1];
  ASSERT_TRUE(second.sector_deltas_s);
  EXPECT_EQ((*second.sector_deltas_s)[0], 0.0);
  // Deltas are rival minus player, rounded after the subtraction: 29.96 - 30.00 = -0.04 becomes
  // -0.0, which lands in neither map. Rounding the sectors first would give plain zero here and
  // lose the 0.1 of sector 2 (30.81 - 30.75).
  EXPECT_TRUE(std::signbit((*second.sector_deltas_s)[0]));
  EXPECT_EQ(second.slower_than_you_in_sector, (std::map<int, double>{{2, 0.1}}));
  // Keyed by sector from 1 and stored as a positive size: 30.09 - 30.40 = -0.31 gives 0.3.
  EXPECT_EQ(second.quicker_than_you_in_sector, (std::map<int, double>{{3, 0.3}}));
  EXPECT_EQ(second.last_sectors_s, (std::array<double, 3>{30.0, 30.8, 30.1}));
  EXPECT_FALSE(rows[2].sector_deltas_s);  // the player's own row

  // Outside a race the best laps count, and the player has none.
  s.session.session_kind = snapshot::SessionKind::practice;
  rows = digest_rivals_around(DigestState{}, s);
  EXPECT_FALSE(rows[1].sector_deltas_s);
  EXPECT_TRUE(rows[1].quicker_than_you_in_sector.empty());
}

TEST(digest_rivals_around, counts_laps_since_the_last_stop) {
  struct Case {
    const char* what;
    std::int16_t pit_lap;
    std::int16_t laps_now;
    std::optional<std::uint16_t> want;
  };
  // A pit lap of 0 stands for no stop. A pit lap past the lap count gives 0, since 4 - 5 would
  // wrap to a huge number in the unsigned result.
  const Case cases[] = {
      {"recorded at lap 0", 0, 4, std::nullopt},
      {"recorded ahead of the count", 5, 4, 0},
      {"two laps ago", 3, 5, 2},
  };
  for (const Case& c : cases) {
    DigestState state;
    state.rival_pit_laps[3] = c.pit_lap;
    state.last_pit_lap = c.pit_lap;
    GameSnapshot s = race();
    s.cars[0].laps = c.laps_now;
    s.cars[3].laps = c.laps_now;
    const std::vector<RivalRow> rows = digest_rivals_around(state, s);
    EXPECT_EQ(rows[1].stopped_laps_ago, c.want) << c.what;
    EXPECT_EQ(rows[2].stopped_laps_ago, c.want) << c.what << " (player)";
    EXPECT_FALSE(rows[0].stopped_laps_ago) << c.what;
  }
}

TEST(digest_rivals_around, start_places_in_class_only_in_a_race) {
  GameSnapshot s = race();
  s.cars[0].qualifying_place = 2;
  s.cars[1].qualifying_place = 5;
  s.cars[2].qualifying_place = 1;  // another class
  s.cars[3].qualifying_place = 3;
  std::vector<RivalRow> rows = digest_rivals_around(DigestState{}, s);
  // Overall places 2, 3 and 5 in GT3 become class places 1, 2 and 3; the LMP2 car on 1 is not
  // counted.
  EXPECT_EQ(rows[0].started, 3);
  EXPECT_EQ(rows[1].started, 2);
  EXPECT_EQ(rows[2].started, 1);

  s.session.session_kind = snapshot::SessionKind::qualifying;
  rows = digest_rivals_around(DigestState{}, s);
  for (const RivalRow& row : rows) EXPECT_FALSE(row.started) << row.driver;
}

TEST(digest_rivals_around, holds_back_the_players_early_penalty) {
  GameSnapshot s = race();
  s.cars[0].penalty_count = 1;
  s.cars[1].penalty_count = 2;
  DigestState state;
  state.early_penalty_clock = 12.0;
  {
    InstalledSwitches on{{"s1.penalty_held", true}, {"s1.before_green", true}};
    const std::vector<RivalRow> rows = digest_rivals_around(state, s);
    // The hold needs both the switch and the early penalty clock, and it covers the player's row:
    // First keeps its 2.
    EXPECT_EQ(rows[2].penalties, 0);
    EXPECT_EQ(rows[0].penalties, 2);
    EXPECT_EQ(digest_rivals_around(DigestState{}, s)[2].penalties, 1);
  }
  InstalledSwitches off{{"s1.penalty_held", false}, {"s1.before_green", true}};
  EXPECT_EQ(digest_rivals_around(state, s)[2].penalties, 1);
}

TEST(digest_rivals_around, energy_laps_from_the_usage_data) {
  DigestState state;
  // The last number is the lap of the reading: at 5 laps, 4 is recent enough and 2 is not.
  state.car_condition.ve_use["Second"] = VeUse{3.0, 10.0, 4};
  state.car_condition.ve_use["First"] = VeUse{3.0, 10.0, 2};  // three laps old
  const std::vector<RivalRow> rows = digest_rivals_around(state, race());
  EXPECT_EQ(rows[1].energy_laps, 3.0);
  EXPECT_FALSE(rows[0].energy_laps);
}

}  // namespace
}  // namespace wendivalo::engine
