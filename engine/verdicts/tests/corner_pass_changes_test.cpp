/*
 * Compares two corner passes through corner_pass_changes and checks the signed difference and
 * changed flag it gives for each reading. One test moves a single reading around its threshold,
 * the other takes readings away. A positive delta means the second pass was later or slower, so
 * speeds are subtracted the other way round from distances and times.
 */
#include "engine/verdicts/corner_pass_changes.h"

#include <gtest/gtest.h>

namespace wendivalo::engine {
namespace {

// Values index the returned array, so their order must match it; time must stay last because the
// loop below ends there.
enum Reading { brake, min_speed, throttle, exit_speed, time };

TEST(corner_pass_changes, compares_each_reading_by_the_size_of_its_difference) {
  const CornerPass a{"T1", 4.0, 120, 95, 200, 180, false};
  struct Row {
    std::string_view what;
    CornerPass b;
    Reading reading;
    PassChange want;
  };
  // Changes one field of a copy, so every other reading stays equal and must come back unchanged.
  auto with = [&](auto field, double value) {
    CornerPass b = a;
    b.*field = value;
    return b;
  };
  // Rows sit on or just under a limit, which itself counts as changed: 15 m of throttle does, 14 m
  // does not. In doubles 4.1 - 4.0 falls slightly below 0.1, yet that row must still count.
  const Row rows[] = {
      {"brake 9 m later", with(&CornerPass::brake_m, 129), brake, {false, 9}},
      {"brake 12 m later", with(&CornerPass::brake_m, 132), brake, {true, 12}},
      {"brake 12 m earlier", with(&CornerPass::brake_m, 108), brake, {true, -12}},
      {"3 km/h less at the apex", with(&CornerPass::min_kmh, 92), min_speed, {true, 3}},
      {"3 km/h more at the apex", with(&CornerPass::min_kmh, 98), min_speed, {true, -3}},
      {"2.5 km/h less at the apex", with(&CornerPass::min_kmh, 92.5), min_speed, {false, 2.5}},
      {"throttle 15 m later", with(&CornerPass::throttle_m, 215), throttle, {true, 15}},
      {"throttle 14 m earlier", with(&CornerPass::throttle_m, 186), throttle, {false, -14}},
      {"4 km/h more onto the straight", with(&CornerPass::exit_kmh, 184), exit_speed, {true, -4}},
      {"3.9 km/h less onto the straight", with(&CornerPass::exit_kmh, 176.1), exit_speed,
       {false, 3.9}},
      {"a tenth slower", with(&CornerPass::s, 4.1), time, {true, 0.1}},
      {"a tenth quicker", with(&CornerPass::s, 3.9), time, {true, -0.1}},
      {"under a tenth", with(&CornerPass::s, 4.09), time, {false, 0.09}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const std::array<PassChange, 5> got = corner_pass_changes(a, row.b);
    EXPECT_EQ(got[row.reading].changed, row.want.changed);
    EXPECT_NEAR(got[row.reading].delta, row.want.delta, 1e-9);
    for (int other = brake; other <= time; ++other) {
      if (other != row.reading) {
        EXPECT_FALSE(got[other].changed) << other;
      }
    }
  }
}

TEST(corner_pass_changes, never_marks_a_reading_one_pass_lacks) {
  const CornerPass full{"T1", 4.0, 120, 95, 200, 180, false};
  const CornerPass bare{"T1", {}, {}, {}, {}, {}, false};
  // Far from full in every reading, so only a missing value can keep a change unmarked.
  const CornerPass far{"T1", 9.0, 300, 40, 400, 60, false};
  for (const auto& [a, b] : {std::pair{bare, far}, std::pair{far, bare}, std::pair{full, bare}}) {
    for (const PassChange& change : corner_pass_changes(a, b)) EXPECT_FALSE(change.changed);
  }
  // One missing reading must not silence the rest: braking at 300 against 120 still counts.
  CornerPass no_exit = far;
  no_exit.exit_kmh.reset();
  const std::array<PassChange, 5> got = corner_pass_changes(full, no_exit);
  EXPECT_FALSE(got[exit_speed].changed);
  EXPECT_TRUE(got[brake].changed);
}

}  // namespace
}  // namespace wendivalo::engine
