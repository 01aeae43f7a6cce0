/*
 * Checks how the guard chooses the queued line to speak now, or decides to stay silent. A Moment
 * becomes a game snapshot, guard_calm_moment judges whether the driver can listen, guard_pick_line
 * ranks the lines that are ready, and guard_next_line joins these with the spacing, braking and
 * spotter holds. Answers to the driver pass many of the holds that stop other lines. The tests
 * mostly ask at time 100 and place earlier events just inside or exactly on a limit. The last
 * tests cover answer_check_queued_line, which does the final check and records what was said.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/features/tests/installed_switches.h"
#include "engine/guard/review/honest_fallback.h"
#include "engine/guard/review/queue_review.h"
#include "engine/guard/review/queue_review_steps.h"
#include "engine/guard/review/tests/review_lines.h"

namespace wendivalo::engine {
namespace {

using snapshot::SessionPhase;

// The defaults describe a calm straight at 200 km/h under green, so a case names only what
// differs. Cases use designated initializers, which must follow the order of declaration; moving a
// field can stop them from compiling.
struct Moment {
  SessionPhase phase = SessionPhase::green;
  bool player = true;
  bool in_car = true;
  bool garage = false;
  bool busy = false;
  bool pit_lane = false;
  double kmh = 200;
  double brake = 0;
  double steering = 0;
};

snapshot::GameSnapshot snapshot_of(const Moment& m) {
  snapshot::GameSnapshot snap;
  snap.session.track_length_m = 5000;
  snap.session.phase = m.phase;
  snap.session.in_realtime = m.in_car;
  snap.session.start_hold = m.busy;
  // Without a player the optional part stays empty, but the own car is still listed below, so the
  // two can be tested apart.
  if (m.player) {
    snap.player.emplace();
    snap.player->speed_kmh = m.kmh;
    snap.player->brake = m.brake;
    snap.player->steering = m.steering;
    snap.player->in_pit_lane = m.pit_lane;
    snap.player->lap_number = 3;
  }
  snapshot::CarSnapshot me;
  me.is_player = true;
  me.laps = 2;
  me.in_garage = m.garage;
  // Brake points in the tests below are measured from here: one at 1150 is 150 m ahead.
  me.lap_distance_m = 1000;
  snap.cars.push_back(me);
  return snap;
}

// Made at 0 and valid until 1000, far beyond the latest time used here (112), so a line does not
// expire unless a test shortens it.
QueuedLine green_line(std::string kind, std::string text, Priority priority = Priority::engineer) {
  QueuedLine line;
  line.kind = std::move(kind);
  line.text = std::move(text);
  line.made_flag = "green";
  line.made_at = 0;
  line.expires_at = 1000;
  queued_line_set_priority(line, priority);
  return line;
}

TEST(guard_calm_moment, each_rule_in_order) {
  struct Case {
    const char* what;
    Moment m;
    double waited;
    // These three are written to the state, while the moment and the waited seconds are passed to
    // the call.
    bool anywhere, pit_rolling, finished;
    bool calm;
  };
  // Rows that mix conditions show which rule wins. The pit lane, formation and a speed below 5
  // km/h are calm even at full brake. Being out of the car beats talk anywhere, and so does a busy
  // session at the green, even at 0 km/h. After 2.5 s of waiting the brake limit loosens: 0.2 is
  // too much at once, but 0.4 is then accepted and 0.5 is not.
  const Case cases[] = {
      {"straight", {}, 0, false, false, false, true},
      {"braking on a straight", {.brake = 0.2}, 0, false, false, false, false},
      {"slow straight", {.kmh = 60}, 0, false, false, false, false},
      {"corner", {.steering = 0.35}, 0, false, false, false, false},
      {"waited 2.5 s, light brake", {.brake = 0.4}, 2.5, false, false, false, true},
      {"waited 2.5 s, hard brake", {.brake = 0.5}, 2.5, false, false, false, false},
      {"hard brake, talk anywhere", {.brake = 0.9}, 0, true, false, false, true},
      {"pit lane", {.pit_lane = true, .brake = 1}, 0, false, false, false, true},
      {"below 5 km/h", {.kmh = 4, .brake = 1}, 0, false, false, false, true},
      {"formation", {.phase = SessionPhase::formation, .brake = 1}, 0, false, false, false, true},
      {"garage at the green", {.garage = true}, 0, false, false, false, false},
      {"garage, pit lane moved", {.garage = true}, 0, false, true, false, true},
      {"garage, talk anywhere", {.garage = true}, 0, true, false, false, true},
      {"finished, out of the car", {.in_car = false}, 0, false, false, true, true},
      {"out of the car", {.in_car = false}, 0, false, false, false, false},
      {"out of the car, talk anywhere", {.in_car = false}, 0, true, false, false, false},
      {"no player part, talk anywhere", {.player = false}, 0, true, false, false, true},
      {"session busy at the green", {.busy = true, .kmh = 0}, 0, true, false, false, false},
      {"session busy in practice flags",
       {.phase = SessionPhase::before_start, .busy = true},
       0,
       false,
       false,
       false,
       true},
  };
  for (const Case& c : cases) {
    GuardState state = green_state();
    state.switches.anywhere = c.anywhere;
    state.pit_rolling = c.pit_rolling;
    state.finished = c.finished;
    EXPECT_EQ(guard_calm_moment(state, snapshot_of(c.m), c.waited), c.calm) << c.what;
  }
}

TEST(guard_pick_line, priority_then_answer_then_must_say_then_expiry_then_later) {
  QueuedLine info = green_line("brain", "Info.", Priority::info);
  QueuedLine engineer = green_line("brain", "Engineer.");
  QueuedLine answer = green_line("answer", "Answer.");
  QueuedLine must = green_line("brain", "Must.");
  must.must_say = true;
  QueuedLine soon = green_line("brain", "Soon.");
  // Earlier than the 1000 of the others. guard_pick_line takes no time, so this affects only the
  // ranking.
  soon.expires_at = 10;
  struct Case {
    const char* what;
    std::vector<QueuedLine> lines;
    bool fight_hold;
    std::size_t best;
  };
  // A full tie goes to the later line, index 1. The rows that expect 0 therefore show priority and
  // expiry deciding before position does. Without the fight hold must_say is ignored, so {must,
  // engineer} is a tie and also gives 1.
  const std::vector<Case> cases = {
      {"higher priority", {engineer, info}, true, 0},
      {"answer queued later", {engineer, answer}, true, 1},
      {"must say with the fight hold", {engineer, must}, true, 1},
      {"must say without it, full tie", {must, engineer}, false, 1},
      {"earlier expiry", {soon, engineer}, true, 0},
      {"full tie: the later line", {engineer, engineer}, true, 1},
  };
  for (const Case& c : cases) {
    const std::vector<char> ready(c.lines.size(), 1);
    // A plain array, because std::vector<bool> packs its bits and cannot be viewed as a span of
    // bool. Its two entries are enough for the two lines in each case.
    const bool all[] = {true, true};
    EXPECT_EQ(guard_pick_line(c.lines, std::span<const bool>(all, c.lines.size()), c.fight_hold),
              c.best)
        << c.what;
  }
  // Readiness comes before rank: the answer would win, but only the info line may be spoken.
  const bool only_second[] = {false, true};
  EXPECT_EQ(guard_pick_line(std::vector<QueuedLine>{answer, info}, only_second, true), 1U);
  const bool none[] = {false, false};
  EXPECT_FALSE(guard_pick_line(std::vector<QueuedLine>{answer, info}, none, true));
}

TEST(guard_pacing, tables_by_level) {
  EXPECT_EQ(guard_pacing(0).budget, 2U);
  EXPECT_EQ(guard_pacing(1).gap_s, 6);
  EXPECT_EQ(guard_pacing(3).info_after_s, 8);
  EXPECT_EQ(guard_pacing(0).info_between_s, 180);
  // Having no level is a case of its own, with a budget of four lines and 30 s between info lines.
  EXPECT_EQ(guard_pacing(std::nullopt).budget, 4U);
  EXPECT_EQ(guard_pacing(std::nullopt).info_between_s, 30);
}

TEST(guard_next_line, four_lines_in_30_s_hold_info_lines_but_not_an_answer) {
  GuardState state = green_state();
  // At 106 the line said at 70 is 36 s old, which leaves three in a budget of four, and 11 s have
  // passed since 95, more than the 10 s an info line needs.
  state.said_times = {70, 80, 90, 95};
  state.last_said_at = 95;
  state.queue = {green_line("fallback", "Info line.", Priority::info)};
  EXPECT_FALSE(guard_next_line(state, 100, snapshot_of({}), {}));
  EXPECT_FALSE(guard_next_line(state, 100.0, snapshot_of({}), {}));
  // Once the oldest is past 30 s the budget has room; the info spacing (30 s
  // after the last info line, 10 s after any) still counts.
  EXPECT_TRUE(guard_next_line(state, 106, snapshot_of({}), {}));

  state = green_state();
  state.said_times = {70, 80, 90, 95};
  state.last_said_at = 95;
  // The answer goes out although the info line stands before it in the queue and the budget is
  // full.
  state.queue = {green_line("fallback", "Info line.", Priority::info),
                 green_line("answer", "Copy that.")};
  const auto said = guard_next_line(state, 100, snapshot_of({}), {});
  ASSERT_TRUE(said);
  EXPECT_EQ(said->text, "Copy that.");
}

TEST(guard_next_line, an_answer_out_of_the_car_needs_no_calm_moment) {
  for (const bool busy : {false, true}) {
    GuardState state = green_state();
    state.queue = {green_line("answer", "Copy that.")};
    const auto said = guard_next_line(state, 100, snapshot_of({.in_car = false, .busy = busy}), {});
    // Out of the car is not a calm moment, yet the answer goes through. A busy session still holds
    // it, so answers are not free of every gate.
    EXPECT_EQ(said.has_value(), !busy) << busy;
  }
}

TEST(guard_next_line, the_gap_after_the_last_line) {
  // 3.9 s after the last line is too soon, and exactly 4 s is enough.
  for (const double last : {96.1, 96.0}) {
    GuardState state = green_state();
    state.last_said_at = last;
    state.queue = {green_line("fallback", "Engineer line.")};
    EXPECT_EQ(guard_next_line(state, 100, snapshot_of({}), {}).has_value(), last == 96.0) << last;
  }
}

TEST(guard_next_line, alongside_8_s_and_side_call_2_s) {
  struct Case {
    std::optional<double> alongside, side_call;
    bool said;
  };
  // Both limits let the line go on the exact second: 100 - 92 = 8 and 100 - 98 = 2. A tenth less
  // still holds it.
  const Case cases[] = {
      {92.1, std::nullopt, false},
      {92.0, std::nullopt, true},
      {std::nullopt, 98.1, false},
      {std::nullopt, 98.0, true},
  };
  for (const Case& c : cases) {
    GuardState state = green_state();
    // The field names differ from the case names: alongside is kept in side_call_since, and the
    // side call in fight_hold_mark_at.
    state.side_call_since = c.alongside;
    state.fight_hold_mark_at = c.side_call;
    state.queue = {green_line("fallback", "Engineer line.")};
    EXPECT_EQ(guard_next_line(state, 100, snapshot_of({}), {}).has_value(), c.said)
        << c.alongside.value_or(-1) << " " << c.side_call.value_or(-1);
  }
}

TEST(guard_next_line, the_driver_talking_holds_all_but_answers) {
  GuardState state = green_state();
  state.driver_talking = true;
  state.wait_since = 90;
  state.queue = {green_line("fallback", "Engineer line.")};
  EXPECT_FALSE(guard_next_line(state, 100, snapshot_of({}), {}));
  // The wait starts over while the driver talks. Kept at 90, it would bring 10 s into the braking
  // gate's 12 s limit and release a line too early.
  EXPECT_FALSE(state.wait_since);
  state.queue.push_back(green_line("answer", "Copy that."));
  const auto said = guard_next_line(state, 100, snapshot_of({}), {});
  ASSERT_TRUE(said);
  EXPECT_EQ(said->text, "Copy that.");
}

TEST(guard_next_line, the_braking_gate_lets_a_line_go_after_12_s) {
  const std::string text(70, 'a');  // 3.5 s to say
  GuardState state = green_state();
  state.lap_points = {LapPoint{1150, 3, 4}};  // 150 m ahead at 180 km/h: 3 s
  state.queue = {green_line("fallback", text)};
  Moment moment{.kmh = 180};
  EXPECT_FALSE(guard_next_line(state, 100, snapshot_of(moment), {}));
  // The first held call starts the clock, and later ones must leave it alone: 111.9 is 11.9 s on
  // and still held, 112 is 12 s on and goes. The line has to stay queued meanwhile.
  EXPECT_EQ(state.wait_since, 100);
  EXPECT_FALSE(guard_next_line(state, 111.9, snapshot_of(moment), {}));
  EXPECT_EQ(state.queue.size(), 1U);
  EXPECT_TRUE(guard_next_line(state, 112, snapshot_of(moment), {}));
  // An answer never waits for the straight.
  state = green_state();
  state.lap_points = {LapPoint{1150, 3, 4}};
  state.queue = {green_line("answer", text)};
  EXPECT_TRUE(guard_next_line(state, 100, snapshot_of(moment), {}));
}

TEST(guard_next_line, one_hold_adds_time_to_brain_lines_and_waits_out_side_calls) {
  // Kept in a named local because a temporary would be destroyed at the end of its own statement,
  // before the calls below.
  const InstalledSwitches switches{{"nr.one_hold", true}};
  const std::string text(70, 'a');
  Moment moment{.kmh = 180};
  struct Case {
    const char* kind;
    bool spotter_busy;
    bool said;
  };
  // 200 m ahead at 180 km/h: 4 s; the line takes 3.5 s, a brain line 4.2 s.
  const Case cases[] = {
      {"fallback", false, true}, {"brain", false, false}, {"fallback", true, false}};
  // The 4 s to the braking point lie between 3.5 and 4.2, so the kind alone separates the first
  // two rows. The third line would fit and is held by spotter_busy.
  for (const Case& c : cases) {
    GuardState state = green_state();
    state.lap_points = {LapPoint{1200, 3, 4}};
    state.spotter_busy = c.spotter_busy;
    state.queue = {green_line(c.kind, text)};
    EXPECT_EQ(guard_next_line(state, 100, snapshot_of(moment), {}).has_value(), c.said)
        << c.kind << " " << c.spotter_busy;
  }
}

TEST(guard_next_line, answers_wait_for_calm_when_they_may_be_silent) {
  // With this off an answer needs a calm moment like other lines, so being out of the car holds
  // it, the reverse of the earlier test.
  const InstalledSwitches switches{{"s3.answer_never_silent", false}};
  GuardState state = green_state();
  state.queue = {green_line("answer", "Copy that.")};
  EXPECT_FALSE(guard_next_line(state, 100, snapshot_of({.in_car = false}), {}));
}

TEST(guard_next_line, the_fight_hold_lasts_3_s_and_lets_answers_through) {
  GuardState state = green_state();
  state.spotter_busy = true;
  state.queue = {green_line("fallback", "Engineer line."), green_line("answer", "Copy that.")};
  state.fight_hold_mark_at = 97;  // 3 s ago: past the 2 s side-call gate
  const auto said = guard_next_line(state, 100, snapshot_of({}), {});
  ASSERT_TRUE(said);
  EXPECT_EQ(said->text, "Copy that.");
  EXPECT_EQ(state.fight_hold_since, std::nullopt);  // cleared at the hand-over
  // A hold that began at 99 holds the engineer line until 102.
  state = green_state();
  state.spotter_busy = true;
  state.fight_hold_mark_at = 97;
  // Set by hand so the end is known: 99 + 3 = 102.
  state.fight_hold_since = 99;
  state.queue = {green_line("fallback", "Engineer line.")};
  EXPECT_FALSE(guard_next_line(state, 101.9, snapshot_of({}), {}));
  // A held call must not restart the hold; moved to 101.9, it would last until 104.9.
  EXPECT_EQ(state.fight_hold_since, 99);
  EXPECT_TRUE(guard_next_line(state, 102, snapshot_of({}), {}));
}

TEST(guard_next_line, an_important_line_waiting_sets_budget_and_gap_to_4) {
  GuardState state = green_state();
  state.radio_levels.overall = static_cast<std::uint8_t>(Level::only_important);
  state.last_said_at = 95;  // 5 s: short of the level's 10 s
  QueuedLine urgent = green_line("fallback", "Engineer line.");
  // The waiting line itself lowers the gap: 5 s since the last line is short of the level's 10 but
  // enough for 4.
  urgent.topic_severity = TopicSeverity{{Topic::car}, false, 3};
  state.queue = {urgent};
  EXPECT_TRUE(guard_next_line(state, 100, snapshot_of({}), {}));
}

TEST(answer_check_queued_line, a_dropped_answer_becomes_the_honest_fallback) {
  GuardState state = green_state();
  // The final check drops a line whose placeholder the facts cannot fill.
  QueuedLine answer = green_line("answer", "Gap is {gap_ahead}.");
  const auto said = answer_check_queued_line(state, 100, answer, false, "green", {});
  ASSERT_TRUE(said);
  EXPECT_EQ(said->text, answer_honest_fallback(false));
  // The fallback is recorded like any spoken line, so it can be taken back too if the radio never
  // plays it.
  EXPECT_EQ(state.played_memory.size(), 1U);
  // Not an answer: nothing stands in for it.
  EXPECT_FALSE(answer_check_queued_line(state, 100, green_line("brain", "Gap is {gap_ahead}."),
                                        false, "green", {}));
  // The flag picks the language; true gives the Portuguese text.
  EXPECT_EQ(answer_honest_fallback(true), "Ainda não tenho isso.");
}

TEST(answer_check_queued_line, spotter_calls_leave_no_played_memory) {
  GuardState state = green_state();
  ASSERT_TRUE(
      answer_check_queued_line(state, 100, green_line("spotter", "Car left."), false, "green", {}));
  EXPECT_TRUE(state.played_memory.empty());
  ASSERT_TRUE(answer_check_queued_line(state, 101, green_line("fallback", "Keep it tidy."), false,
                                       "green", {}));
  // One entry, timed 101, shows that the spotter call at 100 added none.
  // guard_forget_unplayed_line looks in this list, so it has no entry with which to take back a
  // spotter call.
  ASSERT_EQ(state.played_memory.size(), 1U);
  EXPECT_EQ(state.played_memory[0].t_s, 101);
}

}  // namespace
}  // namespace wendivalo::engine
