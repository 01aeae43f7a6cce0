/*
 * Feeds digest_fuel_verdict a state with measured uses and a snapshot with tank levels, then
 * checks the laps, the tank named and the verdict. Measured use per lap comes first; the game's
 * own lap figure for fuel and the REST use for energy step in when it is absent. Setting one tank
 * to 0 isolates the other.
 */
#include "engine/digest/fuel_tanks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/digest/digest_state.h"
#include "engine/features/tests/installed_switches.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::engine {
namespace {

snapshot::GameSnapshot tank_snapshot(double fuel, float energy,
                                     std::optional<double> game_laps = {}) {
  snapshot::GameSnapshot snap;
  snap.player.emplace();
  snap.player->fuel = fuel;
  snap.player->virtual_energy = energy;
  snap.player->game_fuel_laps = game_laps;
  return snap;
}

// The reserve is counted in laps on top of the laps to go. At 2 litres a lap, two litres are one
// lap, so 10 laps need 11: 21.98 litres give 10.99 and are tight, 22 give exactly 11 and are
// enough. At 0.5 a lap the same two litres are four laps.
TEST(digest_fuel_verdict, the_fuel_reserve_is_two_litres_or_half_a_lap) {
  struct Row {
    double use;
    double fuel;
    double to_go;
    std::string_view want;  // the state that shows the reserve
  };
  // Each car has fuel for exactly 10 laps plus almost its reserve.
  const Row rows[] = {
      {4.0, 41.96, 10, "tight"},                            // reserve 0.5 lap: 10.49 laps
      {4.0, 42.0, 10, "enough"},                            // 10.5 laps
      {2.0, 21.98, 10, "tight"},                            // reserve 1 lap: 10.99 laps
      {2.0, 22.0, 10, "enough"}, {0.5, 6.98, 10, "tight"},  // reserve 4 laps: 13.96 laps
      {0.5, 7.0, 10, "enough"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fuel);
    DigestState state;
    state.fuel_lap_use.use_per_lap = row.use;
    const auto v = digest_fuel_verdict(state, "Me", tank_snapshot(row.fuel, 0), true, row.to_go);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->fuel_state, row.want);
    // An energy level of 0 leaves the energy figure absent rather than zero laps.
    EXPECT_EQ(v->energy_laps, std::nullopt);
  }
}

TEST(digest_fuel_verdict, falls_back_to_the_games_own_fuel_laps) {
  DigestState state;
  auto v = digest_fuel_verdict(state, "Me", tank_snapshot(50, 0, 10.4), true, 10);
  ASSERT_TRUE(v);
  // The game's 10.4 laps are reported as 10 whole laps, and they cover the 10 to go with only 0.4
  // to spare, hence tight.
  EXPECT_EQ(v->fuel_laps, 10u);
  EXPECT_EQ(v->fuel_state, "tight");
  // A measured use of 0 is no use: the game's figure again.
  state.fuel_lap_use.use_per_lap = 0.0;
  EXPECT_EQ(digest_fuel_verdict(state, "Me", tank_snapshot(50, 0, 10.4), true, 10), v);
  // With neither a measured use nor a game figure there is nothing to divide by, so no verdict
  // comes back, even with 50 litres aboard.
  EXPECT_EQ(digest_fuel_verdict(state, "Me", tank_snapshot(50, 0), true, 10), std::nullopt);
  snapshot::GameSnapshot no_player;
  EXPECT_EQ(digest_fuel_verdict(state, "Me", no_player, true, 10), std::nullopt);
}

TEST(digest_fuel_verdict, energy_tank_from_the_measured_use_else_the_rest_answers) {
  struct Row {
    std::string_view what;
    bool tank_switch;
    bool seen;
    std::optional<double> measured;
    std::optional<std::uint32_t> want_laps;
  };
  // An energy level of 0.8 gives 20 laps at the measured 0.04 and 16 at the REST use of 0.05. In
  // the last row a measured value exists but is too small, and that blocks the REST fallback
  // instead of triggering it.
  const Row rows[] = {
      {"measured", true, true, 0.04, 20},
      {"REST use for the driver", true, true, {}, 16},
      {"never above 0: no tank despite the REST", true, false, {}, {}},
      {"never above 0, switch off: REST", false, false, {}, 16},
      {"measured too small: REST not asked", true, true, 0.0005, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    InstalledSwitches switches{{"s4.ve_only_with_a_tank", row.tank_switch}};
    DigestState state;
    state.energy_seen = row.seen;
    state.energy_lap_use.use_per_lap = row.measured;
    state.car_condition.ve_per_lap.emplace("Me", 0.05);
    // A second driver with a different use: picking the wrong entry would give 80 laps instead of
    // 16.
    state.car_condition.ve_per_lap.emplace("Other", 0.01);
    const auto v = digest_fuel_verdict(state, "Me", tank_snapshot(0, 0.8f), true, 10);
    if (!row.want_laps) {
      EXPECT_EQ(v, std::nullopt);
      continue;
    }
    ASSERT_TRUE(v);
    EXPECT_EQ(v->energy_laps, row.want_laps);
    EXPECT_EQ(v->tank, "energy");
  }
}

}  // namespace
}  // namespace wendivalo::engine
