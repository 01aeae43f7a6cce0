/*
 * Checks how rolling_median_push turns tank levels into a use per lap. A change of lap number
 * closes the lap before it: its use is the level marked at its start less the level now. Accepted
 * laps join a queue of at most five, whose median becomes use_per_lap, and the mark then moves to
 * the new lap.
 */
#include "engine/verdicts/lap_use.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <vector>

namespace wendivalo::engine {
namespace {

TEST(rolling_median_push, measures_each_lap_from_its_starting_level) {
  LapUseTracker t;
  EXPECT_EQ(rolling_median_push(t, 2, 53.0, 0.1, {}, false), LapUseResult{});  // joined mid-lap
  EXPECT_EQ(rolling_median_push(t, 2, 52.0, 0.1, {}, false), LapUseResult{});
  EXPECT_EQ(rolling_median_push(t, 3, 50.0, 0.1, {}, false), LapUseResult{});  // lap 2 level unknown
  EXPECT_EQ(rolling_median_push(t, 3, 49.0, 0.1, {}, false), LapUseResult{});
  // Lap 3 began at 50.0 and ends at 47.2, so it used 2.8; the reading of 49.0 in between plays no
  // part.
  const LapUseResult lap3 = rolling_median_push(t, 4, 47.2, 0.1, {}, false);
  EXPECT_TRUE(lap3.accepted);
  EXPECT_NEAR(lap3.use, 2.8, 1e-9);
  EXPECT_EQ(t.use_per_lap, std::nullopt);  // one lap is not enough
  EXPECT_EQ(t.lap_mark, (LapMark{4, 47.2}));
  EXPECT_TRUE(rolling_median_push(t, 5, 44.2, 0.1, {}, false).accepted);
  EXPECT_TRUE(rolling_median_push(t, 6, 41.3, 0.1, {}, false).accepted);
  ASSERT_TRUE(t.use_per_lap);
  EXPECT_NEAR(*t.use_per_lap, 2.9, 1e-9);  // 2.8, 3.0, 2.9
}

TEST(rolling_median_push, refuses_laps_that_do_not_count) {
  struct Row {
    std::string_view what;
    std::int16_t finished;
    double use;
    double min_use;
    // This names the lap that has just finished, not the one starting: 7 refuses finished lap 7,
    // while 6 lets it through.
    std::optional<std::int16_t> leave_out_lap;
    bool leave_out;
    bool want;
  };
  // The queue holds 2.8, 3.0 and 2.9: median 2.9, half 1.45.
  const Row rows[] = {
      {"under half the median", 7, 1.2, 0.1, {}, false, false},
      {"exactly half", 7, 1.45, 0.1, {}, false, true},
      {"refuelled", 7, -60, 0.1, {}, false, false},
      {"not above the smallest use", 7, 0.1, 0.1, {}, false, false},
      {"lap 0", 0, 2.9, 0.1, {}, false, false},
      {"the lap to leave out", 7, 2.9, 0.1, 7, false, false},
      {"another lap left out", 7, 2.9, 0.1, 6, false, true},
      {"under a yellow", 7, 2.9, 0.1, {}, true, false},
      {"energy counts anything above 0", 7, 1.5, 0, {}, false, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    LapUseTracker t;
    t.recent = {2.8, 3.0, 2.9};
    t.use_per_lap = 2.9;
    t.lap_mark = LapMark{row.finished, 40.0};
    // The new level is worked back from the wanted use: 2.9 gives 37.1, and a refuelled lap of -60
    // gives 100.
    const LapUseResult r = rolling_median_push(t, static_cast<std::int16_t>(row.finished + 1),
                                               40.0 - row.use, row.min_use, row.leave_out_lap,
                                               row.leave_out);
    EXPECT_EQ(r.accepted, row.want);
    EXPECT_EQ(t.recent.size(), row.want ? 4u : 3u);
    // A refused lap still moves the mark to the new lap's level.
    EXPECT_EQ(t.lap_mark, (LapMark{static_cast<std::int16_t>(row.finished + 1), 40.0 - row.use}));
  }
}

TEST(rolling_median_push, keeps_five_laps_and_ignores_a_lap_going_back) {
  LapUseTracker t;
  t.recent = {1, 2, 3, 3, 3};
  t.lap_mark = LapMark{10, 50.0};
  // If lap 9 moved the mark to 20.0, the next lap would seem to gain 26 instead of using 4.
  EXPECT_EQ(rolling_median_push(t, 9, 20.0, 0.1, {}, false), LapUseResult{});
  EXPECT_EQ(t.lap_mark, (LapMark{10, 50.0}));
  EXPECT_TRUE(rolling_median_push(t, 11, 46.0, 0.1, {}, false).accepted);
  // The queue was full, so the oldest value, 1, drops out as the new use of 4 goes in at the back.
  EXPECT_EQ(t.recent, (std::vector<double>{2, 3, 3, 3, 4}));
  EXPECT_EQ(t.use_per_lap, 3.0);
}

}  // namespace
}  // namespace wendivalo::engine
