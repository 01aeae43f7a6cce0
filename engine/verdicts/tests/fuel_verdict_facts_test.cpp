/*
 * Checks which facts fuel_verdict_facts writes from a fuel verdict and how it steadies them
 * through HeldVerdicts. The held slots carry over from call to call, so the order of calls and
 * their lap numbers decide the outcome, while the facts are cleared between calls to show what the
 * latest one wrote. Two switches turn off the holding or the facts altogether.
 */
#include "engine/verdicts/fuel_verdict_facts.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "engine/features/tests/installed_switches.h"

namespace wendivalo::engine {
namespace {

// Sets the overall and the fuel state alike; without an energy_state the verdict has no energy
// tank state to report.
FuelVerdict verdict(std::string_view state, std::optional<std::string_view> energy_state = {}) {
  FuelVerdict v;
  v.tank = "fuel";
  v.laps = 10;
  v.fuel_laps = 10;
  v.state = state;
  v.fuel_state = state;
  v.energy_state = energy_state;
  return v;
}

std::optional<std::string_view> fact(const Facts& facts, std::string_view key) {
  return fact_text(facts, key);
}

TEST(fuel_verdict_facts, holds_each_state_and_leaves_out_absent_ones) {
  HeldVerdicts held;
  Facts facts;
  fuel_verdict_facts(facts, held, verdict("tight"), 4, false);
  EXPECT_EQ(fact(facts, "fuel_limit"), "fuel");
  EXPECT_EQ(fact(facts, "fuel_state"), "tight");
  EXPECT_EQ(fact(facts, "fuel_tank_state"), "tight");
  EXPECT_EQ(fact(facts, "energy_tank_state"), std::nullopt);

  // Clearing makes sure that the "tight" read below was written again from the slot and is not
  // left from lap 4.
  facts.clear();
  fuel_verdict_facts(facts, held, verdict("short"), 5, false);
  EXPECT_EQ(fact(facts, "fuel_state"), "tight");  // a candidate only
  EXPECT_EQ(fact(facts, "fuel_tank_state"), "tight");

  // Stopping in the pit lane starts every slot over: the new state at once.
  facts.clear();
  fuel_verdict_facts(facts, held, verdict("short"), 5, true);
  EXPECT_EQ(fact(facts, "fuel_state"), "short");
}

TEST(fuel_verdict_facts, an_absent_state_empties_its_slot) {
  HeldVerdicts held;
  Facts facts;
  FuelVerdict no_states = verdict("tight");
  no_states.state = no_states.fuel_state = std::nullopt;
  fuel_verdict_facts(facts, held, verdict("tight"), 4, false);
  // The lap stays at 4 throughout, so "short" gets through below because the slot was emptied, not
  // because laps went by.
  fuel_verdict_facts(facts, held, no_states, 4, false);
  EXPECT_EQ(held.fuel_state, HeldVerdict{});
  facts.clear();
  fuel_verdict_facts(facts, held, verdict("short"), 4, false);
  EXPECT_EQ(fact(facts, "fuel_state"), "short");
}

TEST(fuel_verdict_facts, follows_its_switches) {
  HeldVerdicts held;
  Facts facts;
  fuel_verdict_facts(facts, held, verdict("tight"), 4, false);
  {
    InstalledSwitches switches{{"pe.held_verdicts", false}};
    facts.clear();
    // Lap 5 and "short" both differ from what the slots hold, so any write to them would show in
    // the two checks on held.
    fuel_verdict_facts(facts, held, verdict("short", "enough"), 5, false);
    EXPECT_EQ(fact(facts, "fuel_state"), "short");  // the raw verdict
    EXPECT_EQ(fact(facts, "energy_tank_state"), "enough");
    EXPECT_EQ(held.fuel_state.held, "tight");  // the slots untouched
    EXPECT_EQ(held.fuel_state.lap, 4);
  }
  {
    InstalledSwitches switches{{"pe.fuel_verdict", false}};
    facts.clear();
    fuel_verdict_facts(facts, held, verdict("short"), 5, false);
    EXPECT_TRUE(facts.empty());
  }
  // The facts are still empty from the block above, so this shows that no verdict adds nothing,
  // even with the switches no longer set here.
  fuel_verdict_facts(facts, held, std::nullopt, 5, false);
  EXPECT_TRUE(facts.empty());
}

}  // namespace
}  // namespace wendivalo::engine
