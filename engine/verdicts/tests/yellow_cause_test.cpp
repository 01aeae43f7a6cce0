/*
 * Checks when a car counts as slow enough to explain a yellow, starting from a base context that
 * accepts it and changing that context step by step. The profile median supplies the usual speed
 * at a spot. Contexts borrow the profile and the maps by pointer, so those locals have to outlive
 * them.
 */
#include "engine/verdicts/yellow_cause.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/features/tests/installed_switches.h"

namespace wendivalo::engine {
namespace {

TEST(speed_profile_median, is_the_centre_of_the_bin_that_reaches_half) {
  SpeedProfile profile;
  EXPECT_EQ(speed_profile_median(profile, 0), std::nullopt);
  profile.segments[3][11] = 19;
  EXPECT_EQ(speed_profile_median(profile, 3), std::nullopt);  // under 20 samples
  profile.segments[3][2] = 19;
  // Bins are 10 km/h wide, so bin 2 reads as 25. The 2 samples added next raise the total to 40;
  // bin 2 then holds 19 of the 20 needed, and bin 11 gives 115.
  EXPECT_EQ(speed_profile_median(profile, 3), 25.0);  // 19 of 38 reaches half
  profile.segments[3][39] = 2;
  EXPECT_EQ(speed_profile_median(profile, 3), 115.0);
  profile.segments[199][39] = 20;
  EXPECT_EQ(speed_profile_median(profile, 199), 395.0);
  EXPECT_EQ(speed_profile_median(profile, 200), std::nullopt);
}

// car_id 7 is the key used in the pit_left and slow_since maps. 2505 m falls in slot 100 because
// 5000 m over 200 slots makes 25 m each.
snapshot::CarSnapshot slow_car(double kmh) {
  snapshot::CarSnapshot car;
  car.car_id = 7;
  car.sector = 2;
  car.speed_kmh = kmh;
  car.lap_distance_m = 2505;  // slot 100 of a 5000 m lap
  return car;
}

TEST(events_yellow_not_pit_exit, finds_a_slow_car_in_the_sector) {
  SpeedProfile profile;
  profile.segments[100][11] = 30;  // usual speed 115 km/h: slow below 57.5
  const std::unordered_map<std::int32_t, double> pit_left{{7, 91.0}};
  const std::unordered_map<std::int32_t, double> slow_since{{7, 99.5}};
  const YellowCauseContext base{2, 5000, nullptr, nullptr, 100.0, false, nullptr};

  EXPECT_TRUE(events_yellow_not_pit_exit(base, slow_car(79)));
  EXPECT_FALSE(events_yellow_not_pit_exit(base, slow_car(80)));
  EXPECT_FALSE(events_yellow_not_pit_exit(base, slow_car(std::nan(""))));
  snapshot::CarSnapshot car = slow_car(10);
  // The unary plus turns each lambda into a plain function pointer; without it the list would hold
  // four different types and auto could not deduce one.
  for (auto edit : {+[](snapshot::CarSnapshot& c) { c.is_player = true; },
                    +[](snapshot::CarSnapshot& c) { c.in_pits = true; },
                    +[](snapshot::CarSnapshot& c) { c.in_garage = true; },
                    +[](snapshot::CarSnapshot& c) { c.sector = 3; }}) {
    snapshot::CarSnapshot other = car;
    edit(other);
    EXPECT_FALSE(events_yellow_not_pit_exit(base, other));
  }

  YellowCauseContext with_profile = base;
  with_profile.profile = &profile;
  // 60 is under the flat limit of 80 but not under half the usual 115.
  EXPECT_FALSE(events_yellow_not_pit_exit(with_profile, slow_car(60)));
  EXPECT_TRUE(events_yellow_not_pit_exit(with_profile, slow_car(50)));
  snapshot::CarSnapshot unlearned = slow_car(60);
  unlearned.lap_distance_m = 10;  // slot 0 holds no samples: no spot test
  EXPECT_TRUE(events_yellow_not_pit_exit(with_profile, unlearned));
  with_profile.lap_length_m = 0;  // no lap length places no slot
  EXPECT_TRUE(events_yellow_not_pit_exit(with_profile, slow_car(60)));
  snapshot::CarSnapshot wrapped = slow_car(60);
  wrapped.lap_distance_m = -2495;  // the same spot, one lap back
  with_profile.lap_length_m = 5000;
  EXPECT_FALSE(events_yellow_not_pit_exit(with_profile, wrapped));

  YellowCauseContext merging = base;
  merging.pit_left_at = &pit_left;  // left 9 s ago
  EXPECT_FALSE(events_yellow_not_pit_exit(merging, slow_car(79)));
  {
    InstalledSwitches off{{"s1.yellow_not_pit_exit", false}};
    EXPECT_TRUE(events_yellow_not_pit_exit(merging, slow_car(79)));
  }
  // Now 10 s after leaving at 91, which no longer excuses the car.
  merging.now_s = 101;
  EXPECT_TRUE(events_yellow_not_pit_exit(merging, slow_car(79)));

  YellowCauseContext settled = base;
  settled.settled = true;
  EXPECT_FALSE(events_yellow_not_pit_exit(settled, slow_car(30)));  // never seen slow
  settled.slow_since = &slow_since;  // slow for 0.5 s
  EXPECT_FALSE(events_yellow_not_pit_exit(settled, slow_car(30)));
  // A full second since 99.5, and that is enough.
  settled.now_s = 100.5;
  EXPECT_TRUE(events_yellow_not_pit_exit(settled, slow_car(30)));
}

}  // namespace
}  // namespace wendivalo::engine
