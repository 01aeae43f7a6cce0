// Server lines whose number a fact of another meaning, another car or another
// kind of lap holds, through admission and the final check a second later:
// the driver never hears them. The same lines with the true value are heard,
// with that value.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "engine/guard/review/guard_state.h"
#include "engine/guard/review/tests/admit_and_check.h"

namespace wendivalo::engine {
namespace {

// Tyres at 93 C with the water at 88 C, fuel for 9 laps with 11 done and 9
// left, tread 78 % with the brakes at 100 %, the driver's best 1:47.9 with
// the car ahead's best 1:47.7, the ABS range up to 11, the gap ahead 1.4.
Facts race_moment_of_meanings() {
  return {{"session_kind", "race"},
          {"phase", "green"},
          {"class_place", "5"},
          {"front_tyre_c", "93"},
          {"hottest_tyre_c", "93"},
          {"water_c", "88"},
          {"fuel_laps", "9"},
          {"laps_done", "11"},
          {"laps_left", "9"},
          {"tread_pct", "78"},
          {"brakes_pct", "100"},
          {"best_lap", "1:47.9"},
          {"last_lap", "1:48.4"},
          {"best_lap_ahead", "1:47.7"},
          {"abs_max", "11"},
          {"gap_ahead", "1.4"},
          {"driver_ahead", "Sven Dahl"},
          {"gap_behind", "3.2"},
          {"driver_behind", "Caio Teixeira"}};
}

testing::EarOutcome journey_of(std::string_view text, bool portuguese) {
  GuardState state = guard_state_new(portuguese);
  testing::EarMoment at;
  at.now_s = 300;
  const BrainLine line[] = {testing::brain_line(std::string(text))};
  return testing::admit_and_check(state, at, line, {}, race_moment_of_meanings());
}

bool rejected_for_its_number(const testing::EarOutcome& out) {
  return std::any_of(out.admit_log.begin(), out.admit_log.end(), [](const GuardLogEntry& e) {
    return e.reason == "rejected: number not from live data";
  });
}

struct HeardByMeaning {
  std::string_view line;
  std::string_view said;  // empty: rejected for its number
  bool portuguese = false;
};

TEST(meaning_journey, a_number_of_another_meaning_is_never_said) {
  const HeardByMeaning rows[] = {
      {"Front tyres are 88 degrees.", ""},
      {"Tread at 100%.", ""},
      {"Fuel for 11 laps.", ""},
      {"That lap was a 1:47.7.", ""},
      {"Your last lap was 1:48.4, best is 1:47.7.", ""},
      {"11 to go, keep it clean.", ""},
      {"Faltam 11, poupa o pneu.", "", true},
      {"Front tyres are 93 degrees.", "Front tyres are 93 degrees."},
      {"Tread at 78%.", "Tread at 78%."},
      {"Fuel for 9 laps.", "Fuel for 9 laps."},
      {"Your best is 1:47.9.", "Your best is 1:47.9."},
      {"Best lap 1:47.9.", "Best lap 1:47.9."},
      {"9 to go, keep it clean.", "9 to go, keep it clean."},
      {"Faltam 9, poupa o pneu.", "Faltam 9, poupa o pneu.", true},
      {"1.4 to Dahl ahead.", "1.4 to Dahl ahead."},
  };
  for (const HeardByMeaning& row : rows) {
    const testing::EarOutcome out = journey_of(row.line, row.portuguese);
    SCOPED_TRACE(std::string(row.line) + "\n" + testing::ear_outcome_text(out));
    if (row.said.empty()) {
      EXPECT_TRUE(rejected_for_its_number(out));
      EXPECT_TRUE(out.said.empty());
    } else {
      EXPECT_FALSE(rejected_for_its_number(out));
      ASSERT_EQ(out.said.size(), 1u);
      EXPECT_EQ(out.said[0].text, row.said);
    }
  }
}

}  // namespace
}  // namespace wendivalo::engine
