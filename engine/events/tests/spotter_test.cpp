/*
 * Scripted scenes become game snapshots, go to the spotter one update at a time, and the calls
 * that come back are compared by exact time and kind. A test describes a scene as a function from
 * time to SpotterMoment; run evaluates it at each step, snapshot_of builds the GameSnapshot, and
 * spotter_events updates the SpotterState and returns the calls. That state carries open episodes
 * and the green clock between updates, so times must rise for one state, and a second run on it
 * continues the first. Two tests go through spotter_race_events and race_event_detector instead.
 */
#include "engine/events/spotter.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/events/event_detector.h"
#include "engine/events/event_stream.h"
#include "engine/events/tests/update_step.h"
#include "engine/features/tests/installed_switches.h"

namespace wendivalo::engine {
namespace {

using snapshot::GameSnapshot;
using snapshot::SessionKind;
using snapshot::SessionPhase;
using snapshot::SpotterSide;

// Another car placed in the player's frame: lateral > 0 left, longitudinal > 0
// ahead. The player sits at the origin heading along +z.
struct Other {
  // The tests fill these fields by position, so reordering them would silently change what the
  // rows mean. Ids must differ from 0, which snapshot_of gives the player.
  std::int32_t id = 1;
  double lateral = 0;
  double longitudinal = 0;
  double kmh = 150;
  std::array<double, 2> heading{0, 1};
  bool in_pits = false;
  snapshot::CarStatus status = snapshot::CarStatus::running;
};

// The defaults describe a moment in which calls are allowed: a race under green, 150 km/h, on
// track. A test then changes only what it is about.
struct SpotterMoment {
  std::vector<Other> others;
  SessionKind kind = SessionKind::race;
  std::int32_t session_number = 1;
  SessionPhase phase = SessionPhase::green;
  double player_kmh = 150;
  bool in_pit_lane = false;
  std::array<double, 2> heading{0, 1};
  // Empty leaves the sides to be worked out from positions. A set value decides by itself, even
  // when it says clear.
  std::optional<SpotterSide> indicator;
};

// The player's car goes in first and stands at (100, 200), so sides have to come from relative
// positions. Lateral 3 and longitudinal -10 give a car at {97, 0, 190}: left is towards smaller x.
GameSnapshot snapshot_of(const SpotterMoment& m) {
  GameSnapshot snap;
  snap.session.session_kind = m.kind;
  snap.session.session_number = m.session_number;
  snap.session.phase = m.phase;
  snap.player.emplace();
  // The speed is written here and again on the player's own car entry; the two must agree.
  snap.player->speed_kmh = m.player_kmh;
  snap.player->in_pit_lane = m.in_pit_lane;
  snap.player->side_word = m.indicator;
  snapshot::CarSnapshot me;
  me.car_id = 0;
  me.is_player = true;
  me.speed_kmh = m.player_kmh;
  me.position = {100, 0, 200};
  me.heading = m.heading;
  snap.cars.push_back(me);
  for (const Other& o : m.others) {
    snapshot::CarSnapshot car;
    car.car_id = o.id;
    car.speed_kmh = o.kmh;
    car.position = {100 - o.lateral, 0, 200 + o.longitudinal};
    car.heading = o.heading;
    car.in_pits = o.in_pits;
    car.status = o.status;
    snap.cars.push_back(car);
  }
  return snap;
}

GameSnapshot with_cars(std::vector<Other> others) {
  SpotterMoment m;
  m.others = std::move(others);
  return snapshot_of(m);
}

// The defaulted comparison is exact on the time, so a call that is one update early or late fails
// the test.
struct Call {
  double t = 0;
  std::string kind;
  bool operator==(const Call&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// Call.
void PrintTo(const Call& c, std::ostream* os) { *os << "{" << c.t << ", " << c.kind << "}"; }

// Steps the spotter from `from` to `to` inclusive; the green is taken to have
// begun long before unless the script says otherwise.
std::vector<Call> run(SpotterState& state, double from, double to,
                      const std::function<SpotterMoment(double)>& script) {
  std::vector<Call> calls;
  for (int i = 0; from + i * kDt <= to; ++i) {
    // Computed from the index rather than by adding up steps, so rounding does not build up and
    // scripts may test for an exact time such as t == 16.
    const double t = from + i * kDt;
    for (std::string_view kind : spotter_events(state, t, snapshot_of(script(t))))
      calls.push_back({t, std::string(kind)});
  }
  return calls;
}

// With the green at -100, a run starting at 8 is already 108 s into it, well past the five quiet
// seconds.
SpotterState green_long_ago() {
  SpotterState state;
  state.green_since = -100;
  return state;
}

// A call comes after one second alongside, and a clear one second after the car has left. In the
// first row the car is there from 10 up to 16, which gives 11 and 17; the shorter stays end
// without a word.
TEST(spotter, one_car_on_the_left_is_called_and_cleared_only_after_a_long_stay) {
  struct Row {
    const char* name;
    double alongside_until;  // first update without the car alongside
    double then_longitudinal;
    std::vector<Call> want;
  };
  const std::vector<Row> rows = {
      {"six seconds, then behind", 16, -10, {{11, "car_left"}, {17, "clear_left"}}},
      {"three seconds, then behind", 13, -10, {{11, "car_left"}}},
      {"five seconds, then clearly ahead", 15, 6, {{11, "car_left"}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SpotterState state = green_long_ago();
    const auto calls = run(state, 8, 25, [&](double t) {
      SpotterMoment m;
      if (t >= 10) m.others.push_back({1, 3, t < row.alongside_until ? 1 : row.then_longitudinal});
      return m;
    });
    EXPECT_EQ(calls, row.want);
    // The episode is closed in each row, whether or not a clear was spoken.
    EXPECT_FALSE(state.left.present_since);
  }
}

// Once both sides are taken, the second car gives three_wide instead of a side call, and both
// leaving together gives a single clear_all.
TEST(spotter, three_wide_and_clear_all) {
  {
    SCOPED_TRACE("a car joins on the right while the left is called");
    SpotterState state = green_long_ago();
    const auto calls = run(state, 8, 35, [](double t) {
      SpotterMoment m;
      const bool level = t < 30;
      if (t >= 10) m.others.push_back({1, 3, level ? 1.0 : -10});
      if (t >= 20) m.others.push_back({2, -3, level ? -1.0 : -10});
      return m;
    });
    EXPECT_EQ(calls, (std::vector<Call>{{11, "car_left"}, {21, "three_wide"}, {31, "clear_all"}}));
    EXPECT_FALSE(state.three_wide_called);
  }
  {
    SCOPED_TRACE("both sides at once for two seconds");
    SpotterState state = green_long_ago();
    const auto calls = run(state, 8, 20, [](double t) {
      SpotterMoment m;
      if (t >= 10) {
        // Two seconds is less than the three that earn a lone car no clear, yet clear_all still
        // follows: the long-stay condition does not hold it back after three_wide.
        const double lon = t < 12 ? 0.5 : -12;
        m.others = {{1, 2.5, lon}, {2, -2.5, lon}};
      }
      return m;
    });
    EXPECT_EQ(calls, (std::vector<Call>{{11, "three_wide"}, {13, "clear_all"}}));
  }
}

TEST(spotter, a_side_with_an_episode_holds_its_car_over_a_wider_box) {
  {
    SCOPED_TRACE("1 m across with no episode is inside the car, not alongside");
    SpotterState state = green_long_ago();
    EXPECT_TRUE(run(state, 10, 14, [](double) {
                  SpotterMoment m;
                  m.others.push_back({1, 1.0, 1});
                  return m;
                }).empty());
    EXPECT_FALSE(state.left.present_since);
  }
  {
    SCOPED_TRACE("the same 1 m keeps an open episode");
    SpotterState state = green_long_ago();
    const auto calls = run(state, 10, 20, [](double t) {
      SpotterMoment m;
      // The car moves in to 1 m at 10.5, before its call is due at 11. The call still comes on
      // time, so the move did not restart the one-second wait.
      m.others.push_back({1, t < 10.5 ? 3.0 : 1.0, 1});
      return m;
    });
    EXPECT_EQ(calls, (std::vector<Call>{{11, "car_left"}}));
    EXPECT_TRUE(state.left.present_since);
    EXPECT_TRUE(spotter_side_call_active(state));
  }
}

// The window along the car is not symmetric: 5 m behind counts and 5 m ahead does not. An unknown
// heading does not rule a car out, while an opposite one does.
TEST(spotter, which_cars_open_an_episode) {
  struct Row {
    const char* name;
    Other car;
    bool called;
  };
  const std::vector<Row> rows = {
      {"level on the right", {1, -3, 0}, true},
      {"5 m behind", {1, 3, -5.0}, true},
      {"5 m ahead", {1, 3, 5.0}, false},
      {"5.5 m across", {1, 5.5, 0}, false},
      {"much slower", {1, 3, 0, 100}, false},
      {"against the traffic", {1, 3, 0, 150, {0, -1}}, false},
      {"heading unknown", {1, 3, 0, 150, {0, 0}}, true},
      {"in the pits", {1, 3, 0, 150, {0, 1}, true}, false},
      {"retired", {1, 3, 0, 150, {0, 1}, false, snapshot::CarStatus::dnf}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SpotterState state = green_long_ago();
    const auto calls = run(state, 10, 13, [&](double) {
      SpotterMoment m;
      m.others.push_back(row.car);
      return m;
    });
    // Only the number is checked, because the rows cover both sides. The car never leaves, so no
    // clear can add to the count.
    EXPECT_EQ(calls.size(), row.called ? 1u : 0u);
  }
}

TEST(spotter, quiet_moments_drop_episodes_without_a_clear) {
  struct Row {
    const char* name;
    std::function<void(SpotterMoment&)> quiet;
  };
  const std::vector<Row> rows = {
      {"40 km/h", [](SpotterMoment& m) { m.player_kmh = 40; }},
      {"pit lane", [](SpotterMoment& m) { m.in_pit_lane = true; }},
      {"red flag", [](SpotterMoment& m) { m.phase = SessionPhase::stopped; }},
      {"no heading and no indicator",
       [](SpotterMoment& m) {
         // The indicator is empty by default, so without a heading there is nothing left to tell
         // the sides from.
         m.heading = {0, 0};
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SpotterState state = green_long_ago();
    // Called at 11, quiet at 16, then the car is gone: its clear would have
    // been due after 6 s alongside.
    const auto calls = run(state, 8, 25, [&](double t) {
      SpotterMoment m;
      if (t >= 10 && t < 16.25) m.others.push_back({1, 3, 1});
      if (t >= 16.25) m.others.push_back({1, 3, -10});
      // One quiet update is enough. The car is still alongside at 16, so it is the quiet condition
      // that ends the episode, not the car leaving.
      if (t == 16) row.quiet(m);
      return m;
    });
    EXPECT_EQ(calls, (std::vector<Call>{{11, "car_left"}}));
    EXPECT_FALSE(spotter_side_busy(state));
  }
}

// Time alongside during the silence does not count towards the call. Green at 100 is quiet until
// 105, and the car then needs its usual second, hence 106.
TEST(spotter, the_first_five_seconds_of_every_green_are_silent) {
  SpotterState state;
  auto script = [](double t) {
    SpotterMoment m;
    m.phase = t < 100 ? SessionPhase::countdown : SessionPhase::green;
    m.others.push_back({1, 3, 1});
    return m;
  };
  EXPECT_EQ(run(state, 95, 110, script), (std::vector<Call>{{106, "car_left"}}));
  // A full-course yellow keeps the green's clock; a stop restarts it.
  auto restart = [](double t) {
    SpotterMoment m;
    m.others.push_back({1, 3, 1});
    m.phase = t < 120 ? SessionPhase::full_course_yellow
                      : (t < 121 ? SessionPhase::stopped : SessionPhase::green);
    return m;
  };
  // The state still holds the called car from the first run. The run must end exactly at 121, the
  // first green update after the stop, for the next check to read the restarted clock.
  EXPECT_TRUE(run(state, 111, 121, restart).empty());
  EXPECT_EQ(*state.green_since, 121);
  // The same sum from the new green: 121 + 5 + 1 = 127.
  EXPECT_EQ(run(state, 121.25, 130, script), (std::vector<Call>{{127, "car_left"}}));
}

TEST(spotter, cars_driving_through_the_player_silence_practice_sessions) {
  // Three updates with a car inside the player's car, then a real car alongside.
  auto script = [](SessionKind kind, std::int32_t number) {
    // Captured by value because kind and number are parameters of the outer lambda and are gone by
    // the time the returned one runs.
    return [=](double t) {
      SpotterMoment m;
      m.kind = kind;
      m.session_number = number;
      if (t >= 10 && t <= 10.5) m.others.push_back({5, 0.5, 1});
      if (t >= 12) m.others.push_back({1, 3, 1});
      return m;
    };
  };
  struct Row {
    const char* name;
    SessionKind kind;
    bool switch_on;
    std::vector<Call> want;
  };
  const std::vector<Row> rows = {
      {"practice", SessionKind::practice, true, {}},
      {"practice, switch off", SessionKind::practice, false, {{13, "car_left"}}},
      {"race", SessionKind::race, true, {{13, "car_left"}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Lives until the end of the row, so the setting covers all the runs below.
    InstalledSwitches switches({{"s1.no_sides_with_ghosts", row.switch_on}});
    SpotterState state = green_long_ago();
    EXPECT_EQ(run(state, 8, 20, script(row.kind, 1)), row.want);
    if (row.kind == SessionKind::practice && row.switch_on) {
      EXPECT_EQ(state.ghost_updates, 3u);
      // No ghost appears in this run, yet the real car stays uncalled: the silence lasts for the
      // rest of the session.
      EXPECT_TRUE(run(state, 20.25, 40, script(row.kind, 1)).empty());
      // The next session starts counting again.
      EXPECT_EQ(run(state, 40.25, 45, script(row.kind, 2)),
                (std::vector<Call>{{41.25, "car_left"}}));
    }
  }
}

// A side reported by the game follows the same one-second waits as one found from positions. Both
// sides last show at 11, the first clear update is 11.25, and clear_all comes at 12.25.
TEST(spotter, the_games_own_indicator) {
  {
    SCOPED_TRACE("both sides for a second, then nothing for a second");
    SpotterState state = green_long_ago();
    const auto calls = run(state, 8, 15, [](double t) {
      SpotterMoment m;
      // Removes the geometry, so the indicator is the only source.
      m.heading = {0, 0};
      m.indicator = t >= 10 && t <= 11 ? SpotterSide::cars_both_sides : SpotterSide::clear;
      return m;
    });
    EXPECT_EQ(calls, (std::vector<Call>{{11, "three_wide"}, {12.25, "clear_all"}}));
  }
  {
    SCOPED_TRACE("the indicator wins over the geometry");
    SpotterState state = green_long_ago();
    const auto calls = run(state, 8, 25, [](double t) {
      SpotterMoment m;
      m.others.push_back({1, 3, 1});  // on the left by position
      m.indicator = t >= 10 && t < 16 ? SpotterSide::two_cars_right : SpotterSide::clear;
      return m;
    });
    // The car 3 m to the left is never called, not even while the indicator says clear.
    EXPECT_EQ(calls, (std::vector<Call>{{11, "car_right"}, {17, "clear_right"}}));
  }
}

// Busy covers more than an active call: it is also true for a car about to arrive and for one
// still waiting out its second. At 20 km/h, about 5.6 m/s, the first car would draw level in some
// 1.4 s.
TEST(spotter, busy_while_a_car_closes_in_or_waits_for_its_call) {
  SpotterState state = green_long_ago();
  // 8 m behind on the left and 20 km/h faster: about to come alongside.
  spotter_events(state, 10, with_cars({{1, 3, -8, 170}}));
  EXPECT_TRUE(spotter_side_busy(state));
  EXPECT_FALSE(spotter_side_call_active(state));
  // Far behind and no faster: nothing coming.
  spotter_events(state, 10.25, with_cars({{1, 3, -20, 150}}));
  EXPECT_FALSE(spotter_side_busy(state));
  // Alongside, its call not yet due.
  spotter_events(state, 11, with_cars({{1, 3, 0}}));
  EXPECT_TRUE(spotter_side_busy(state));
  EXPECT_FALSE(spotter_side_call_active(state));
  spotter_events(state, 12, with_cars({{1, 3, 0}}));
  EXPECT_TRUE(spotter_side_call_active(state));
  EXPECT_TRUE(spotter_side_busy(state));
}

TEST(spotter, without_a_player_car_nothing_changes) {
  SpotterState state = green_long_ago();
  spotter_events(state, 10, with_cars({{1, 3, 0}}));
  const SpotterState before = state;
  GameSnapshot snap = with_cars({{1, 3, 0}});
  // The front entry is the player's car because snapshot_of adds it first. The snapshot's player
  // block stays filled, so only the car is missing.
  snap.cars.front().is_player = false;
  // The car was alongside at 10, so its call would be due by 12; silence here comes from the
  // missing player.
  EXPECT_TRUE(spotter_events(state, 12, snap).empty());
  EXPECT_EQ(state, before);
}

// Five updates run from 10 to 11 and share one list, so an event before the due time would show up
// beside the expected one.
TEST(spotter_race_events, pushes_urgent_calls_with_words_and_clips) {
  SpotterState state = green_long_ago();
  std::vector<RaceEvent> events;
  for (int i = 0; i <= 4; ++i)
    spotter_race_events(state, 10 + i * kDt, with_cars({{1, -3, 0}}), true, events);
  EXPECT_EQ(events, (std::vector<RaceEvent>{
                        {11, "car_right", Priority::urgent, "Carro na direita.", "car_right"}}));
}

// No clear call may end an episode that got no side call, whatever the cars do.
TEST(spotter, random_fields_never_clear_a_side_that_was_not_called) {
  // The fixed seed makes a failure repeatable. The distribution's output may differ between
  // standard libraries, so the scenarios may too.
  std::mt19937 rng(20261218);
  std::uniform_real_distribution<double> unit(0, 1);
  int clears = 0;
  for (int scenario = 0; scenario < 40; ++scenario) {
    struct Drift {
      double lateral, longitudinal, lateral_rate, closing_kmh;
    };
    std::vector<Drift> cars;
    const int n = 1 + static_cast<int>(unit(rng) * 5);
    for (int i = 0; i < n; ++i) {
      // A braced list is evaluated left to right, which keeps the order of the draws fixed.
      cars.push_back({-6 + 12 * unit(rng), -30 + 60 * unit(rng), -0.6 + 1.2 * unit(rng),
                      -30 + 60 * unit(rng)});
    }
    SpotterState state = green_long_ago();
    for (int step = 0; step < 400; ++step) {
      const double t = step * kDt;
      SpotterMoment m;
      // Now and then a speed low enough to be a quiet moment, so episodes are also dropped in the
      // middle of a scenario.
      if (unit(rng) < 0.01) m.player_kmh = 30;
      if (unit(rng) < 0.05) m.indicator = static_cast<SpotterSide>(unit(rng) * 6);
      for (std::size_t i = 0; i < cars.size(); ++i) {
        Drift& c = cars[i];
        // Converts km/h to metres for one step: closing at 18 km/h is 5 m/s, or 1.25 m in a
        // quarter of a second.
        c.longitudinal += c.closing_kmh / 3.6 * kDt;
        c.lateral += c.lateral_rate * kDt;
        if (std::abs(c.lateral) > 7) c.lateral_rate = -c.lateral_rate;
        if (std::abs(c.longitudinal) > 40) c.closing_kmh = -c.closing_kmh;
        if (unit(rng) < 0.02) c.closing_kmh = -30 + 60 * unit(rng);
        m.others.push_back(
            {static_cast<std::int32_t>(i + 1), c.lateral, c.longitudinal, 150 + c.closing_kmh});
      }
      // Copied before the update, since the checks need the called flags as they stood when the
      // clear was decided.
      const SpotterState before = state;
      for (std::string_view kind : spotter_events(state, t, snapshot_of(m))) {
        SCOPED_TRACE(::testing::Message() << "scenario " << scenario << " t " << t);
        // Reads as an implication: if this is clear_left, the left had been called. For clear_all
        // one called side is enough.
        EXPECT_TRUE(kind != "clear_left" || before.left.called);
        EXPECT_TRUE(kind != "clear_right" || before.right.called);
        EXPECT_TRUE(kind != "clear_all" || before.left.called || before.right.called);
        if (kind.starts_with("clear")) ++clears;
      }
    }
  }
  // Without this the checks above could pass simply because no clear was ever produced.
  EXPECT_GT(clears, 0);  // the scenarios do reach the clears
}

// F1 25 reads "green" on the grid before the start lights come on; the quiet
// first seconds belong to the start, so they run from the lights going out.
TEST(spotter, a_standing_start_is_quiet_for_five_seconds_after_the_lights) {
  EventDetector detector = events_detector_new(false);
  std::vector<Call> calls;
  for (int i = 0; i * kDt <= 20; ++i) {
    const double t = i * kDt;
    SpotterMoment m;
    const bool lights = t >= 3 && t < 8;
    m.phase = lights ? SessionPhase::countdown : SessionPhase::green;
    m.player_kmh = t < 8 ? 0 : 150;
    // A car on the right, a little behind, all the way from the grid.
    m.others.push_back({1, -3, -1, m.player_kmh});
    GameSnapshot snap = snapshot_of(m);
    snap.sim = snapshot::Sim::f1;
    snap.session.start_hold = lights;
    snap.session.track_name = "Melbourne";
    snap.session.in_realtime = true;
    for (const RaceEvent& e : race_event_detector(detector, t, snap))
      if (e.kind.starts_with("car_")) calls.push_back({t, e.kind});
  }
  EXPECT_EQ(calls, (std::vector<Call>{{14, "car_right"}}));
}

}  // namespace
}  // namespace wendivalo::engine
