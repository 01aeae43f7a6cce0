/*
 * Checks how laps left in the fuel and energy tanks become a whole lap count and a word: short,
 * tight or enough. One table feeds fuel_whole_laps alone; the other runs verdict_fuel, whose
 * limiting tank supplies the name and lap count while each tank also keeps its own state. The
 * overall state is the worse of the two.
 */
#include "engine/verdicts/fuel_verdict.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "engine/verdicts/tests/verdict_test_values.h"

namespace wendivalo::engine {
namespace {

TEST(fuel_whole_laps, floors_and_caps) {
  // A double outside the range of uint32_t has no defined conversion, so the negative, NaN, huge
  // and infinite rows need settling before the cast.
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
    // Each tank holds the laps it lasts and the margin wanted on top. With 10 laps to go and a
    // margin of 0.5, 9.9 is short, 10.4 is tight and 10.5 is already enough.
    Tank fuel, energy;
    bool known;
    double to_go;
    std::string_view tank;
    std::uint32_t laps;
    // Empty means no judgement: the tank is absent, the laps to go are unknown, or none are left.
    Word state, fuel_state, energy_state;
  };
  const Tank none;
  const Row rows[] = {
      {"equal tanks: fuel", FuelTank{20.0, 0.5}, FuelTank{20.0, 0.5}, true, 10, "fuel", 20,
       "enough", "enough", "enough"},
      {"energy lower by a tenth", FuelTank{20.2, 0.5}, FuelTank{20.1, 0.5}, true, 10, "energy", 20,
       "enough", "enough", "enough"},
      {"tight", FuelTank{10.4, 0.5}, none, true, 10, "fuel", 10, "tight", "tight", {}},
      {"short", FuelTank{9.9, 0.5}, none, true, 10, "fuel", 9, "short", "short", {}},
      {"enough at the reserve",
       FuelTank{10.5, 0.5},
       none,
       true,
       10,
       "fuel",
       10,
       "enough",
       "enough",
       {}},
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
    // Lap figures follow the tanks passed in, so they stay present even when no state can be
    // given.
    EXPECT_EQ(v->fuel_laps.has_value(), row.fuel.has_value());
    EXPECT_EQ(v->energy_laps.has_value(), row.energy.has_value());
  }
  EXPECT_EQ(verdict_fuel(none, none, true, 10), std::nullopt);
}

}  // namespace
}  // namespace wendivalo::engine
