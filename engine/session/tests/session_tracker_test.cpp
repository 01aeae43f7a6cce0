#include "engine/session/session_tracker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/session/session_identity.h"
#include "snapshot/testing/scenario_builder.h"

namespace wendivalo::engine {
namespace {

using snapshot::GameEvent;
using snapshot::GameSnapshot;
using snapshot::SessionKind;
using snapshot::SessionPhase;
using snapshot::Sim;
using snapshot::testing::ScenarioBuilder;
using snapshot::testing::ScenarioFrame;
using Kind = SessionChangeKind;

// Steps of binary fractions keep the clocks exact, so sample spacing is too.
constexpr double kStep = 0.125;

// The collector's loop: identity check (when on), then the tracker, keeping
// what the tracker hands back.
struct Collector {
  explicit Collector(Sim sim, double start_unix = 1'700'000'000.0) : game(sim, start_unix) {}

  TrackerStep feed(const ScenarioFrame& f, std::span<const RaceEvent> events = {}) {
    std::optional<SessionChange> change;
    if (identity_on) change = session_identity_check(identity, f.t, f.snapshot);
    TrackerStep s = session_tracker_step(tracker, f.t, f.snapshot, events, change);
    for (const ClosedSession& c : s.closed) closed.push_back(c);
    saves += s.save_open ? 1 : 0;
    return s;
  }
  TrackerStep step(double dt = kStep, std::span<const RaceEvent> events = {}) {
    return feed(game.step(dt), events);
  }
  void run(double seconds, double dt = kStep) {
    for (const ScenarioFrame& f : game.run(seconds, dt)) feed(f);
  }
  const SessionRecord& open() const { return tracker.open->record; }
  const Attempt& attempt() const { return tracker.open->record.attempts.back(); }
  const SampleRows& samples() const { return tracker.open->samples.back(); }

  ScenarioBuilder game;
  bool identity_on = true;
  std::optional<SessionIdentity> identity;
  SessionTracker tracker;
  std::vector<ClosedSession> closed;
  int saves = 0;
};

RaceEvent event(std::string kind) {
  return RaceEvent{0, std::move(kind), Priority::info, "say", std::nullopt};
}

TEST(session_tracker_step, opens_a_session_on_the_first_snapshot_in_the_car) {
  Collector c(Sim::lmu, 500.4);
  c.game.add_player("Me", {100.0}, "LMP2");
  c.game.add_car("Kim", {101.0}, "LMP2");
  c.game.add_car("Bo", {110.0}, "GT3");
  const TrackerStep s = c.feed(c.game.frame());
  EXPECT_TRUE(s.save_open);
  EXPECT_TRUE(s.closed.empty());
  ASSERT_TRUE(c.tracker.open);
  const SessionRecord& r = c.open();
  EXPECT_EQ(r.id, "500-practice1");
  EXPECT_EQ(r.sim, "lmu");
  EXPECT_EQ(r.kind, "practice");
  EXPECT_EQ(r.number, 1);
  EXPECT_EQ(r.track, "Monza");
  EXPECT_EQ(r.vehicle, "Me #1");
  EXPECT_EQ(r.model, "LMP2");
  EXPECT_EQ(r.class_, "LMP2");
  EXPECT_EQ(r.driver, "Me");
  EXPECT_EQ(r.started_unix, 500.4);
  EXPECT_EQ(r.status, SessionStatus::in_progress);
  EXPECT_FALSE(r.ended_unix);
  EXPECT_EQ(r.restarts, 0u);
  ASSERT_EQ(r.attempts.size(), 1u);
  EXPECT_EQ(r.attempts[0].started_unix, 500.4);
  EXPECT_EQ(r.attempts[0].cars, 3u);
  EXPECT_EQ(r.attempts[0].cars_in_class, 2u);
  EXPECT_EQ(r.attempts[0].outcome, SessionStatus::in_progress);
  EXPECT_EQ(c.tracker.open->samples.size(), 1u);
}

TEST(session_tracker_step, the_id_is_whole_start_seconds_kind_and_number) {
  struct Row {
    double t;
    SessionKind kind;
    std::int32_t number;
    const char* id;
  };
  const Row rows[] = {
      {500.7, SessionKind::race, 1, "500-race1"},
      {1'700'000'123.999, SessionKind::qualifying, 2, "1700000123-qualifying2"},
      {0, SessionKind::practice, 3, "0-practice3"},  // the clock could not be read
      {-12.5, SessionKind::warmup, 1, "0-warmup1"},
      {std::nan(""), SessionKind::race, 1, "0-race1"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    ScenarioBuilder b(Sim::iracing);
    b.add_player("Me", {100.0});
    b.session(row.kind, row.number);
    SessionTracker tracker;
    (void)session_tracker_step(tracker, row.t, b.snapshot(), {}, std::nullopt);
    ASSERT_TRUE(tracker.open);
    EXPECT_EQ(tracker.open->record.id, row.id);
  }
}

TEST(session_tracker_step, nothing_opens_outside_the_car_or_without_a_session) {
  struct Row {
    const char* what;
    void (*change)(GameSnapshot&);
  };
  const Row rows[] = {
      {"not in the car", [](GameSnapshot& s) { s.session.in_realtime = false; }},
      {"kind unknown", [](GameSnapshot& s) { s.session.session_kind = SessionKind::unknown; }},
      {"no track", [](GameSnapshot& s) { s.session.track_name.clear(); }},
      {"no player part", [](GameSnapshot& s) { s.player.reset(); }},
      {"no player car", [](GameSnapshot& s) { s.cars[1].is_player = false; }},
      {"no cars", [](GameSnapshot& s) { s.cars.clear(); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ScenarioBuilder b(Sim::lmu);
    b.add_car("Kim", {99.0});
    b.add_player("Me", {100.0});
    ScenarioFrame f = b.step(1);
    // Cars come sorted by place; the player runs second here.
    ASSERT_TRUE(f.snapshot.cars.size() == 2 && f.snapshot.cars[1].is_player);
    row.change(f.snapshot);
    SessionTracker tracker;
    const TrackerStep step =
        session_tracker_step(tracker, f.t, f.snapshot, {}, SessionChange{Kind::new_});
    EXPECT_FALSE(tracker.open);
    EXPECT_FALSE(step.save_open);
  }
}

// Each game numbers its sessions in its own way; a change of number is a new
// session for every game, with the identity check on or off.
TEST(session_tracker_step, a_new_session_number_closes_the_session_and_opens_the_next) {
  for (const Sim sim : {Sim::lmu, Sim::f1, Sim::iracing}) {
    for (const bool identity_on : {true, false}) {
      SCOPED_TRACE(::testing::Message() << static_cast<int>(sim) << " identity " << identity_on);
      Collector c(sim);
      c.identity_on = identity_on;
      c.game.add_player("Me", {100.0});
      c.run(60);
      const std::string first_id = c.open().id;
      c.game.session(SessionKind::practice, 2).phase(SessionPhase::green);
      const TrackerStep s = c.step();
      ASSERT_EQ(s.closed.size(), 1u);
      const SessionRecord& done = s.closed[0].record;
      EXPECT_EQ(done.id, first_id);
      EXPECT_EQ(done.status, SessionStatus::finished);  // not a race
      EXPECT_EQ(done.attempts.back().outcome, SessionStatus::finished);
      EXPECT_EQ(done.ended_unix, c.game.now());
      EXPECT_EQ(done.attempts.back().ended_unix, c.game.now());
      EXPECT_EQ(s.closed[0].samples.size(), 1u);
      EXPECT_TRUE(s.save_open);
      ASSERT_TRUE(c.tracker.open);
      EXPECT_EQ(c.open().id, "1700000060-practice2");
      EXPECT_EQ(c.open().number, 2);
    }
  }
}

TEST(session_tracker_step, a_game_exit_closes_a_running_race_as_abandoned) {
  for (const GameEvent end : {GameEvent::exit, GameEvent::shutdown, GameEvent::unload}) {
    SCOPED_TRACE(static_cast<int>(end));
    Collector c(Sim::lmu);
    c.game.add_player("Me", {100.0});
    c.game.session(SessionKind::race, 1).phase(SessionPhase::green);
    c.run(150);
    c.game.game_event(end).in_car(false);
    const TrackerStep s = c.step();
    ASSERT_EQ(s.closed.size(), 1u);
    EXPECT_EQ(s.closed[0].record.status, SessionStatus::abandoned);
    EXPECT_EQ(s.closed[0].record.attempts.back().outcome, SessionStatus::abandoned);
    EXPECT_FALSE(c.tracker.open);
  }
}

TEST(session_tracker_step, a_finished_race_stays_finished_and_is_not_taken_up_again) {
  Collector c(Sim::lmu);
  c.game.add_player("Me", {100.0});
  c.game.add_car("Kim", {99.0});
  c.game.session(SessionKind::race, 1).phase(SessionPhase::green);
  c.run(250);
  c.game.phase(SessionPhase::checkered);
  TrackerStep finishing;
  while (c.attempt().outcome == SessionStatus::in_progress) {
    finishing = c.step();
    ASSERT_LT(c.game.session_clock(), 400);
  }
  EXPECT_TRUE(finishing.save_open);
  EXPECT_EQ(c.open().status, SessionStatus::finished);
  EXPECT_EQ(c.attempt().outcome, SessionStatus::finished);

  c.game.game_event(GameEvent::exit).in_car(false);
  TrackerStep s = c.step();
  ASSERT_EQ(s.closed.size(), 1u);
  EXPECT_EQ(s.closed[0].record.status, SessionStatus::finished);

  // Back in the car at the same track, kind and number.
  c.game.in_car(true);
  const ScenarioFrame f = c.game.step(kStep);
  s = session_tracker_step(c.tracker, f.t, f.snapshot, {}, SessionChange{Kind::same});
  EXPECT_FALSE(c.tracker.open);
  EXPECT_FALSE(s.save_open);
  s = session_tracker_step(c.tracker, f.t, f.snapshot, {}, SessionChange{Kind::restarted});
  ASSERT_TRUE(c.tracker.open);
  EXPECT_TRUE(s.save_open);
  EXPECT_NE(c.open().id, c.closed.back().record.id);  // a session of its own
  EXPECT_EQ(c.open().attempts.size(), 1u);

  // A session that did not finish a race is taken up only on the same
  // session or a restart; never with no change, a rewind or a new session.
  struct Row {
    std::optional<SessionChange> change;
    bool taken_up;
  };
  const Row rows[] = {{std::nullopt, false},
                      {SessionChange{Kind::rewound}, false},
                      {SessionChange{Kind::new_}, false},
                      {SessionChange{Kind::same}, true},
                      {SessionChange{Kind::restarted}, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.change ? static_cast<int>(row.change->change) : -1);
    SessionTracker t;
    t.last_closed = c.closed.back();
    t.last_closed->record.attempts.back().outcome = SessionStatus::abandoned;
    (void)session_tracker_step(t, f.t, f.snapshot, {}, row.change);
    ASSERT_TRUE(t.open);
    EXPECT_EQ(t.open->record.id == c.closed.back().record.id, row.taken_up);
    EXPECT_EQ(t.last_closed.has_value(), !row.taken_up);
  }
}

// Laps of 100 s; the chequered flag falls during lap 3, which ends at 300.
// A game like F1 25 holds the lap number at the finish, so no lap 4 ever
// begins to time lap 3: the game's last-lap time does.
TEST(session_tracker_step, the_last_lap_of_a_finished_race_takes_the_games_last_lap_time) {
  struct Row {
    const char* what;
    bool hold_lap;        // the lap number stays 3 past the line
    bool clock_afresh;    // the held lap's clock starts again at the line
    bool last_lap_given;  // the game gives a last-lap time at the finish
    bool finish_late;     // the finished status comes one step after the line
    std::size_t laps;
    std::optional<double> lap3_s;
  };
  const Row rows[] = {
      {"lap held", true, false, true, false, 3, 100.0},
      {"lap held, no last-lap time", true, false, false, false, 3, std::nullopt},
      {"lap held, its clock afresh, finish told late", true, true, true, true, 3, 100.0},
      {"next lap begun", false, false, true, false, 4, 100.0},
      {"next lap begun, finish told late", false, false, true, true, 4, 100.0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Collector c(Sim::f1);
    c.game.add_player("Me", {100.0});
    c.game.add_car("Kim", {101.0});
    c.game.session(SessionKind::race, 1).phase(SessionPhase::green);
    c.run(250);
    c.game.phase(SessionPhase::checkered);
    bool told = false;
    bool held_back = false;
    while (!told) {
      ScenarioFrame f = c.game.step(kStep);
      ASSERT_LT(c.game.session_clock(), 400);
      for (snapshot::CarSnapshot& car : f.snapshot.cars) {
        if (!car.is_player || car.status != snapshot::CarStatus::finished) continue;
        car.class_place = 2;  // passed on the last lap
        if (row.hold_lap) {
          f.snapshot.player->lap_number = 3;
          if (!row.clock_afresh) f.snapshot.player->lap_start_s = f.snapshot.player->elapsed_s;
        }
        if (!row.last_lap_given) car.last_lap_s.reset();
        if (row.finish_late && !held_back) {
          car.status = snapshot::CarStatus::running;
          held_back = true;
        } else {
          told = true;
        }
      }
      c.feed(f);
    }
    ASSERT_EQ(c.attempt().outcome, SessionStatus::finished);
    const std::vector<LapRecord>& laps = c.attempt().laps;
    ASSERT_EQ(laps.size(), row.laps);
    EXPECT_EQ(laps[2].lap, 3);
    EXPECT_EQ(laps[2].time_s.has_value(), row.lap3_s.has_value());
    if (row.lap3_s && laps[2].time_s) {
      EXPECT_NEAR(*laps[2].time_s, *row.lap3_s, 1e-6);
      // The place at the line and the fuel of the lap, held number or not.
      EXPECT_EQ(laps[2].class_place, 2);
      ASSERT_TRUE(laps[2].fuel_used_l);
      EXPECT_NEAR(*laps[2].fuel_used_l, 2.5, 0.01);
    }
    if (row.laps == 4) {
      EXPECT_FALSE(laps[3].time_s);  // just begun at the line
    }
    ASSERT_TRUE(c.open().best_lap_s);
    EXPECT_NEAR(*c.open().best_lap_s, 100.0, 1e-6);
  }
}

TEST(session_tracker_step, returning_to_a_practice_session_takes_it_up_again) {
  Collector c(Sim::lmu);
  c.game.add_player("Me", {100.0});
  c.run(250);
  const SessionRecord before = c.open();
  c.game.game_event(GameEvent::exit).in_car(false);
  ASSERT_EQ(c.step().closed.size(), 1u);
  EXPECT_EQ(c.closed[0].record.status, SessionStatus::finished);
  c.run(20);  // in the menus
  EXPECT_FALSE(c.tracker.open);

  c.game.in_car(true);
  c.step();
  ASSERT_TRUE(c.tracker.open);
  EXPECT_FALSE(c.tracker.last_closed);
  const SessionRecord& r = c.open();
  EXPECT_EQ(r.id, before.id);
  EXPECT_EQ(r.attempts.size(), 1u);
  EXPECT_EQ(r.status, SessionStatus::in_progress);
  EXPECT_FALSE(r.ended_unix);
  EXPECT_EQ(r.attempts[0].outcome, SessionStatus::in_progress);
  EXPECT_FALSE(r.attempts[0].ended_unix);
  EXPECT_EQ(r.attempts[0].laps.size(), before.attempts[0].laps.size());
  EXPECT_GT(c.samples().size(), 2000u);  // the samples came back with it

  // Timing went on with the lap being driven: it ends with its full time.
  c.run(60);
  const std::vector<LapRecord>& laps = c.attempt().laps;
  ASSERT_EQ(laps.size(), 4u);
  EXPECT_NEAR(*laps[2].time_s, 100.0, 1e-6);
  EXPECT_FALSE(laps[2].fuel_used_l);  // the tank was read mid-lap
}

TEST(session_tracker_step, a_restart_needs_the_attempt_to_have_been_driven) {
  Collector c(Sim::lmu);
  c.game.add_player("Me", {100.0});
  c.game.session(SessionKind::race, 1);  // before_start: in the car, not driving yet
  c.run(5);
  ASSERT_TRUE(c.tracker.open);
  ScenarioFrame f = c.game.step(kStep);
  TrackerStep s = session_tracker_step(c.tracker, f.t, f.snapshot, {},
                                       SessionChange{Kind::restarted, false, 1});
  EXPECT_EQ(c.open().attempts.size(), 1u);
  EXPECT_EQ(c.open().restarts, 0u);

  c.game.phase(SessionPhase::green);
  c.run(130);
  const double restart_at = c.game.now() + kStep;
  c.game.restart();  // the identity check sees the phase go back to before_start
  s = c.step();
  EXPECT_TRUE(s.save_open);
  const SessionRecord& r = c.open();
  EXPECT_EQ(r.restarts, 1u);
  ASSERT_EQ(r.attempts.size(), 2u);
  EXPECT_EQ(r.attempts[0].outcome, SessionStatus::restarted);
  EXPECT_EQ(r.attempts[0].ended_unix, restart_at);
  EXPECT_EQ(r.attempts[1].started_unix, restart_at);
  EXPECT_EQ(r.attempts[1].outcome, SessionStatus::in_progress);
  EXPECT_EQ(r.status, SessionStatus::in_progress);
  ASSERT_EQ(c.tracker.open->samples.size(), 2u);
  // The new attempt's trace starts afresh, with the sample of this step.
  ASSERT_EQ(c.samples().size(), 1u);
  EXPECT_EQ(c.samples()[0][0], 0.0f);
  ASSERT_EQ(r.attempts[1].laps.size(), 1u);
  EXPECT_EQ(r.attempts[1].laps[0].lap, 1);
  EXPECT_EQ(r.attempts[1].laps[0].first_sample, 0u);
}

TEST(session_tracker_step, without_identity_a_phase_back_to_before_start_is_a_restart) {
  Collector c(Sim::iracing);
  c.identity_on = false;
  c.game.add_player("Me", {100.0});
  c.game.session(SessionKind::race, 1);
  c.run(5);
  c.game.phase(SessionPhase::before_start);  // still: nobody has driven
  c.run(5);
  EXPECT_EQ(c.open().attempts.size(), 1u);
  c.game.phase(SessionPhase::green);
  c.run(30);
  c.game.restart();
  c.step();
  EXPECT_EQ(c.open().restarts, 1u);
  EXPECT_EQ(c.open().attempts.size(), 2u);
  c.run(5);  // staying in before_start restarts nothing more
  EXPECT_EQ(c.open().attempts.size(), 2u);
}

TEST(session_tracker_step, times_laps_from_the_games_lap_starts) {
  Collector c(Sim::f1);
  c.game.add_player("Me", {100.0, 90.5});
  c.game.fuel(60, 2.5);
  c.feed(c.game.frame());
  c.run(300);  // laps end at 100, 190.5 and 290.5
  const std::vector<LapRecord>& laps = c.attempt().laps;
  ASSERT_EQ(laps.size(), 4u);
  const double want[] = {100.0, 90.5, 100.0};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(laps[i].lap, i + 1);
    ASSERT_TRUE(laps[i].time_s);
    EXPECT_NEAR(*laps[i].time_s, want[i], 1e-6);
    ASSERT_TRUE(laps[i].fuel_used_l);
    EXPECT_NEAR(*laps[i].fuel_used_l, 2.5, 0.01);  // read at the first step past the line
    EXPECT_EQ(laps[i].class_place, 1);
    // The next lap's rows follow straight on.
    EXPECT_EQ(laps[i + 1].first_sample, laps[i].last_sample + 1);
  }
  EXPECT_FALSE(laps[3].time_s);
  EXPECT_EQ(laps[3].last_sample, c.samples().size() - 1);
  ASSERT_TRUE(c.open().best_lap_s);
  EXPECT_NEAR(*c.open().best_lap_s, 90.5, 1e-6);
}

// Eight seconds on the grid, then laps of 100 s: the game's first lap starts
// at the lights, and so does ours.
TEST(session_tracker_step, the_first_lap_is_timed_from_the_lights_not_the_grid) {
  struct Row {
    const char* what;
    bool clock_at_zero_on_grid;  // the lap start follows the session clock until the lights
    bool no_lap_clock;           // the lap start is the session clock throughout
    bool last_lap_given;         // the game gives its own lap time at the line
  };
  const Row rows[] = {
      {"the lap clock at zero on the grid", true, false, false},
      {"a lap start held until the green", false, false, false},
      {"no lap clock, the game's own lap time", false, true, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Collector c(Sim::f1);
    c.game.add_player("Me", {100.0});
    c.game.fuel(60, 2.5);
    c.game.session(SessionKind::race, 1);
    const auto feed = [&](ScenarioFrame f) {
      snapshot::PlayerSnapshot& player = *f.snapshot.player;
      const bool grid = f.snapshot.session.phase == SessionPhase::before_start;
      if (row.no_lap_clock || (row.clock_at_zero_on_grid && grid)) {
        player.lap_start_s = player.elapsed_s;
      }
      if (!row.last_lap_given) {
        for (snapshot::CarSnapshot& car : f.snapshot.cars) car.last_lap_s.reset();
      }
      c.feed(f);
    };
    for (int i = 0; i < 64; ++i) feed(c.game.step(kStep));
    c.game.phase(SessionPhase::green);
    while (!c.tracker.open || c.attempt().laps.size() < 2) {
      ASSERT_LT(c.game.session_clock(), 200);
      feed(c.game.step(kStep));
    }
    const LapRecord& first = c.attempt().laps[0];
    ASSERT_TRUE(first.time_s);
    EXPECT_NEAR(*first.time_s, 100.0, 1e-6);
    EXPECT_NEAR(*c.open().best_lap_s, 100.0, 1e-6);
    ASSERT_TRUE(first.fuel_used_l);
    EXPECT_NEAR(*first.fuel_used_l, 2.5, 0.01);
  }
}

TEST(session_tracker_step, a_lap_numbered_zero_or_below_gets_no_time) {
  Collector c(Sim::lmu);
  c.game.add_player("Me", {100.0});
  c.game.first_lap_number(-1);
  c.feed(c.game.frame());
  c.run(350);
  const std::vector<LapRecord>& laps = c.attempt().laps;
  ASSERT_EQ(laps.size(), 4u);
  EXPECT_EQ(laps[0].lap, -1);
  EXPECT_FALSE(laps[0].time_s);
  EXPECT_TRUE(laps[0].fuel_used_l);  // fuel needs no lap number
  EXPECT_EQ(laps[1].lap, 0);
  EXPECT_FALSE(laps[1].time_s);
  EXPECT_EQ(laps[2].lap, 1);
  EXPECT_NEAR(*laps[2].time_s, 100.0, 1e-6);
  EXPECT_NEAR(*c.open().best_lap_s, 100.0, 1e-6);
}

TEST(session_tracker_step, a_refuelled_lap_has_no_fuel_figure) {
  Collector c(Sim::iracing);
  c.game.add_player("Me", {100.0});
  c.game.fuel(40, 3).pit(0, 2, 20.0);  // refuelled to 40 right after lap 2
  c.feed(c.game.frame());
  c.run(350);  // lap 3 holds the stop and ends at 320
  const std::vector<LapRecord>& laps = c.attempt().laps;
  ASSERT_EQ(laps.size(), 4u);
  EXPECT_NEAR(*laps[1].fuel_used_l, 3.0, 0.01);
  EXPECT_FALSE(laps[2].fuel_used_l);  // 34 at its start, 37 at its end
  EXPECT_NEAR(*laps[2].time_s, 120.0, 1e-6);
}

TEST(session_tracker_step, a_lap_number_that_jumps_is_not_timed) {
  Collector c(Sim::lmu);
  c.game.add_player("Me", {100.0});
  c.feed(c.game.frame());
  c.run(50);
  ScenarioFrame f = c.game.step(kStep);
  f.snapshot.player->lap_number = 3;  // 1 to 3
  c.feed(f);
  const std::vector<LapRecord>& laps = c.attempt().laps;
  ASSERT_EQ(laps.size(), 2u);
  EXPECT_FALSE(laps[0].time_s);
  EXPECT_FALSE(laps[0].fuel_used_l);
  EXPECT_EQ(laps[1].lap, 3);
}

TEST(session_tracker_step, a_lap_number_going_back_drives_that_lap_again) {
  for (const bool identity_on : {true, false}) {
    SCOPED_TRACE(identity_on);
    Collector c(Sim::iracing);
    c.identity_on = identity_on;
    c.game.add_player("Me", {100.0, 80.0, 100.0});
    c.feed(c.game.frame());
    c.run(290);  // laps end at 100, 180 and 280
    ASSERT_EQ(c.attempt().laps.size(), 4u);
    ASSERT_NEAR(*c.open().best_lap_s, 80.0, 1e-6);
    const std::uint64_t lap2_last = c.attempt().laps[1].last_sample;

    ScenarioFrame f = c.game.step(kStep);
    f.snapshot.player->lap_number = 2;
    EXPECT_TRUE(c.feed(f).save_open);
    const std::vector<LapRecord>& laps = c.attempt().laps;
    if (!identity_on) {
      // Without a session change a lap number is never searched for.
      ASSERT_EQ(laps.size(), 5u);
      EXPECT_EQ(laps[4].lap, 2);
      continue;
    }
    ASSERT_EQ(laps.size(), 2u);
    EXPECT_FALSE(laps[1].time_s);
    EXPECT_EQ(c.samples().size(), lap2_last + 2);    // its rows and the one of this step
    EXPECT_NEAR(*c.open().best_lap_s, 100.0, 1e-6);  // the 80 s lap is gone
  }
}

TEST(session_tracker_step, a_rewind_cuts_events_samples_and_laps_after_the_point_gone_back_to) {
  Collector c(Sim::f1);
  c.game.add_player("Me", {90.0});
  c.feed(c.game.frame());
  for (int i = 1; i <= 1600; ++i) {  // 200 s; an event every 10 s
    const std::vector<RaceEvent> events =
        i % 80 == 0 ? std::vector<RaceEvent>{event("lap")} : std::vector<RaceEvent>{};
    c.step(kStep, events);
  }
  ASSERT_EQ(c.attempt().events.size(), 20u);
  ASSERT_EQ(c.attempt().laps.size(), 3u);  // lap 3 began at 180 s
  ASSERT_TRUE(c.open().best_lap_s);

  // Back from 330 to 300 of session clock, 200.125 s into the attempt: the
  // cut is at 170.125 s.
  const ScenarioFrame f = c.game.step(kStep);
  const TrackerStep s = session_tracker_step(c.tracker, f.t, f.snapshot, {},
                                             SessionChange{Kind::rewound, false, 0, 300, 330});
  const Attempt& a = c.attempt();
  ASSERT_EQ(a.events.size(), 17u);
  EXPECT_EQ(a.events.back().t_s, 170);
  const SampleRows& rows = c.samples();
  ASSERT_EQ(rows.size(), 170 * 8 + 3u);  // rows at 0 ... 170.125 s and the one of this step
  EXPECT_EQ(rows[rows.size() - 2][0], 170.125f);
  EXPECT_EQ(rows.back()[0], 200.125f);
  // Lap 2 is being driven again: no time. Lap 3 began after the cut, so its
  // record went; the game still says lap 3, so it begins again here.
  ASSERT_EQ(a.laps.size(), 3u);
  EXPECT_FALSE(a.laps[1].time_s);
  EXPECT_FALSE(a.laps[1].fuel_used_l);
  EXPECT_EQ(a.laps[1].last_sample, rows.size() - 2);
  EXPECT_EQ(a.laps[2].lap, 3);
  EXPECT_EQ(a.laps[2].first_sample, rows.size() - 1);
  EXPECT_NEAR(*c.open().best_lap_s, 90.0, 1e-6);  // lap 1's
  EXPECT_FALSE(s.save_open);
}

TEST(session_tracker_step, a_flashback_across_the_line_drives_the_lap_again) {
  Collector c(Sim::f1);
  c.game.add_player("Me", {60.0});
  c.game.fuel(50, 2);
  c.feed(c.game.frame());
  c.run(130);  // on lap 3 since 120 s
  ASSERT_EQ(c.attempt().laps.size(), 3u);
  c.game.flashback(15);  // back to 115 s, on lap 2
  const TrackerStep s = c.step();
  EXPECT_TRUE(s.save_open);
  ASSERT_EQ(c.attempt().laps.size(), 2u);
  EXPECT_FALSE(c.attempt().laps[1].time_s);
  // Rows up to the cut at 115.125 s, then the one of this step.
  ASSERT_EQ(c.samples().size(), 923u);
  EXPECT_EQ(c.samples()[921][0], 115.125f);
  EXPECT_EQ(c.samples()[922][0], 130.125f);

  c.run(70);  // 200 s into the attempt, 185.125 s of session clock
  const std::vector<LapRecord>& laps = c.attempt().laps;
  ASSERT_EQ(laps.size(), 4u);
  EXPECT_NEAR(*laps[1].time_s, 60.0, 1e-6);  // from the game's own lap start
  EXPECT_FALSE(laps[1].fuel_used_l);         // it was taken up mid-lap
  EXPECT_NEAR(*laps[2].time_s, 60.0, 1e-6);
  EXPECT_NEAR(*laps[2].fuel_used_l, 2.0, 0.01);
  EXPECT_EQ(c.open().status, SessionStatus::in_progress);
  EXPECT_EQ(c.open().attempts.size(), 1u);
}

// A saver hands over only rows past the mark, so every cut must lower it.
TEST(session_tracker_step, a_cut_of_the_trace_lowers_the_rows_a_saver_holds_unchanged) {
  struct Row {
    const char* name;
    void (*go_back)(Collector&);
  };
  const Row rows[] = {
      {"flashback",
       [](Collector& c) {
         c.game.flashback(15);
         c.step();
       }},
      {"lap number back",
       [](Collector& c) {
         ScenarioFrame f = c.game.step(kStep);
         f.snapshot.player->lap_number = 2;
         c.feed(f);
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Collector c(Sim::f1);
    c.game.add_player("Me", {60.0});
    c.feed(c.game.frame());
    c.run(130);  // on lap 3 since 120 s
    const std::uint64_t held = c.samples().size();
    c.tracker.open->samples_unchanged = {held};
    c.run(5);  // rows added leave the mark alone
    EXPECT_EQ(c.tracker.open->samples_unchanged, std::vector<std::uint64_t>{held});
    row.go_back(c);
    ASSERT_LT(c.samples().size(), held);
    // The rows kept, the one of this step after them.
    EXPECT_EQ(c.tracker.open->samples_unchanged,
              std::vector<std::uint64_t>{c.samples().size() - 1});
  }
}

TEST(session_tracker_step, samples_the_player_at_most_ten_times_a_second) {
  Collector c(Sim::iracing);
  c.game.add_player("Me", {100.0});
  c.feed(c.game.frame());
  for (int i = 0; i < 160; ++i) c.step(0.0625);  // 10 s
  EXPECT_EQ(c.samples().size(), 81u);            // every second step
  for (int i = 0; i < 32; ++i) c.step(0.03125);  // 1 s
  EXPECT_EQ(c.samples().size(), 89u);            // every fourth step

  // Steps 5 s apart: a sample every step, and at most 1 s of driving each.
  const double driving = c.open().driving_s;
  for (int i = 0; i < 4; ++i) c.step(5);
  EXPECT_EQ(c.samples().size(), 93u);
  EXPECT_EQ(c.open().driving_s, driving + 4);
}

TEST(session_tracker_step, a_sample_row_holds_the_players_readings) {
  Collector c(Sim::lmu);
  c.game.add_player("Me", {100.0});
  c.feed(c.game.frame());
  c.run(150);
  const GameSnapshot snap = c.game.snapshot();
  const snapshot::PlayerSnapshot& p = *snap.player;
  const TrackerSample& row = c.samples().back();
  const TrackerSample want = {150.0f,
                              1.0f,  // the second lap record
                              50.0f,
                              static_cast<float>(p.speed_kmh),
                              static_cast<float>(p.throttle),
                              static_cast<float>(p.brake),
                              static_cast<float>(p.steering),
                              static_cast<float>(p.gear),
                              static_cast<float>(p.engine_rpm),
                              static_cast<float>(p.position[0]),
                              static_cast<float>(p.position[2])};
  for (std::size_t i = 0; i < row.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(row[i], want[i]);
  }
  EXPECT_NE(p.position[0], p.position[2]);

  // A reading beyond a float's range is kept as an infinity.
  ScenarioFrame f = c.game.step(kStep);
  f.snapshot.player->engine_rpm = 1e300;
  c.feed(f);
  EXPECT_TRUE(std::isinf(c.samples().back()[8]));
}

TEST(session_tracker_step, asks_for_a_save_every_30_s_and_on_each_change) {
  Collector c(Sim::lmu);
  c.game.add_player("Me", {1000.0});  // one long lap: nothing else happens
  std::vector<int> saved_at;
  for (int i = 0; i <= 95; ++i) {
    if (c.feed(i == 0 ? c.game.frame() : c.game.step(1)).save_open) saved_at.push_back(i);
  }
  EXPECT_EQ(saved_at, (std::vector<int>{0, 30, 60, 90}));

  // A lap change raises it and starts the 30 s anew.
  Collector d(Sim::lmu);
  d.game.track("Ring", 4000);  // 100 m/s: the line comes exactly on a step
  d.game.add_player("Me", {40.0});
  saved_at.clear();
  for (int i = 0; i <= 85; ++i) {
    if (d.feed(i == 0 ? d.game.frame() : d.game.step(1)).save_open) saved_at.push_back(i);
  }
  EXPECT_EQ(saved_at, (std::vector<int>{0, 30, 40, 70, 80}));
}

TEST(session_tracker_step, keeps_places_counts_and_the_events_of_the_attempt) {
  Collector c(Sim::lmu);
  c.game.track("Spa", 7004).session(SessionKind::race, 1);
  c.game.add_car("Ann", {100.0}, "LMP2");
  c.game.add_car("Bo", {118.0}, "GT3");
  c.game.add_player("Me", {120.0}, "GT3");
  c.game.add_car("Cy", {121.0}, "GT3");
  c.run(2);  // on the grid in before_start: the session opens
  const std::vector<RaceEvent> events = {event("green_flag"), event("lap")};
  c.game.phase(SessionPhase::green);
  c.step(kStep, events);
  const Attempt& a = c.attempt();
  EXPECT_EQ(a.cars, 4u);
  EXPECT_EQ(a.cars_in_class, 3u);
  ASSERT_EQ(a.events.size(), 2u);
  EXPECT_EQ(a.events[0].kind, "green_flag");
  EXPECT_EQ(a.events[0].t_s, 2.0);  // seconds into the attempt
  EXPECT_EQ(a.events[1].t_s, 2.0);
  c.run(300);
  EXPECT_EQ(a.class_place, 2);
  EXPECT_EQ(a.place, 3);
  EXPECT_EQ(a.laps.back().class_place, 2);

  // A step without the player's car changes nothing and keeps no events.
  c.game.player_present(false);
  const SessionRecord before = c.open();
  c.step(kStep, events);
  EXPECT_EQ(c.open(), before);
}

TEST(session_tracker_step, the_start_place_follows_the_green_until_the_first_lap_record) {
  Collector c(Sim::lmu);
  c.game.session(SessionKind::race, 1);
  c.game.add_car("Bo", {100.0});
  c.game.add_player("Me", {101.0});
  c.run(1);
  c.game.phase(SessionPhase::green).in_car(false);  // watching while the race goes green
  ScenarioFrame f = c.game.step(kStep);
  f.snapshot.cars[1].class_place = 5;  // the game's places settle after the start
  c.feed(f);
  f = c.game.step(kStep);
  f.snapshot.cars[1].class_place = 2;
  c.feed(f);
  // The session opened in the car on the grid: a lap record was already there.
  EXPECT_EQ(c.attempt().start_class_place, 2);

  const ScenarioFrame g = c.game.step(kStep);
  c.tracker.open->has_driven = true;
  (void)session_tracker_step(c.tracker, g.t, g.snapshot, {}, SessionChange{Kind::restarted});
  ASSERT_EQ(c.open().attempts.size(), 2u);
  ASSERT_TRUE(c.attempt().laps.empty());  // not in the car: no lap records
  for (const std::uint8_t place : {4, 3}) {
    f = c.game.step(kStep);
    f.snapshot.cars[1].class_place = place;
    c.feed(f);
    EXPECT_EQ(c.attempt().start_class_place, place);
  }
  c.game.in_car(true);
  c.step();  // the first lap record: the start place holds from here
  f = c.game.step(kStep);
  f.snapshot.cars[1].class_place = 1;
  c.feed(f);
  EXPECT_EQ(c.attempt().start_class_place, 2);  // the builder's place at that step
  EXPECT_EQ(c.attempt().class_place, 1);
}

TEST(session_close, closes_the_open_session_and_keeps_a_copy) {
  SessionTracker tracker;
  EXPECT_FALSE(session_close(tracker, 10));

  Collector c(Sim::iracing);
  c.game.add_player("Me", {100.0});
  c.game.session(SessionKind::qualifying, 1).phase(SessionPhase::green);
  c.run(120);
  const std::optional<ClosedSession> done = session_close(c.tracker, 1'800'000'000.0);
  ASSERT_TRUE(done);
  EXPECT_FALSE(c.tracker.open);
  EXPECT_EQ(done->record.status, SessionStatus::finished);
  EXPECT_EQ(done->record.ended_unix, 1'800'000'000.0);
  EXPECT_EQ(done->record.attempts.back().ended_unix, 1'800'000'000.0);
  EXPECT_EQ(done->samples.size(), 1u);
  EXPECT_GT(done->samples[0].size(), 900u);
  ASSERT_TRUE(c.tracker.last_closed);
  EXPECT_EQ(*c.tracker.last_closed, *done);
  EXPECT_FALSE(session_close(c.tracker, 1'800'000'001.0));
}

TEST(session_close, keeps_the_end_of_an_attempt_that_already_ended) {
  SessionTracker tracker;
  ScenarioBuilder b(Sim::lmu);
  b.add_player("Me", {100.0});
  b.session(SessionKind::race, 1);
  (void)session_tracker_step_no_event(tracker, 5, b.snapshot(), {});
  ASSERT_TRUE(tracker.open);
  tracker.open->record.attempts.back().outcome = SessionStatus::restarted;
  tracker.open->record.attempts.back().ended_unix = 7;
  const std::optional<ClosedSession> done = session_close(tracker, 9);
  ASSERT_TRUE(done);
  EXPECT_EQ(done->record.status, SessionStatus::restarted);
  EXPECT_EQ(done->record.attempts.back().ended_unix, 7);
  EXPECT_EQ(done->record.ended_unix, 9);
}

// Samples are the only part that grows with time: measure it per hour.
TEST(session_tracker_step, the_trace_of_one_simulated_hour_stays_small) {
  Collector c(Sim::iracing);
  c.game.add_player("Me", {95.0});
  c.game.add_car("Kim", {96.0});
  c.feed(c.game.frame());
  c.run(3600, kStep);
  const std::size_t rows = c.samples().size();
  const std::size_t bytes = rows * sizeof(TrackerSample);
  RecordProperty("sample_rows_per_hour", static_cast<int>(rows));
  RecordProperty("sample_bytes_per_hour", static_cast<int>(bytes));
  RecordProperty("sample_bytes_held", static_cast<int>(c.samples().bytes_held()));
  EXPECT_EQ(rows, 28801u);                         // one a step, every 0.125 s
  EXPECT_EQ(sizeof(TrackerSample), 44u);           // 1.6 MB an hour at ten rows a second
  EXPECT_LT(c.samples().bytes_held(), bytes / 2);  // held packed
  EXPECT_EQ(c.attempt().laps.size(), 38u);
}

}  // namespace
}  // namespace wendivalo::engine
