/*
 * Runs the guard's queue steps one at a time: change tracking, brake points, the defend call, the
 * routine report and place notes. Each step reads and updates a GuardState that is carried from
 * call to call, so the order of the calls and the times passed in decide the result. Time comes in
 * as an argument, which lets the tests sit just before and exactly on a limit.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/guard/review/queue_review_steps.h"
#include "engine/words/line_templates.h"

namespace wendivalo::engine {
namespace {

snapshot::GameSnapshot on_track(double distance_m = 1000, int lap = 3, double brake = 0) {
  snapshot::GameSnapshot snap;
  snap.session.track_length_m = 5000;
  snap.session.phase = snapshot::SessionPhase::green;
  snap.session.in_realtime = true;
  snap.player.emplace();
  snap.player->speed_kmh = 200;
  snap.player->brake = brake;
  snap.player->lap_number = lap;
  snapshot::CarSnapshot me;
  me.is_player = true;
  // One less than lap_number, so the default lap 3 gives 2, the value behind the "lap" change in
  // the bookkeeping test.
  me.laps = static_cast<std::int16_t>(lap - 1);
  me.lap_distance_m = distance_m;
  snap.cars.push_back(me);
  return snap;
}

TEST(guard_review_bookkeeping, the_first_order_is_stored_without_a_change) {
  GuardState state = guard_state_default();
  Facts facts{{"driver_ahead", "Alves"}, {"class_place", "4"}};
  guard_review_bookkeeping(state, 10, on_track(), facts);
  EXPECT_EQ(state.changed_keys, std::vector<std::string>{"lap"});  // lap 0 -> 2
  EXPECT_EQ(state.order_changed_at, kNeverChanged);
  facts.erase("driver_ahead");
  guard_review_bookkeeping(state, 11, on_track(), facts);
  guard_review_bookkeeping(state, 12, on_track(), {});
  EXPECT_EQ(state.changed_keys, (std::vector<std::string>{"lap", "order"}));
  EXPECT_EQ(state.order_changed_at, 12);
  // The place keeps the time it was first seen: the same "4" at 11 does not move it, and facts
  // without a place at 12 do not clear it.
  EXPECT_EQ(state.class_place_seen, (TimedText{10, "4"}));
}

TEST(guard_record_brake_point, matches_within_40_m_and_across_the_line) {
  GuardState state = guard_state_default();
  guard_record_brake_point(state, on_track(1000, 3, 0.8));
  guard_record_brake_point(state, on_track(1010, 3, 0.8));  // same braking: counted once
  ASSERT_EQ(state.lap_points.size(), 1U);
  // Letting go of the brake ends the braking; until then further calls add nothing, so without
  // this step the next one would not count.
  guard_record_brake_point(state, on_track(1010, 3, 0.1));  // off the brake
  guard_record_brake_point(state, on_track(1039, 4, 0.8));
  EXPECT_EQ(state.lap_points[0].count, 2);
  EXPECT_EQ(state.lap_points[0].lap, 4);
  guard_record_brake_point(state, on_track(0, 4, 0));
  // The stored point is still at 1000, although 1039 matched it: 39 m is a match and 40 m starts a
  // new point. Had the match moved the point to 1039, 1040 would have joined it.
  guard_record_brake_point(state, on_track(1040, 5, 0.8));
  EXPECT_EQ(state.lap_points.size(), 2U);
  guard_record_brake_point(state, on_track(0, 5, 0));
  guard_record_brake_point(state, on_track(4990, 5, 0.8));
  guard_record_brake_point(state, on_track(0, 6, 0));
  guard_record_brake_point(state, on_track(5020, 6, 0.8));  // 30 m past the line
  ASSERT_EQ(state.lap_points.size(), 3U);
  EXPECT_EQ(state.lap_points[2].count, 2);
}

TEST(guard_defend_call, two_seconds_close_then_60_s_for_a_second_call) {
  GuardState state = guard_state_default();
  state.session_flag = "green";
  // The queue is not emptied between calls, so the returned size counts the calls made so far.
  auto at = [&](double now, const char* gap) {
    guard_defend_call(state, now,
                      {{"session_kind", "race"}, {"gap_behind", gap}, {"driver_behind", "Costa"}});
    return state.queue.size();
  };
  EXPECT_EQ(at(0, "0.25"), 0U);
  EXPECT_EQ(at(1.9, "0.25"), 0U);
  EXPECT_EQ(at(2.0, "0.25"), 1U);
  const QueuedLine& call = state.queue[0];
  EXPECT_EQ(call.text, "{driver_behind} {gap_behind} behind. Defend.");
  EXPECT_TRUE(call.must_say);
  EXPECT_EQ(call.priority, Priority::urgent);
  // Queued at 2 and valid for 5 s.
  EXPECT_EQ(call.expires_at, 7);
  EXPECT_EQ(call.why, "rule: defend");
  EXPECT_EQ(at(5, "0.25"), 1U);  // no second call while he stays
  // A gap of 1.1 ends the close spell, so the next one has to build up its two seconds again.
  EXPECT_EQ(at(10, "1.1"), 1U);
  // A decimal comma is read as a number. The spell therefore runs from 20, and at 22 only the 60 s
  // since the call at 2 hold the next one back, until 62. If "0,3" did not count, the spell would
  // start at 61.9 and be 0.1 s old at 62.
  EXPECT_EQ(at(20, "0,3"), 1U);
  EXPECT_EQ(at(22, "0,3"), 1U);
  EXPECT_EQ(at(61.9, "0.3"), 1U);
  EXPECT_EQ(at(62, "0.3"), 2U);
}

TEST(guard_defend_call, needs_a_gap_above_0_a_race_and_the_green) {
  struct Case {
    const char* flag;
    const char* kind;
    const char* gap;
  };
  // Each row breaks one condition and keeps the others; "close" stands for a gap that is not a
  // number.
  const Case cases[] = {{"green", "race", "0"},
                        {"green", "practice", "0.2"},
                        {"countdown", "race", "0.2"},
                        {"green", "race", "close"}};
  for (const Case& c : cases) {
    GuardState state = guard_state_default();
    state.session_flag = c.flag;
    const Facts facts{{"session_kind", c.kind}, {"gap_behind", c.gap}, {"driver_behind", "Costa"}};
    guard_defend_call(state, 0, facts);
    // 5 s is past the two seconds needed, so the empty queue comes from the broken condition and
    // not from the wait.
    guard_defend_call(state, 5, facts);
    EXPECT_TRUE(state.queue.empty()) << c.flag << " " << c.kind << " " << c.gap;
  }
}

TEST(guard_routine_report, after_75_quiet_seconds_and_never_before_the_first_line) {
  const Facts facts{{"gap_ahead", "1.2"}, {"driver_ahead", "Alves"}, {"time_left_min", "12"}};
  GuardState state = guard_state_default();
  guard_routine_report(state, 500, on_track(), facts);
  EXPECT_TRUE(state.queue.empty());
  // The quiet time counts from here: 25 + 75 = 100, so 99.9 is too early.
  state.last_said_at = 25;
  guard_routine_report(state, 99.9, on_track(), facts);
  EXPECT_TRUE(state.queue.empty());
  guard_routine_report(state, 100, on_track(), facts);
  ASSERT_EQ(state.queue.size(), 1U);
  EXPECT_EQ(state.queue[0].text, words_gap_ahead_template(false));
  EXPECT_EQ(state.queue[0].topic_severity, (TopicSeverity{{Topic::near_cars}, false, 0}));
  // Queuing the report moves last_said_at by itself, which puts the next one at 100 + 75 = 175.
  EXPECT_EQ(state.last_said_at, 100);
  state.queue.clear();
  guard_routine_report(state, 174.9, on_track(), facts);
  EXPECT_TRUE(state.queue.empty());

  // Gaps off: the time left, with the place in a race.
  state.switches.gaps = false;
  guard_routine_report(state, 175, on_track(), facts);
  ASSERT_EQ(state.queue.size(), 1U);
  EXPECT_EQ(state.queue[0].text, words_time_left_place_template(false, true));
  EXPECT_EQ(state.queue[0].topic_severity->topics, std::vector<Topic>{Topic::race_info});
}

TEST(guard_place_notes, a_place_change_nobody_says_is_noted) {
  GuardState state = guard_state_default();
  state.place_heard = TimedText{0, "5"};
  // Going from 5 to 4 is a gain, since a lower number is a better place.
  guard_place_notes(state, 10, on_track(), {{"class_place", "4"}});
  ASSERT_EQ(state.made_events.size(), 1U);
  EXPECT_EQ(state.made_events[0].kind, "position_gained");
  // A note already waiting, or a line that states a place, stops another.
  guard_place_notes(state, 11, on_track(), {{"class_place", "6"}});
  EXPECT_EQ(state.made_events.size(), 1U);
  // With the waiting note gone, only the queued line that states place 6 is left to stop a new
  // one.
  state.made_events.clear();
  QueuedLine place;
  place.place_said = "6";
  state.queue = {place};
  guard_place_notes(state, 12, on_track(), {{"class_place", "6"}});
  EXPECT_TRUE(state.made_events.empty());
}

}  // namespace
}  // namespace wendivalo::engine
