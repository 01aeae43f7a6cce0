#include "engine/session/session_identity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "snapshot/testing/scenario_builder.h"

namespace wendivalo::engine {
namespace {

using snapshot::CarStatus;
using snapshot::Flashback;
using snapshot::GameSnapshot;
using snapshot::SessionKind;
using snapshot::SessionPhase;
using snapshot::Sim;
using Kind = SessionChangeKind;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A session with the player's car; tests change the few fields the check reads.
GameSnapshot snap(Sim sim, double clock_s, SessionPhase phase = SessionPhase::green) {
  GameSnapshot s;
  s.sim = sim;
  s.session.track_name = "Spa";
  s.session.session_kind = SessionKind::race;
  s.session.session_number = 1;
  s.session.phase = phase;
  s.session.time_s = clock_s;
  s.cars.resize(2);
  s.cars[1].is_player = true;
  return s;
}

GameSnapshot with_laps(GameSnapshot s, std::int16_t laps) {
  s.cars[1].laps = laps;
  return s;
}

GameSnapshot with_id(GameSnapshot s, std::uint64_t id) {
  s.session.session_id = id;
  return s;
}

GameSnapshot with_marker(GameSnapshot s, double to, double from, std::int32_t count) {
  s.session.flashback = Flashback{to, from, count};
  return s;
}

TEST(session_identity_check, first_call_is_new_then_the_same_snapshot_is_same) {
  for (const Sim sim : {Sim::lmu, Sim::f1, Sim::iracing}) {
    SCOPED_TRACE(static_cast<int>(sim));
    std::optional<SessionIdentity> id;
    EXPECT_EQ(session_identity_check(id, 10, snap(sim, 100)).change, Kind::new_);
    ASSERT_TRUE(id);
    EXPECT_EQ(id->restarts, 0u);
    EXPECT_TRUE(id->had_player);
    EXPECT_EQ(session_identity_check(id, 11, snap(sim, 101)).change, Kind::same);
  }
}

TEST(session_identity_check, unknown_kind_leaves_f1_and_iracing_untouched) {
  for (const Sim sim : {Sim::f1, Sim::iracing}) {
    SCOPED_TRACE(static_cast<int>(sim));
    std::optional<SessionIdentity> id;
    GameSnapshot menu = snap(sim, 5);
    menu.session.session_kind = SessionKind::unknown;
    EXPECT_EQ(session_identity_check(id, 1, menu).change, Kind::same);
    EXPECT_FALSE(id);  // not even a first identity
    EXPECT_EQ(session_identity_check(id, 2, snap(sim, 100)).change, Kind::new_);
    const SessionIdentity kept = *id;
    EXPECT_EQ(session_identity_check(id, 900, menu).change, Kind::same);
    EXPECT_EQ(*id, kept);  // `seen_at` too
    // Compared against the identity kept before: the clock went on.
    EXPECT_EQ(session_identity_check(id, 901, snap(sim, 101)).change, Kind::same);
  }
  // Le Mans Ultimate has no such rule: an unknown kind is a kind.
  std::optional<SessionIdentity> id;
  GameSnapshot lmu = snap(Sim::lmu, 5);
  lmu.session.session_kind = SessionKind::unknown;
  EXPECT_EQ(session_identity_check(id, 1, lmu).change, Kind::new_);
}

TEST(session_identity_check, a_new_unique_id_is_a_restart_unless_finished_or_long_silent) {
  for (const Sim sim : {Sim::f1, Sim::iracing}) {
    SCOPED_TRACE(static_cast<int>(sim));
    std::optional<SessionIdentity> id;
    session_identity_check(id, 0, with_id(snap(sim, 100), 11));
    SessionChange c = session_identity_check(id, 200, with_id(snap(sim, 100), 12));
    EXPECT_EQ(c.change, Kind::restarted);
    EXPECT_EQ(c.attempt, 1u);
    c = session_identity_check(id, 250, with_id(snap(sim, 100), 13));
    EXPECT_EQ(c.change, Kind::restarted);
    EXPECT_EQ(c.attempt, 2u);
    // A zero id on either side says nothing.
    EXPECT_EQ(session_identity_check(id, 260, with_id(snap(sim, 101), 0)).change, Kind::same);
    EXPECT_EQ(session_identity_check(id, 261, with_id(snap(sim, 102), 13)).change, Kind::same);

    // After the checkered flag the same change is a new session.
    session_identity_check(id, 300, with_id(snap(sim, 400, SessionPhase::checkered), 13));
    c = session_identity_check(id, 301, with_id(snap(sim, 0), 14));
    EXPECT_EQ(c.change, Kind::new_);
    EXPECT_EQ(id->restarts, 0u);

    // After 601 s without calls too; 600 s is still a restart.
    session_identity_check(id, 1000, with_id(snap(sim, 50), 15));  // not finished: restart
    EXPECT_EQ(session_identity_check(id, 1601, with_id(snap(sim, 50), 16)).change, Kind::new_);
    EXPECT_EQ(session_identity_check(id, 2201, with_id(snap(sim, 50), 17)).change, Kind::restarted);
  }
}

TEST(session_identity_check, a_player_car_finishing_counts_as_finished) {
  std::optional<SessionIdentity> id;
  session_identity_check(id, 0, with_id(snap(Sim::f1, 100), 1));
  GameSnapshot done = with_id(snap(Sim::f1, 200), 1);
  done.cars[1].status = CarStatus::finished;
  session_identity_check(id, 1, done);
  EXPECT_TRUE(id->finished);
  // A rewind forgets it: only the current reading counts then.
  session_identity_check(id, 2, with_id(snap(Sim::f1, 150), 1));
  EXPECT_FALSE(id->finished);
}

TEST(session_identity_check, the_clock_going_back_is_a_rewind_announced_once_per_window) {
  std::optional<SessionIdentity> id;
  session_identity_check(id, 0, snap(Sim::f1, 500));
  // 2.5 s back is within the tolerance.
  EXPECT_EQ(session_identity_check(id, 1, snap(Sim::f1, 497.5)).change, Kind::same);
  session_identity_check(id, 2, snap(Sim::f1, 500));

  SessionChange c = session_identity_check(id, 3, snap(Sim::f1, 490));
  EXPECT_EQ(c, (SessionChange{Kind::rewound, false, 0, 490, 500}));
  session_identity_check(id, 4, snap(Sim::f1, 500));
  // Within 10 s, back to no more than 6 s past 490: the same rewind settling.
  c = session_identity_check(id, 5, snap(Sim::f1, 495));
  EXPECT_EQ(c, (SessionChange{Kind::rewound, true, 0, 490, 500}));
  session_identity_check(id, 6, snap(Sim::f1, 500));
  // The window closed with that: a third jump is announced again.
  c = session_identity_check(id, 7, snap(Sim::f1, 494));
  EXPECT_EQ(c, (SessionChange{Kind::rewound, false, 0, 494, 500}));

  // After 10 s of the caller's clock the window is shut.
  session_identity_check(id, 8, snap(Sim::f1, 520));
  c = session_identity_check(id, 17.5, snap(Sim::f1, 495));
  EXPECT_FALSE(c.again);
  session_identity_check(id, 18, snap(Sim::f1, 520));
  EXPECT_EQ(session_identity_check(id, 27.5, snap(Sim::f1, 499)).again, false);

  // NaN clocks never count as going back.
  EXPECT_EQ(session_identity_check(id, 30, snap(Sim::f1, kNaN)).change, Kind::same);
  EXPECT_EQ(session_identity_check(id, 31, snap(Sim::f1, 10)).change, Kind::same);
}

TEST(session_identity_check, the_f1_marker_reports_a_rewind_before_the_clock_follows) {
  std::optional<SessionIdentity> id;
  session_identity_check(id, 0, snap(Sim::f1, 330));
  SessionChange c = session_identity_check(id, 1, with_marker(snap(Sim::f1, 330), 300, 320, 1));
  EXPECT_EQ(c, (SessionChange{Kind::rewound, false, 0, 300, 330}));
  EXPECT_EQ(id->clock_s, 300);
  // The same marker again: the snapshot clock is not below 300 − 3.
  EXPECT_EQ(session_identity_check(id, 2, with_marker(snap(Sim::f1, 298), 300, 320, 1)).change,
            Kind::same);
  // ... and when it is, that is the same rewind settling.
  c = session_identity_check(id, 3, with_marker(snap(Sim::f1, 294), 300, 320, 1));
  EXPECT_EQ(c.change, Kind::rewound);
  EXPECT_TRUE(c.again);
  EXPECT_EQ(c.to_s, 300);

  // The marker's own from_s wins when it is later than the kept clock.
  c = session_identity_check(id, 4, with_marker(snap(Sim::f1, 280), 280, 310, 2));
  EXPECT_EQ(c, (SessionChange{Kind::rewound, false, 0, 280, 310}));
  // A marker with a NaN differs every time.
  session_identity_check(id, 5, with_marker(snap(Sim::f1, 280), 270, kNaN, 3));
  c = session_identity_check(id, 6, with_marker(snap(Sim::f1, 280), 270, kNaN, 3));
  EXPECT_EQ(c.change, Kind::rewound);
  EXPECT_EQ(c.from_s, 270);  // the kept clock was the marker's to_s
}

TEST(session_identity_check, iracing_back_to_before_start_with_the_player_seen_is_a_restart) {
  std::optional<SessionIdentity> id;
  session_identity_check(id, 0, snap(Sim::iracing, 100));
  const SessionChange c =
      session_identity_check(id, 1, snap(Sim::iracing, 40, SessionPhase::before_start));
  EXPECT_EQ(c.change, Kind::restarted);
  EXPECT_EQ(c.attempt, 1u);

  // Without a player car seen it is a rewind; F1 has no such rule.
  GameSnapshot watching = snap(Sim::iracing, 100);
  watching.cars[1].is_player = false;
  id.reset();
  session_identity_check(id, 0, watching);
  watching.session.time_s = 40;
  watching.session.phase = SessionPhase::before_start;
  EXPECT_EQ(session_identity_check(id, 1, watching).change, Kind::rewound);
  id.reset();
  session_identity_check(id, 0, snap(Sim::f1, 100));
  EXPECT_EQ(session_identity_check(id, 1, snap(Sim::f1, 40, SessionPhase::before_start)).change,
            Kind::rewound);
}

TEST(session_identity_check, le_mans_ultimate_restarts_and_never_rewinds) {
  struct Row {
    const char* what;
    GameSnapshot before;
    GameSnapshot after;
    Kind want;
  };
  GameSnapshot no_player = snap(Sim::lmu, 300);
  no_player.cars[1].is_player = false;
  const Row rows[] = {
      {"phase back to before_start", with_laps(snap(Sim::lmu, 300), 5),
       with_laps(snap(Sim::lmu, 310, SessionPhase::before_start), 5), Kind::restarted},
      {"fewer laps, clock back", with_laps(snap(Sim::lmu, 300), 5),
       with_laps(snap(Sim::lmu, 20), 0), Kind::restarted},
      {"fewer laps, clock going on", with_laps(snap(Sim::lmu, 300), 5),
       with_laps(snap(Sim::lmu, 301), 0), Kind::same},
      {"clock back, same laps", with_laps(snap(Sim::lmu, 300), 5),
       with_laps(snap(Sim::lmu, 100), 5), Kind::same},
      {"no player car seen yet", no_player, snap(Sim::lmu, 10, SessionPhase::before_start),
       Kind::same},
      {"after the checkered flag", with_laps(snap(Sim::lmu, 300, SessionPhase::checkered), 5),
       with_laps(snap(Sim::lmu, 0, SessionPhase::before_start), 0), Kind::new_},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::optional<SessionIdentity> id;
    session_identity_check(id, 0, row.before);
    EXPECT_EQ(session_identity_check(id, 1, row.after).change, row.want);
  }
}

TEST(session_identity_check, another_track_number_kind_or_game_is_new) {
  std::optional<SessionIdentity> id;
  session_identity_check(id, 0, with_id(snap(Sim::f1, 100), 1));
  session_identity_check(id, 1, with_id(snap(Sim::f1, 100), 2));
  ASSERT_EQ(id->restarts, 1u);

  GameSnapshot other = snap(Sim::f1, 100);
  other.session.track_name = "Spa-Francorchamps";
  EXPECT_EQ(session_identity_check(id, 2, other).change, Kind::new_);
  EXPECT_EQ(id->restarts, 0u);
  other.session.session_number = 2;
  EXPECT_EQ(session_identity_check(id, 3, other).change, Kind::new_);
  other.session.session_kind = SessionKind::qualifying;
  EXPECT_EQ(session_identity_check(id, 4, other).change, Kind::new_);
  other.sim = Sim::iracing;
  EXPECT_EQ(session_identity_check(id, 5, other).change, Kind::new_);
  EXPECT_EQ(session_identity_check(id, 6, other).change, Kind::same);
}

// Each game's own way of showing a restart and a new session, as the
// scenario builder plays them.
TEST(session_identity_check, follows_each_games_restarts_and_sessions) {
  using snapshot::testing::ScenarioBuilder;
  for (const Sim sim : {Sim::lmu, Sim::f1, Sim::iracing}) {
    SCOPED_TRACE(static_cast<int>(sim));
    ScenarioBuilder b(sim);
    b.add_player("Me", {90.0});
    b.add_car("Kim", {91.0});
    std::optional<SessionIdentity> id;
    EXPECT_EQ(session_identity_check(id, b.now(), b.snapshot()).change, Kind::new_);
    for (const auto& f : b.run(200, 0.5)) {
      ASSERT_EQ(session_identity_check(id, f.t, f.snapshot).change, Kind::same);
    }
    b.restart();
    SessionChange c = session_identity_check(id, b.now(), b.step(0.5).snapshot);
    EXPECT_EQ(c.change, Kind::restarted);
    EXPECT_EQ(c.attempt, 1u);
    b.phase(SessionPhase::green);
    for (const auto& f : b.run(30, 0.5)) {
      ASSERT_EQ(session_identity_check(id, f.t, f.snapshot).change, Kind::same);
    }
    b.session(SessionKind::qualifying, 2);
    EXPECT_EQ(session_identity_check(id, b.now(), b.step(0.5).snapshot).change, Kind::new_);
  }
}

}  // namespace
}  // namespace wendivalo::engine
