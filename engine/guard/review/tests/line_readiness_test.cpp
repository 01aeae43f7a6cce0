/*
 * Checks whether a queued line may be spoken now: against the next braking point, the busy moments
 * of a drive, the pit lane, unsettled places or gaps, and other lines in the queue. The helpers
 * build a calm moment in which lines pass, and a test then turns one condition against them. Times
 * come from simple sums of speed, distance and text length, so 180 km/h is used throughout as 50
 * m/s. Lines are judged by their index in the queue, because a waiting neighbour can hold one
 * back.
 */
#include "engine/guard/review/line_readiness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/features/tests/installed_switches.h"
#include "engine/guard/review/brake_points.h"

namespace wendivalo::engine {
namespace {

QueuedLine engineer_line(std::string kind, std::string text) {
  QueuedLine line;
  line.kind = std::move(kind);
  line.text = std::move(text);
  line.priority = Priority::engineer;
  return line;
}

// Sets the conditions a line needs in order to pass, so that a refusal in a test comes from what
// that test changes.
ReadyConditions calm() {
  ReadyConditions c;
  c.report_spacing_ok = true;
  c.info_spacing_ok = true;
  c.place_settled = true;
  return c;
}

// The player on track at `kmh`, `distance_m` into a 5000 m lap.
snapshot::GameSnapshot driving_at(double kmh, double distance_m = 0, int lap = 3) {
  snapshot::GameSnapshot snap;
  snap.session.track_length_m = 5000;
  snap.session.phase = snapshot::SessionPhase::green;
  snap.session.in_realtime = true;
  snap.player.emplace();
  // The speed goes both here and into the car entry below, while the lap distance is given on the
  // car alone. The two speeds must agree.
  snap.player->speed_kmh = kmh;
  snap.player->lap_number = lap;
  snapshot::CarSnapshot me;
  me.is_player = true;
  me.lap_distance_m = distance_m;
  me.speed_kmh = kmh;
  snap.cars.push_back(me);
  return snap;
}

// The car stands still, the state is the default one and the queue holds one line, so the
// conditions, the facts and the line itself decide.
bool ready(const ReadyConditions& c, const QueuedLine& line, double now_s = 100,
           const Facts& facts = {}) {
  const GuardState state = guard_state_default();
  const std::vector<QueuedLine> lines{line};
  return guard_line_ready(c, state, driving_at(0), facts, now_s, lines, 0);
}

TEST(guard_speaking_time_s, counts_characters_and_caps_the_text) {
  // Fourteen characters take one second on top of a fixed 1.2 s, so 28 give 3.2 s. The text part
  // stops growing at 3 s, or 42 characters, so 70 give 4.2 s.
  EXPECT_DOUBLE_EQ(guard_speaking_time_s(std::string(28, 'a')), 3.2);
  EXPECT_DOUBLE_EQ(guard_speaking_time_s(std::string(70, 'a')), 4.2);
  EXPECT_DOUBLE_EQ(guard_speaking_time_s(std::string(14, 'a')), 2.2);
  // Characters, not bytes: 14 two-byte letters still take one second.
  std::string accents;
  for (int i = 0; i < 14; ++i) accents += "é";
  EXPECT_DOUBLE_EQ(guard_speaking_time_s(accents), 2.2);
}

TEST(guard_line_before_braking, holds_only_knowledge_lines_that_would_run_into_braking) {
  const std::string long_line(28, 'k');
  const std::string short_line(14, 'k');
  GuardState state = guard_state_default();
  state.knowledge_texts = {long_line, short_line};
  // At 50 m/s the 150 m last 3 s. The long line needs 3.2 s and is held; the short one needs 2.2 s
  // and may go.
  const Facts facts{{"next_brake_m", "150"}};
  const auto at_180 = driving_at(180);
  EXPECT_FALSE(guard_line_before_braking(state, at_180, facts, long_line));
  EXPECT_TRUE(guard_line_before_braking(state, at_180, facts, short_line));
  // Not a knowledge line: never gated.
  EXPECT_TRUE(guard_line_before_braking(state, at_180, facts, std::string(28, 'x')));
  // No distance, or an unreadable one, lets it go; so does a crawl.
  EXPECT_TRUE(guard_line_before_braking(state, at_180, {}, long_line));
  EXPECT_TRUE(guard_line_before_braking(state, at_180, {{"next_brake_m", "far"}}, long_line));
  EXPECT_TRUE(guard_line_before_braking(state, driving_at(18), facts, long_line));
  auto garage = at_180;
  // Out of real time the same long line goes, although its speed and distance are those that held
  // it above.
  garage.session.in_realtime = false;
  EXPECT_TRUE(guard_line_before_braking(state, garage, facts, long_line));
  // Braking now holds it whatever the distance.
  state.lap_point_latch = true;
  // The point is 5000 m or 100 s away, so the latch is what holds the short line.
  EXPECT_FALSE(guard_line_before_braking(state, at_180, {{"next_brake_m", "5000"}}, short_line));
  EXPECT_TRUE(guard_line_before_braking(state, at_180, facts, "Not knowledge."));
}

TEST(guard_line_before_braking, holds_a_line_that_ends_after_the_learned_brake_point) {
  const std::string line(14, 'k');  // 2.2 s
  GuardState state = guard_state_default();
  state.knowledge_texts = {line};
  // 100 m ahead at 180 km/h: 2 s away.
  state.lap_points = {LapPoint{1100, 3, 4}};
  // There are no facts here, so the learned point alone counts: 2 s away is too soon for a 2.2 s
  // line.
  EXPECT_FALSE(guard_line_before_braking(state, driving_at(180, 1000), {}, line));
  state.lap_points = {LapPoint{1200, 3, 4}};  // 4 s away
  EXPECT_TRUE(guard_line_before_braking(state, driving_at(180, 1000), {}, line));
}

TEST(guard_time_to_next_brake_point, wraps_the_lap_and_skips_stale_points) {
  // The point lies at 1000 m, was last seen on lap 3 and has been seen on five laps.
  const std::vector<LapPoint> points{{1000, 3, 5}};
  struct Case {
    double kmh;
    double distance_m;
    int lap;
    std::optional<double> seconds;
  };
  // Just past the point it still counts as reached, which gives 0 s at 50 m beyond. At 90 m
  // beyond, the next pass counts: 5000 - 90 = 4910 m. Below 60 km/h there is no answer, while 60
  // itself still gives one.
  const Case cases[] = {
      {180, 900, 3, 2.0},           // 100 m ahead at 50 m/s
      {180, 1050, 3, 0.0},          // 50 m past: reached now
      {180, 1090, 3, 4910 / 50.0},  // 90 m past: nearly a lap away
      {180, 5900, 3, 2.0},          // lap distance past the length wraps
      {59, 900, 3, std::nullopt},  {60, 900, 3, 100 / (60 / 3.6)},
  };
  for (const Case& c : cases) {
    const auto got = guard_time_to_next_brake_point(points, driving_at(c.kmh, c.distance_m, c.lap));
    // An assertion and not an expectation, because the value of the expected time is read next and
    // must exist.
    ASSERT_EQ(got.has_value(), c.seconds.has_value()) << c.distance_m << " at " << c.kmh;
    if (got) {
      EXPECT_NEAR(*got, *c.seconds, 1e-9) << c.distance_m;
    }
  }
  // A point seen on one lap only is forgotten two laps later.
  const std::vector<LapPoint> once{{1000, 3, 1}};
  // Last seen on lap 3, the point still counts on lap 4 and is gone on lap 5.
  EXPECT_TRUE(guard_time_to_next_brake_point(once, driving_at(180, 900, 4)));
  EXPECT_FALSE(guard_time_to_next_brake_point(once, driving_at(180, 900, 5)));
  EXPECT_FALSE(guard_time_to_next_brake_point({}, driving_at(180, 900)));
  auto in_pits = driving_at(180, 900);
  // The speed and distance would give 2 s on track; in the pit lane there is no answer.
  in_pits.player->in_pit_lane = true;
  EXPECT_FALSE(guard_time_to_next_brake_point(points, in_pits));
}

TEST(guard_line_ready, busy_moments_and_must_say) {
  QueuedLine brain = engineer_line("brain", "Good pace.");
  QueuedLine answer = engineer_line("answer", "Copy.");
  QueuedLine must = engineer_line("brain", "Box now.");
  // A must-say line passes quiet, a fight and missing spacing, but not a push lap or a moment when
  // talk is blocked.
  must.must_say = true;
  struct Case {
    const char* what;
    ReadyConditions c;
    bool brain, answer, must;
  };
  ReadyConditions push = calm(), blocked = calm(), quiet = calm(), hold = calm(), busy = calm();
  push.push_lap = true;
  blocked.talk_blocked = true;
  quiet.quiet_now = true;
  hold.fight_hold = true;
  busy.car_busy = true;
  busy.report_spacing_ok = false;
  // An answer gets through a push lap, blocked talk and a fight, where a plain line is held. Quiet
  // and a busy car without spacing hold the answer too.
  const Case cases[] = {
      {"calm", calm(), true, true, true},
      {"push lap", push, false, true, false},
      {"talk blocked", blocked, false, true, false},
      {"quiet", quiet, false, false, true},
      {"fight hold", hold, false, true, true},
      {"busy car, spacing not passed", busy, false, false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ready(c.c, brain), c.brain) << c.what;
    EXPECT_EQ(ready(c.c, answer), c.answer) << c.what;
    EXPECT_EQ(ready(c.c, must), c.must) << c.what;
  }
  ReadyConditions spacing = calm();
  // The spacing for info lines holds a line of info priority and leaves the engineer line alone.
  spacing.info_spacing_ok = false;
  QueuedLine info = brain;
  info.priority = Priority::info;
  EXPECT_FALSE(ready(spacing, info));
  EXPECT_TRUE(ready(spacing, brain));
}

TEST(guard_line_ready, pit_lane_holds_rejoin_claims_and_unlabelled_lines) {
  ReadyConditions pit = calm();
  pit.pit_lane_driving = true;
  // Says that the car is already out, which is not yet so while it drives through the pit lane.
  const QueuedLine rejoin = engineer_line("brain", "You're out in P4, push now.");
  const QueuedLine brain = engineer_line("brain", "Good stop.");
  QueuedLine in_car = engineer_line("fallback", "Radio check.");
  // The reason lets this fallback line through in the pit lane; the same text without one is held.
  in_car.why = "rule: in_car";
  const QueuedLine fallback = engineer_line("fallback", "Radio check.");
  EXPECT_FALSE(ready(pit, rejoin));
  EXPECT_TRUE(ready(pit, brain));
  EXPECT_TRUE(ready(pit, in_car));
  EXPECT_FALSE(ready(pit, fallback));
  {
    // Switched off inside its own block, so the later check runs with the other switch alone.
    const InstalledSwitches off{{"s3.phase_claims", false}};
    EXPECT_TRUE(ready(pit, rejoin));
  }
  const InstalledSwitches off{{"s3.start_lines_carry", false}};
  EXPECT_FALSE(ready(pit, in_car));
}

TEST(guard_line_ready, spaces_place_lines_of_the_same_direction) {
  ReadyConditions c = calm();
  // The last place line was a gain said at 100. Another gain is held at 108 and may go at 110,
  // while a loss or a line without a place move is free at 108.
  c.last_place_line = MoveCall{100, true};
  QueuedLine gained = engineer_line("brain", "Up one.");
  gained.place_move = kPlaceGained;
  QueuedLine lost = gained;
  lost.place_move = kPlaceLost;
  EXPECT_FALSE(ready(c, gained, 108));
  EXPECT_TRUE(ready(c, gained, 110));
  EXPECT_TRUE(ready(c, lost, 108));
  EXPECT_TRUE(ready(c, engineer_line("brain", "Good pace."), 108));
}

TEST(guard_line_gaps_ready, needs_a_settled_place_and_still_gaps) {
  const QueuedLine place = engineer_line("brain", "P{class_place} now.");
  QueuedLine placed = engineer_line("brain", "Nice move.");
  placed.place_said = "3";
  QueuedLine lap_line = placed;
  // It carries a place like the line above, but because its text asks for {last_lap} the unsettled
  // place does not hold it.
  lap_line.text = "Lap {last_lap}.";
  const QueuedLine ahead = engineer_line("brain", "Gap {gap_ahead}.");
  const QueuedLine behind = engineer_line("brain", "Gap {gap_behind}.");
  QueuedLine must_ahead = ahead;
  must_ahead.must_say = true;
  EXPECT_FALSE(guard_line_gaps_ready(false, true, false, {}, place));
  EXPECT_FALSE(guard_line_gaps_ready(false, true, false, {}, placed));
  // With the second argument false, the line carrying a place goes although the place is not
  // settled.
  EXPECT_TRUE(guard_line_gaps_ready(false, false, false, {}, placed));
  EXPECT_TRUE(guard_line_gaps_ready(false, true, false, {}, lap_line));
  EXPECT_TRUE(guard_line_gaps_ready(true, true, false, {}, place));
  // The third argument holds gaps on both sides at once, and just a must-say line gets past it.
  // The facts below hold one side each.
  EXPECT_FALSE(guard_line_gaps_ready(true, true, true, {}, ahead));
  EXPECT_FALSE(guard_line_gaps_ready(true, true, true, {}, behind));
  EXPECT_TRUE(guard_line_gaps_ready(true, true, true, {}, must_ahead));
  // Only the key's presence counts.
  EXPECT_FALSE(guard_line_gaps_ready(true, true, false, {{"gap_moving_ahead", "0"}}, ahead));
  EXPECT_TRUE(guard_line_gaps_ready(true, true, false, {{"gap_moving_ahead", "0"}}, behind));
  EXPECT_FALSE(guard_line_gaps_ready(true, true, false, {{"off_behind", ""}}, behind));
  const InstalledSwitches off{{"s3.gap_moving", false}};
  EXPECT_TRUE(guard_line_gaps_ready(true, true, false, {{"off_behind", ""}}, behind));
  // The switch frees the off_behind case above, but a gap_moving_behind fact still holds the line.
  EXPECT_FALSE(guard_line_gaps_ready(true, true, false, {{"gap_moving_behind", "1"}}, behind));
}

TEST(guard_line_ready, a_lap_report_gives_way_a_moment_to_the_call_of_its_moment) {
  QueuedLine lap = engineer_line("fallback", "Personal best! 1:27.3, lap 2.");
  lap.why = "rule: lap";
  // Even a must-say lap report gives way here, so this wait is separate from the busy moments that
  // must-say passes.
  lap.must_say = true;
  lap.made_at = 100;
  lap.expires_at = 120;
  QueuedLine last = engineer_line("fallback", "Last lap, P{class_place}.");
  last.why = "rule: last_lap";
  // Half a second after the lap report is still its moment; the copy made at 101, a full second
  // later, is not.
  last.made_at = 100.5;
  last.expires_at = 120;
  struct Row {
    const char* what;
    double now_s;
    QueuedLine other;
    bool lap_ready;
  };
  QueuedLine info_call = last;
  info_call.priority = Priority::info;
  QueuedLine later_call = last;
  later_call.made_at = 101;
  QueuedLine gone = last;
  // The row asks at 102, exactly when this line expires, and by then it no longer holds the
  // report.
  gone.expires_at = 102;
  QueuedLine other_lap = engineer_line("brain", "Last lap was {last_lap}.");
  other_lap.made_at = 100;
  other_lap.expires_at = 120;
  const Row rows[] = {
      {"the call of its moment waits", 102.9, last, false},
      {"3 s on it goes", 103, last, true},
      {"a call of lower priority holds nothing", 101, info_call, true},
      {"a call a second later is another moment", 101, later_call, true},
      {"an expired call holds nothing", 102, gone, true},
      {"another lap report holds nothing", 101, other_lap, true},
  };
  const GuardState state = guard_state_default();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // The lap report stands second and is asked for by index 1, with the other line before it.
    const std::vector<QueuedLine> lines{row.other, lap};
    EXPECT_EQ(guard_line_ready(calm(), state, driving_at(0), {}, row.now_s, lines, 1),
              row.lap_ready);
  }
  // The call itself is held by nothing of the lap report's.
  const std::vector<QueuedLine> both{lap, last};
  EXPECT_TRUE(guard_line_ready(calm(), state, driving_at(0), {}, 101, both, 1));
}

}  // namespace
}  // namespace wendivalo::engine
