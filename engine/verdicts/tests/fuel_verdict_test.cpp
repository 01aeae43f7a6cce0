#include "engine/verdicts/fuel_verdict.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string_view>

#include "engine/digest/digest_state.h"
#include "engine/features/tests/installed_switches.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::engine {
namespace {

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

TEST(fuel_whole_laps, floors_and_caps) {
  struct Row {
    double laps;
    std::uint32_t want;
  };
  const Row rows[] = {
      {18.6, 18},
      {0.99, 0},
      {-3.0, 0},
      {kNan, 0},
      {4294967295.9, 4294967295u},
      {1e300, 4294967295u},
      {std::numeric_limits<double>::infinity(), 4294967295u},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.laps);
    EXPECT_EQ(fuel_whole_laps(row.laps), row.want);
  }
}

TEST(verdict_fuel, names_the_limiting_tank_and_the_worse_state) {
  using Tank = std::optional<FuelTank>;
  using Word = std::optional<std::string_view>;
  struct Row {
    std::string_view what;
    Tank fuel, energy;
    bool known;
    double to_go;
    std::string_view tank;
    std::uint32_t laps;
    Word state, fuel_state, energy_state;
  };
  const Tank none;
  const Row rows[] = {
      {"equal tanks: fuel", FuelTank{20.0, 0.5}, FuelTank{20.0, 0.5}, true, 10, "fuel", 20, "enough",
       "enough", "enough"},
      {"energy lower by a tenth", FuelTank{20.2, 0.5}, FuelTank{20.1, 0.5}, true, 10, "energy", 20,
       "enough", "enough", "enough"},
      {"tight", FuelTank{10.4, 0.5}, none, true, 10, "fuel", 10, "tight", "tight", {}},
      {"short", FuelTank{9.9, 0.5}, none, true, 10, "fuel", 9, "short", "short", {}},
      {"enough at the reserve", FuelTank{10.5, 0.5}, none, true, 10, "fuel", 10, "enough",
       "enough", {}},
      {"NaN laps read short", FuelTank{kNan, 0.5}, none, true, 10, "fuel", 0, "short", "short", {}},
      {"energy only", none, FuelTank{12.0, 0.5}, true, 12, "energy", 12, "tight", {}, "tight"},
      {"the worse tank decides", FuelTank{30, 1}, FuelTank{11, 0.5}, true, 12, "energy", 11,
       "short", "enough", "short"},
      {"laps to go unknown", FuelTank{10.4, 0.5}, none, false, 10, "fuel", 10, {}, {}, {}},
      {"nothing to go", FuelTank{10.4, 0.5}, FuelTank{3, 0.5}, true, 0, "energy", 3, {}, {}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const std::optional<FuelVerdict> v = verdict_fuel(row.fuel, row.energy, row.known, row.to_go);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->tank, row.tank);
    EXPECT_EQ(v->laps, row.laps);
    EXPECT_EQ(v->state, row.state);
    EXPECT_EQ(v->fuel_state, row.fuel_state);
    EXPECT_EQ(v->energy_state, row.energy_state);
    EXPECT_EQ(v->fuel_laps.has_value(), row.fuel.has_value());
    EXPECT_EQ(v->energy_laps.has_value(), row.energy.has_value());
  }
  EXPECT_EQ(verdict_fuel(none, none, true, 10), std::nullopt);
}

snapshot::GameSnapshot car(double fuel, float energy, std::optional<double> game_laps = {}) {
  snapshot::GameSnapshot snap;
  snap.player.emplace();
  snap.player->fuel = fuel;
  snap.player->virtual_energy = energy;
  snap.player->game_fuel_laps = game_laps;
  return snap;
}

TEST(digest_fuel_verdict, the_fuel_reserve_is_two_litres_or_half_a_lap) {
  struct Row {
    double use;
    double fuel;
    double to_go;
    std::string_view want;  // the state that shows the reserve
  };
  // Each car has fuel for exactly 10 laps plus almost its reserve.
  const Row rows[] = {
      {4.0, 41.96, 10, "tight"},   // reserve 0.5 lap: 10.49 laps
      {4.0, 42.0, 10, "enough"},   // 10.5 laps
      {2.0, 21.98, 10, "tight"},   // reserve 1 lap: 10.99 laps
      {2.0, 22.0, 10, "enough"},
      {0.5, 6.98, 10, "tight"},    // reserve 4 laps: 13.96 laps
      {0.5, 7.0, 10, "enough"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fuel);
    DigestState state;
    state.fuel_lap_use.use_per_lap = row.use;
    const auto v = digest_fuel_verdict(state, "Me", car(row.fuel, 0), true, row.to_go);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->fuel_state, row.want);
    EXPECT_EQ(v->energy_laps, std::nullopt);
  }
}

TEST(digest_fuel_verdict, falls_back_to_the_games_own_fuel_laps) {
  DigestState state;
  auto v = digest_fuel_verdict(state, "Me", car(50, 0, 10.4), true, 10);
  ASSERT_TRUE(v);
  EXPECT_EQ(v->fuel_laps, 10u);
  EXPECT_EQ(v->fuel_state, "tight");
  // A measured use of 0 is no use: the game's figure again.
  state.fuel_lap_use.use_per_lap = 0.0;
  EXPECT_EQ(digest_fuel_verdict(state, "Me", car(50, 0, 10.4), true, 10), v);
  EXPECT_EQ(digest_fuel_verdict(state, "Me", car(50, 0), true, 10), std::nullopt);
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
    state.car_condition.ve_per_lap.emplace("Other", 0.01);
    const auto v = digest_fuel_verdict(state, "Me", car(0, 0.8f), true, 10);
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
