// Server lines of one moment judged one after another over the derived facts
// their owner keeps for the moment: each is admitted and checked as it would
// be over derived facts of its own, and a switch turned between two lines
// holds from the next line on.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/features/feature_registry.h"
#include "engine/features/tests/installed_switches.h"
#include "engine/guard/review/guard_state.h"
#include "engine/guard/review/tests/admit_and_check.h"
#include "engine/guard/text/derived_facts.h"
#include "engine/records/facts.h"

namespace wendivalo::engine {
namespace {

// A green race with named cars around the driver, their gaps and places, and
// readings of several meanings that share a unit.
Facts kept_moment() {
  return {{"session_kind", "race"},
          {"phase", "green"},
          {"class_place", "5"},
          {"drivers", "Sven Dahl\nCaio Teixeira\nNils Hartmann\nLucas Moraes"},
          {"rivals", "Nils Hartmann"},
          {"driver_ahead", "Sven Dahl"},
          {"gap_ahead", "1.4"},
          {"driver_behind", "Caio Teixeira"},
          {"gap_behind", "0.8"},
          {"field_gaps", "Sven Dahl\t-1.4\tx\t4\nCaio Teixeira\t+0.8\tx\t6"},
          {"front_tyre_c", "93"},
          {"water_c", "88"},
          {"tread_pct", "78"},
          {"brakes_pct", "100"},
          {"fuel_laps", "9"},
          {"laps_done", "11"},
          {"laps_left", "9"},
          {"best_lap", "1:47.9"},
          {"last_lap", "1:48.4"},
          {"best_lap_ahead", "1:47.7"}};
}

struct MomentLine {
  std::string_view text;
  bool portuguese = false;
};

constexpr MomentLine kMomentLines[] = {
    {"Dahl is 1.4 ahead, keep pushing."},
    {"Front tyres are 88 degrees."},
    {"Fronts at 93 degrees, tread at 78%."},
    {"Teixeira is 0.8 behind, keep the door shut."},
    {"Great pass on Dahl, 1.4 to the next car."},
    {"Your last lap was 1:48.4, 9 laps to go."},
    {"That lap was a 1:47.7."},
    {"Hartmann is 0.1 behind you."},
    {"Faltam 11, poupa o pneu.", true},
    {"Dahl a um segundo e meio à frente.", true},
    {"Você é quinto, Teixeira a 0.8 atrás.", true},
    {"Fuel for 99 laps, you can push."},
};

testing::EarOutcome line_over(const MomentLine& line, const DerivedFacts& derived) {
  GuardState state = guard_state_new(line.portuguese);
  const BrainLine say[] = {testing::brain_line(std::string(line.text))};
  return testing::admit_and_check(state, {.now_s = 300}, say, {}, derived, derived);
}

testing::EarOutcome line_alone(const MomentLine& line, const Facts& facts) {
  const DerivedFacts own{facts};
  return line_over(line, own);
}

TEST(moment_derived, lines_over_the_kept_parts_fare_as_each_alone) {
  const Facts facts = kept_moment();
  const DerivedFacts moment{facts};
  // Twice over, so that every line after the first meets parts another line made.
  for (int round = 0; round < 2; ++round)
    for (const MomentLine& line : kMomentLines) {
      SCOPED_TRACE(std::string(line.text) + " (round " + std::to_string(round) + ")");
      EXPECT_EQ(testing::ear_outcome_text(line_over(line, moment)),
                testing::ear_outcome_text(line_alone(line, facts)));
    }
}

TEST(moment_derived, a_switch_turned_between_two_lines_holds_from_the_next) {
  const Facts facts = kept_moment();
  const DerivedFacts moment{facts};
  // Switches of the claim checks and of grounding, which the derived facts
  // read for the line.
  constexpr const char* kTurned[] = {"s3.ground_by_meaning", "nr.no_pass_rule", "pe.claim_kinds",
                                     "pe.claim_subject", "pe.claim_validity"};
  bool any_differs = false;
  for (const char* name : kTurned) {
    const bool was = feature_on(name);
    for (const MomentLine& line : kMomentLines) {
      SCOPED_TRACE(std::string(name) + ": " + std::string(line.text));
      const std::string before = testing::ear_outcome_text(line_over(line, moment));
      EXPECT_EQ(before, testing::ear_outcome_text(line_alone(line, facts)));
      const InstalledSwitches turned{{name, !was}};
      const std::string after = testing::ear_outcome_text(line_over(line, moment));
      EXPECT_EQ(after, testing::ear_outcome_text(line_alone(line, facts)));
      any_differs = any_differs || after != before;
    }
  }
  // A turned switch changes what some line of the moment becomes, or the
  // test shows nothing.
  EXPECT_TRUE(any_differs);
}

}  // namespace
}  // namespace wendivalo::engine
