#include "engine/verdicts/stint_consistency.h"

#include <gtest/gtest.h>

#include <vector>

namespace wendivalo::engine {
namespace {

// A stint begun at 0 s, one timed lap per time, with the offs of each lap.
StintRecord stint(const std::vector<double>& times, const std::vector<std::uint32_t>& offs = {}) {
  StintRecord out{0.0, {}};
  for (std::size_t i = 0; i < times.size(); ++i)
    out.laps.push_back({times[i], i < offs.size() ? offs[i] : 0, true});
  return out;
}

const std::vector<double> kSteady = {100.0, 100.1, 100.2, 100.0, 100.1, 100.2,
                                     100.0, 100.1, 100.2, 100.0, 100.1, 100.2};
// First five spread 0.2 s; last five spread 1.3 s, over 1.2 % of the 100 s median.
const std::vector<double> kScattered = {100.0, 100.2, 100.1, 100.0, 100.2, 100.1,
                                        100.0, 101.3, 100.4, 100.9, 100.0, 100.5};

TEST(stint_consistency, finds_mistakes_piling_up_at_the_end_of_a_long_stint) {
  // Twelve laps: the first seven are the earlier ones.
  struct Row {
    std::string_view what;
    StintRecord stint;
    double now;
    bool multi_class;
    StintConsistency want;
  };
  StintRecord untimed = stint(kSteady, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  untimed.laps.push_back({0, 2, false});  // an untimed lap still counts its offs
  const Row rows[] = {
      {"39 minutes", stint(kSteady, {0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1}), 2399.9, false,
       StintNothing{}},
      {"40 minutes", stint(kSteady, {0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1}), 2400, false,
       StintMistakes{5, 40}},
      {"one off never counts", stint(kSteady, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}), 3000, false,
       StintNothing{}},
      {"two offs against none before", stint(kSteady, {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1}), 3000,
       false, StintMistakes{2, 50}},
      // One off a lap before: ten are needed in the last five.
      {"below twice the earlier rate", stint(kSteady, {1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 1}), 3000,
       false, StintNothing{}},
      {"twice the earlier rate", stint(kSteady, {1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2}), 3000, false,
       StintMistakes{10, 50}},
      {"multi-class fields still get mistakes",
       stint(kSteady, {0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1}), 3000, true, StintMistakes{5, 50}},
      {"untimed laps count their offs", untimed, 3000, false, StintMistakes{2, 50}},
      {"no start", StintRecord{std::nullopt, stint(kSteady).laps}, 3000, false, StintNothing{}},
      {"ten timed laps", stint(std::vector<double>(kSteady.begin(), kSteady.begin() + 10),
                               {0, 0, 0, 0, 0, 3, 3, 3, 3, 3}),
       3000, false, StintNothing{}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(stint_consistency(row.stint, row.now, row.multi_class), row.want);
  }
}

TEST(stint_consistency, finds_lap_times_scattering_in_a_single_class_field) {
  const StintConsistency got = stint_consistency(stint(kScattered), 3000, false);
  ASSERT_TRUE(std::holds_alternative<StintScattered>(got));
  const StintScattered& s = std::get<StintScattered>(got);
  EXPECT_NEAR(s.spread_recent, 1.3, 1e-9);
  EXPECT_NEAR(s.spread_first, 0.2, 1e-9);
  EXPECT_EQ(s.minutes, 50);

  EXPECT_EQ(stint_consistency(stint(kScattered), 3000, true), StintConsistency{StintNothing{}});
  EXPECT_EQ(stint_consistency(stint(kSteady), 3000, false), StintConsistency{StintNothing{}});
  // 1.1 s is under 1.2 % of the median.
  std::vector<double> narrow = kScattered;
  narrow[7] = 101.1;
  EXPECT_EQ(stint_consistency(stint(narrow), 3000, false), StintConsistency{StintNothing{}});
  // A wide start: 1.3 s is less than twice its 0.7 s.
  std::vector<double> wide_start = kScattered;
  wide_start[1] = 100.7;
  EXPECT_EQ(stint_consistency(stint(wide_start), 3000, false), StintConsistency{StintNothing{}});
}

}  // namespace
}  // namespace wendivalo::engine
