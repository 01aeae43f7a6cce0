/*
 * Checks how crash_cause finds the reason for a spin from the seconds before it: a lift at speed,
 * then a gentle brake with the wheel turned, near a known corner. Script describes a drive and
 * CrashRun turns it into snapshots, feeding them one step at a time into a CrashWatch that carries
 * the trace, the spin and the cause from step to step. Because the watch keeps this history, the
 * steps have to run in order. The last tests cover two lookups on their own: the nearest car ahead
 * and the corner at a lap distance.
 */
#include "engine/digest/crash_cause.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/digest/tests/scene_track.h"
#include "snapshot/testing/scenario_builder.h"

namespace wendivalo::engine {
namespace {

using snapshot::CarSnapshot;
using snapshot::CarStatus;
using snapshot::GameSnapshot;
using snapshot::Sim;
using snapshot::testing::ScenarioBuilder;

// A drive at 10 steps a second (step k at t = k / 10) from t = 5: full
// throttle, a lift, the brake with the wheel turned, and a spin (the heading
// turned 120 degrees) at a measured corner. The player's lap distance runs
// 50 m a step second from 1000 m, so the last straight sample (t = 11.4 for a
// spin at 11.5) lies at 1320 m.
struct Script {
  int lift_k = 100;
  int brake_k = 109;
  double brake = 0.3;
  double steering = 0.2;
  int spin_k = 115;
  double speed = 180;
  double throttle_before_lift = 1;
  std::optional<int> hit_k;
  bool flat_at_spin = false;
  // The driver within 30 m ahead at step k, if any.
  std::function<const char*(int)> ahead = [](int) -> const char* { return nullptr; };
};

double lap_distance_at(int k) { return 1000 + 5.0 * (k - 50); }

class CrashRun {
 public:
  explicit CrashRun(Script script) : script_(std::move(script)), race_(Sim::lmu) {
    race_.track("Testring", kLapM);
    race_.add_player("Me", {100.0});
    race_.add_car("Kim", {100.0});
    race_.add_car("Lou", {100.0});
    // The book points at a member of this object, so a later corner_end() changes the corner the
    // book sees. A copy of a CrashRun would still point into the original.
    book_.corners.push_back(&corner_);
  }

  // The measured corner: "Turn Ten", 1200 m to `end_m`.
  void corner_end(double end_m) { corner_.at = GuideCornerSpan{1200, end_m}; }

  GameSnapshot frame(int k) {
    // Each call moves the builder on by 0.1 s, whatever k is. Frames therefore have to be asked
    // for once each and in order, or the positions no longer fit the times.
    GameSnapshot snap = race_.step(0.1).snapshot;
    const Script& s = script_;
    CarSnapshot* me = nullptr;
    for (CarSnapshot& car : snap.cars) {
      if (car.is_player) me = &car;
    }
    // Only the lap distance follows the script. The position still comes from the builder, and the
    // direction of travel is measured from that.
    me->lap_distance_m = lap_distance_at(k);
    // Only the heading turns, while the position goes on along the path. The 120 degrees between
    // the two are the slip that counts as a spin.
    if (k >= s.spin_k) {
      const double a = 120 * std::acos(-1.0) / 180;
      const double hx = me->heading[0];
      const double hz = me->heading[1];
      me->heading = {hx * std::cos(a) - hz * std::sin(a), hx * std::sin(a) + hz * std::cos(a)};
    }
    const char* ahead = s.ahead(k);
    double spread = 200;
    for (CarSnapshot& car : snap.cars) {
      if (car.is_player) continue;
      // 20 m is inside the 30 m that count as ahead; all other cars are put 200 m or more away, so
      // they cannot be picked.
      const bool close = ahead && car.driver == ahead;
      car.lap_distance_m = me->lap_distance_m + (close ? 20 : spread);
      spread += 100;
    }
    auto& p = *snap.player;
    p.speed_kmh = s.speed;
    p.throttle = k < s.lift_k ? s.throttle_before_lift : 0;
    p.brake = k >= s.brake_k ? s.brake : 0;
    p.steering = k >= s.brake_k ? s.steering : 0;
    // A new hit shows as a change of this value. 12 is there from the first frame, so it does not
    // count as new, and it turns to 99 at hit_k.
    p.last_impact_time_s = s.hit_k && k >= *s.hit_k ? 99 : 12;
    p.wheels[2].flat = s.flat_at_spin && k >= s.spin_k;
    return snap;
  }

  // Steps from..to inclusive; `tweak` may change a frame before it is used.
  void run(int from, int to, const std::function<void(int, GameSnapshot&, bool&)>& tweak = {}) {
    for (int k = from; k <= to; ++k) {
      GameSnapshot snap = frame(k);
      // Set again for each step, so a tweak that clears it affects that step only.
      bool active = true;
      if (tweak) tweak(k, snap, active);
      crash_cause(watch, k / 10.0, snap, active, book_);
    }
  }

  // Kept between calls of run(), so a test can check it, go on with later steps or hand it to
  // another run.
  CrashWatch watch;

 private:
  Script script_;
  ScenarioBuilder race_;
  GuideCorner corner_{GuideCornerSpan{1200, 1300}, "Turn Ten", "10", "medium", true, false};
  CornerBook book_;
};

TEST(CrashCauseTest, FindsTheCauseOnlyForTheWholePattern) {
  struct Case {
    const char* what;
    Script script;
    double corner_end = 1300;
    bool cause = false;
  };
  auto with = [](auto change) {
    Script s;
    change(s);
    return s;
  };
  // The default script has the whole pattern and the other rows change one part of it. Steering
  // counts by its size, so -0.2 passes and -0.05 does not. The hit at step 79 is at 7.9 s, 3.5 s
  // before the sample at 11.4 s, and is old enough to be ignored.
  const Case cases[] = {
      {"lift, brake 0.9 s later with the wheel turned", Script{}, 1300, true},
      {"brake 0.6 s after the lift", with([](Script& s) { s.brake_k = 106; }), 1300, false},
      {"brake stamped to 0.8", with([](Script& s) { s.brake = 0.8; }), 1300, false},
      {"lift at 95 km/h", with([](Script& s) { s.speed = 95; }), 1300, false},
      {"wheel nearly straight", with([](Script& s) { s.steering = -0.05; }), 1300, false},
      {"wheel turned left", with([](Script& s) { s.steering = -0.2; }), 1300, true},
      {"throttle not open before the lift", with([](Script& s) { s.throttle_before_lift = 0.4; }),
       1300, false},
      {"never braked", with([](Script& s) { s.brake_k = 200; }), 1300, false},
      {"new hit at 11.0", with([](Script& s) { s.hit_k = 110; }), 1300, false},
      {"hit 3.5 s before the last straight sample", with([](Script& s) { s.hit_k = 79; }), 1300,
       true},
      {"flat tyre at the spin", with([](Script& s) { s.flat_at_spin = true; }), 1300, false},
      {"40 m after the corner's end", Script{}, 1280, true},
      {"70 m after the corner's end", Script{}, 1250, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CrashRun run(c.script);
    run.corner_end(c.corner_end);
    run.run(50, 115);
    // The spin is noticed in every row; only the verdict on its cause differs.
    EXPECT_TRUE(run.watch.spinning);
    EXPECT_EQ(run.watch.cause_ready, c.cause);
    if (c.cause) {
      EXPECT_EQ(run.watch.cause.corner_name, "Turn Ten");
      EXPECT_DOUBLE_EQ(run.watch.cause.spin_t, 11.5);
      EXPECT_FALSE(run.watch.cause.car_followed);
    }
  }
}

// The brake comes at 11.0, so the lift holds ten samples (10.0 to 10.9).
TEST(CrashCauseTest, CarFollowedIsAheadOnAtLeastHalfTheLift) {
  struct Case {
    const char* what;
    std::function<const char*(int)> ahead;
    std::optional<std::string> followed;
  };
  // Five of the ten samples are enough. On a tie the name first seen later wins: in the
  // alternating row Kim is seen at step 100 and Lou at 101, so it is Lou. Samples before the lift
  // or from the brake on do not count.
  const Case cases[] = {
      {"Kim on 6 of 10", [](int k) { return k >= 100 && k < 106 ? "Kim" : nullptr; }, "Kim"},
      {"Kim on 4 of 10", [](int k) { return k >= 100 && k < 104 ? "Kim" : nullptr; }, std::nullopt},
      {"Kim on 4, Lou on 6 after", [](int k) -> const char* { return k < 104 ? "Kim" : "Lou"; },
       "Lou"},
      {"5 each: the name first seen last",
       [](int k) -> const char* { return k < 105 ? "Kim" : "Lou"; }, "Lou"},
      {"Kim alternating with Lou, 5 each, Kim first",
       [](int k) -> const char* { return k % 2 == 0 ? "Kim" : "Lou"; }, "Lou"},
      {"Kim only before the lift and from the brake on",
       [](int k) { return k < 100 || k >= 110 ? "Kim" : nullptr; }, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Script s;
    s.brake_k = 110;
    s.ahead = c.ahead;
    CrashRun run(s);
    run.run(50, 115);
    ASSERT_TRUE(run.watch.cause_ready);
    EXPECT_EQ(run.watch.cause.car_followed, c.followed);
  }
}

TEST(CrashCauseTest, OneSearchPerSpinWhileTheCarSlidesOrCrawls) {
  Script s;
  s.hit_k = 117;  // a hit in the slide must not reopen the verdict
  CrashRun run(s);
  run.run(50, 115);
  ASSERT_TRUE(run.watch.cause_ready);
  run.run(116, 120);  // still at 120 degrees
  EXPECT_TRUE(run.watch.spinning);
  EXPECT_TRUE(run.watch.cause_ready);
  // The time is still that of the first turned sample, so the later steps did not start a new
  // search.
  EXPECT_DOUBLE_EQ(run.watch.cause.spin_t, 11.5);

  // Pointing straight again at 20 km/h: the spin goes on; at 50 km/h it ends.
  CrashRun later(Script{});
  later.run(50, 115);
  auto straight_at = [](double speed) {
    return [speed](int, GameSnapshot& snap, bool&) {
      snap.player->speed_kmh = speed;
      for (CarSnapshot& car : snap.cars) {
        if (!car.is_player) continue;
        // Along the path again: the builder's own heading.
        const double a = std::atan2(car.position[2], car.position[0]);
        // The path is a circle round the origin and this is its tangent: at angle 0 the car is on
        // the x axis and points along z. It replaces the turned heading that frame() has set.
        car.heading = {-std::sin(a), std::cos(a)};
      }
    };
  };
  // Pointing straight is not enough to end a spin; the car also has to be moving well, as the step
  // at 50 km/h shows.
  later.run(116, 118, straight_at(20));
  EXPECT_TRUE(later.watch.spinning);
  later.run(119, 119, straight_at(50));
  EXPECT_FALSE(later.watch.spinning);
}

TEST(CrashCauseTest, StandingCarMeasuresNoSlip) {
  CrashRun run(Script{});
  // Slip compares the heading with the movement between two positions. With the position fixed
  // there is no direction to compare, so even the turned heading from step 115 on starts no spin.
  run.run(50, 120, [](int, GameSnapshot& snap, bool&) { snap.player->position = {100, 0, 100}; });
  EXPECT_FALSE(run.watch.spinning);
  // Without this the loop below would pass on an empty trace.
  ASSERT_GT(run.watch.trace.size(), 0u);
  for (std::size_t i = 0; i < run.watch.trace.size(); ++i) {
    EXPECT_FALSE(run.watch.trace[i].slip_deg);
  }
}

TEST(CrashCauseTest, InactiveStepEmptiesTheTraceButKeepsTheCause) {
  CrashRun run(Script{});
  run.run(50, 115);
  ASSERT_TRUE(run.watch.cause_ready);
  // The step is still passed as active here; leaving the realtime session is enough to reset the
  // trace.
  run.run(116, 116, [](int, GameSnapshot& snap, bool&) { snap.session.in_realtime = false; });
  EXPECT_EQ(run.watch.trace.size(), 0u);
  EXPECT_FALSE(run.watch.spinning);
  EXPECT_FALSE(run.watch.last_position);
  EXPECT_TRUE(run.watch.cause_ready);
  EXPECT_EQ(run.watch.cause.corner_name, "Turn Ten");

  // Not active just before a spin: the spin at 11.6 has no straight sample.
  Script s;
  s.spin_k = 116;
  CrashRun cut(s);
  // Step 114 empties the trace, so only the sample of step 115 lies before the spin, and it has no
  // earlier position to measure slip from. The lift and the brake are gone as well.
  cut.run(50, 116, [](int k, GameSnapshot&, bool& active) { active = k != 114; });
  EXPECT_TRUE(cut.watch.spinning);
  EXPECT_FALSE(cut.watch.cause_ready);
}

TEST(CrashCauseTest, FlatTyreKeepsTheEarlierCauseButNotReady) {
  CrashRun run(Script{});
  run.run(50, 115);
  ASSERT_TRUE(run.watch.cause_ready);

  // The same pattern again 20 s later, now with a flat at the spin.
  Script again;
  again.lift_k = 300;
  again.brake_k = 309;
  again.spin_k = 315;
  again.flat_at_spin = true;
  CrashRun second(again);
  // Carries the earlier cause over into a run with another script.
  second.watch = run.watch;
  second.run(116, 315, [](int k, GameSnapshot& snap, bool&) {
    for (CarSnapshot& car : snap.cars) {
      // Puts the car at the same corner again: step 314 gets the distance of step 114, 1320 m.
      // Without this it would be at 2320 m, far past Turn Ten.
      if (car.is_player) car.lap_distance_m = lap_distance_at(k - 200);
    }
  });
  EXPECT_TRUE(second.watch.spinning);
  // The flag says whether the newest spin has a cause. The stored cause may be from an earlier
  // spin, so read it only together with the flag.
  EXPECT_FALSE(second.watch.cause_ready);
  EXPECT_DOUBLE_EQ(second.watch.cause.spin_t, 11.5);
}

TEST(CrashCauseTest, NothingWithoutThePlayersCar) {
  CrashRun run(Script{});
  run.run(50, 60);
  const std::size_t samples = run.watch.trace.size();
  run.run(61, 65, [](int, GameSnapshot& snap, bool& active) {
    // The tweak runs after frame() has filled in the player part, which it dereferences.
    snap.player.reset();
    active = false;  // not even the reset runs
  });
  EXPECT_EQ(run.watch.trace.size(), samples);
}

TEST(CrashCauseTest, TraceKeepsEightSeconds) {
  CrashRun run(Script{});
  run.run(50, 140);
  EXPECT_DOUBLE_EQ(run.watch.trace.front().t, 6.0);  // exactly 8 s old stays
  EXPECT_DOUBLE_EQ(run.watch.trace.back().t, 14.0);
}

TEST(NearestCarAheadTest, PicksTheNearestRunningCarWithin30m) {
  auto car = [](const char* driver, double at, bool player = false) {
    CarSnapshot c;
    c.driver = driver;
    c.lap_distance_m = at;
    c.is_player = player;
    return c;
  };
  struct Case {
    const char* what;
    std::vector<CarSnapshot> others;
    std::optional<std::string> driver;
    double distance = 0;
  };
  // At 10 m and 5 m both cars would be picked if their state did not rule them out.
  CarSnapshot pitting = car("Pit", 1010);
  pitting.in_pits = true;
  CarSnapshot finished = car("Fin", 1005);
  finished.status = CarStatus::finished;
  const Case cases[] = {
      {"nearest of two", {car("Far", 1025), car("Near", 1010)}, "Near", 10},
      {"30 m is too far", {car("Edge", 1030)}, std::nullopt},
      {"behind does not count", {car("Back", 995)}, std::nullopt},
      {"alongside counts as 0 m", {car("Side", 1000)}, "Side", 0},
      {"in the pits or finished", {pitting, finished}, std::nullopt},
      {"another player mark", {car("Me too", 1010, true)}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<CarSnapshot> cars = c.others;
    cars.push_back(car("Me", 1000, true));
    // The car passed in is itself part of the list, and its player mark keeps it from being found
    // as its own neighbour at 0 m.
    const auto ahead = nearest_car_ahead(cars, cars.back(), kLapM);
    ASSERT_EQ(ahead.has_value(), c.driver.has_value());
    if (ahead) {
      EXPECT_EQ(ahead->driver, *c.driver);
      EXPECT_DOUBLE_EQ(ahead->distance_m, c.distance);
    }
  }
  // Across the line.
  std::vector<CarSnapshot> cars{car("Me", 4990, true), car("Over", 12)};
  // The distance wraps at the line: 5000 + 12 - 4990 = 22 m.
  const auto ahead = nearest_car_ahead(cars, cars[0], kLapM);
  ASSERT_TRUE(ahead);
  EXPECT_DOUBLE_EQ(ahead->distance_m, 22);
}

TEST(CornerAtDistanceTest, From30mBeforeTo60mAfter) {
  std::vector<GuideCorner> corners{
      {GuideCornerSpan{4950, 40}, "Over the line", "1", "fast", true, false},
      {GuideCornerSpan{1000, 1100}, "First", "2", "slow", true, false},
      {GuideCornerSpan{1050, 1200}, "Second", "3", "slow", true, false},
      {std::nullopt, "Nowhere", "4", "slow", true, false},
  };
  CornerBook book;
  // The pointers stay valid because the vector above is complete and no longer grows.
  for (const GuideCorner& c : corners) book.corners.push_back(&c);
  struct Case {
    double at;
    const char* name;
  };
  // Both ends count: First runs from 1000 - 30 = 970 to 1100 + 60 = 1160. From 1020 on Second
  // matches too, but the corner listed earlier wins until its reach ends. The corner over the line
  // reaches from 4920 through 0 to 40 + 60 = 100, and the one without a span is never found.
  const Case cases[] = {
      {969, nullptr},   {970, "First"},         {1150, "First"}, {1160, "First"},
      {1161, "Second"}, {1260, "Second"},       {1261, nullptr}, {4920, "Over the line"},
      {4919, nullptr},  {100, "Over the line"}, {101, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at);
    const GuideCorner* found = corner_at_distance(book, c.at, kLapM);
    if (!c.name) {
      EXPECT_EQ(found, nullptr);
    } else {
      ASSERT_NE(found, nullptr);
      EXPECT_EQ(found->name, c.name);
    }
  }
}

}  // namespace
}  // namespace wendivalo::engine
