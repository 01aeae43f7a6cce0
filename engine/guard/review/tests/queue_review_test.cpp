/*
 * Runs guard_next_line one review at a time on a hand-built GuardState, a snapshot and a map of
 * facts, then checks the line it returns, what is left in the queue and among the candidates, and
 * the reasons in the log. The state is passed by reference and keeps its changes, so a test with
 * several reviews builds on what the earlier ones left. Time is a plain number handed to the call,
 * which lets a test sit exactly on a limit. Tests that look at queued lines mostly set
 * driver_talking first, because a review free to speak takes the line out of the queue.
 */
#include "engine/guard/review/queue_review.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/features/tests/installed_switches.h"
#include "engine/guard/answers/answer_queue.h"
#include "engine/guard/review/queue_review_steps.h"
#include "engine/guard/review/tests/review_lines.h"

namespace wendivalo::engine {
namespace {

using snapshot::SessionPhase;

// The player on a straight at the green, in the car.
snapshot::GameSnapshot on_straight(double kmh = 200) {
  snapshot::GameSnapshot snap;
  snap.session.track_length_m = 5000;
  snap.session.phase = SessionPhase::green;
  snap.session.in_realtime = true;
  // The player is optional and has to be created before its fields are written.
  snap.player.emplace();
  snap.player->speed_kmh = kmh;
  snap.player->lap_number = 3;
  snapshot::CarSnapshot me;
  me.is_player = true;
  me.laps = 2;
  me.lap_distance_m = 1000;
  // The same speed goes into the player and into its car entry, so on_straight(0) describes a car
  // standing still in both places.
  me.speed_kmh = kmh;
  snap.cars.push_back(me);
  return snap;
}

// Builds a line that no sweep touches by itself: its flag matches the green phase of on_straight,
// and it lives 60 s, so one made at 50 expires at 110. Tests then overwrite the single field they
// are about. A test in another phase must change made_flag too, or the line goes for its phase
// first.
QueuedLine review_line(std::string kind, std::string text, double made_at = 0) {
  QueuedLine line;
  line.kind = std::move(kind);
  line.text = std::move(text);
  line.made_flag = "green";
  line.made_at = made_at;
  line.expires_at = made_at + 60;
  line.priority = Priority::engineer;
  return line;
}

// Both strings must match in full. The tag is the text as it stood when logged, so a line dropped
// before its placeholders were filled has to be looked up with "{gap_ahead}" still in it.
bool was_logged(const GuardState& state, std::string_view tag, std::string_view reason) {
  for (const GuardLogEntry& entry : state.log)
    if (entry.tag == tag && entry.reason == reason) return true;
  return false;
}

// The one time given becomes both the event's own time and the moment the wait began, so a
// candidate made at 96 and reviewed at 100 has waited 4 s.
WaitingCandidate candidate(std::string id, std::string kind, std::string say, double at,
                           Priority priority = Priority::engineer) {
  return WaitingCandidate{EventCandidate{.id = std::move(id),
                                         .kind = std::move(kind),
                                         .say = std::move(say),
                                         .clip = std::nullopt,
                                         .t_s = at,
                                         .priority = priority},
                          at};
}

TEST(guard_next_line, empty_queue_and_no_candidates_say_nothing) {
  GuardState state = green_state();
  // A leftover start of a wait: with nothing left to say the review must clear it, or the next
  // line would seem to have been waiting since 3.
  state.wait_since = 3;
  EXPECT_FALSE(guard_next_line(state, 10, on_straight(), {}));
  EXPECT_FALSE(state.wait_since);
  EXPECT_TRUE(state.log.empty());
  // The review time is stored even when the review had nothing to do.
  EXPECT_EQ(state.last_review_at, 10);
}

// Made at 9 and reviewed at 10, the line is far from its expiry at 69 and nothing holds the radio,
// so one call both returns it and takes it off the queue.
TEST(guard_next_line, says_a_waiting_line_at_a_calm_moment) {
  GuardState state = green_state();
  state.queue.push_back(review_line("fallback", "Keep it tidy.", 9));
  const auto said = guard_next_line(state, 10, on_straight(), {});
  ASSERT_TRUE(said);
  EXPECT_EQ(said->text, "Keep it tidy.");
  EXPECT_TRUE(state.queue.empty());
  // A spoken line leaves a trace in played_memory in the same call that returns it.
  EXPECT_EQ(state.played_memory.size(), 1U);
}

// One review with a candidate for each outcome. At 100, k1 has waited 60 s and goes unanswered,
// while k2 with 10 s stays. t1 repeats a time left said 50 s ago. p1 names P4 although the place
// is 3, x1 has a kind without a backup rule, and n1 has waited 2 s of its 4.
TEST(guard_next_line, stage_a_and_b_settle_the_candidates) {
  GuardState state = green_state();
  state.time_left_said = TimedText{50, "12"};
  state.waiting_candidates = {
      candidate("k1", "track_knowledge", "Brake early for turn one.", 40),
      candidate("k2", "track_knowledge", "Kerbs are high.", 90),
      candidate("t1", "time_left", "12 minutes left.", 95),
      candidate("p1", "position_gained", "Up to P4.", 95),
      candidate("p2", "position_gained", "Up to P3.", 95),
      candidate("x1", "mystery", "Something else.", 95),
      candidate("n1", "lap", "Lap done.", 98),  // too fresh
  };
  const Facts facts{{"time_left_min", "12"}, {"class_place", "3"}};
  guard_next_line(state, 100, on_straight(), facts);
  EXPECT_TRUE(was_logged(state, "Brake early for turn one.",
                         "dropped: the brain never answered the knowledge candidate"));
  EXPECT_TRUE(was_logged(state, "12 minutes left.", "dropped: the time left was just said"));
  EXPECT_TRUE(was_logged(state, "Up to P4.", "dropped by fallback"));
  EXPECT_TRUE(was_logged(state, "Something else.", "dropped by fallback"));
  ASSERT_EQ(state.waiting_candidates.size(), 2U);  // the younger knowledge and the fresh lap
  // Keys are taken for the candidates handed to the backup rules, whether those then dropped them
  // (t1, p1, x1) or made a line of them (p2). The expired knowledge candidate k1 is not among
  // them, nor are the two still waiting.
  EXPECT_EQ(state.candidate_keys_taken, (std::vector<std::string>{"t1", "p1", "p2", "x1"}));
}

// Made and reviewed at 100, this candidate has waited 0 s. With brain_answers false it still
// becomes a queued line in that very review, where a server would have been given 4 s to answer.
TEST(guard_next_line, with_no_server_to_answer_candidates_do_not_wait) {
  GuardState state = green_state();
  state.brain_answers = false;
  state.driver_talking = true;  // keep the line queued
  state.waiting_candidates = {candidate("n1", "lap", "Lap done.", 100)};
  guard_next_line(state, 100, on_straight(), {});
  EXPECT_TRUE(state.waiting_candidates.empty());
  ASSERT_EQ(state.queue.size(), 1U);
  EXPECT_EQ(state.queue[0].text, "Lap done.");
}

// Runs each kind with and without a server. The candidates are 10 s old, past the 4 s wait, so
// they leave the waiting list in both runs. What differs is the result: a queued line when no
// server could have spoken, a logged drop when one could.
TEST(guard_next_line, with_no_server_the_calls_left_to_one_are_said) {
  struct Row {
    std::string_view kind;
    std::string_view say;
  };
  const Row rows[] = {
      {"lap_invalid", "That lap's been deleted."},
      {"black_flag", "Black flag. Box this lap, serve the penalty."},
      {"repair_flag", "Meatball flag. Box for repairs."},
      {"drs_fault", "DRS fault. No DRS until the stop."},
      {"ers_fault", "ERS fault. Less deployment on the straights."},
      {"tyres_hot", "Tires are hot, 104 Celsius. Ease off a little."},
      {"tyres_worn", "Tires are falling off. Start thinking about the stop."},
  };
  for (const Row& row : rows) {
    for (const bool server : {false, true}) {
      SCOPED_TRACE(std::string(row.kind) + (server ? " with a server" : " with none"));
      GuardState state = green_state();
      state.brain_answers = server;
      state.driver_talking = true;  // keep the line queued
      state.waiting_candidates = {candidate("e1", std::string(row.kind), std::string(row.say), 90)};
      guard_next_line(state, 100, on_straight(), {});
      EXPECT_TRUE(state.waiting_candidates.empty());
      // A server that left the call unsaid chose to: today's drop stands.
      EXPECT_EQ(was_logged(state, row.say, "dropped by fallback"), server);
      ASSERT_EQ(state.queue.size(), server ? 0U : 1U);
      if (server) continue;
      EXPECT_EQ(state.queue[0].text, row.say);
      // The rule that made the line is recorded in why, while kind just says "fallback". Code that
      // needs to know the event behind a backup line has to read why.
      EXPECT_EQ(state.queue[0].why, "rule: " + std::string(row.kind));
      EXPECT_EQ(state.queue[0].kind, "fallback");
    }
  }
}

TEST(guard_next_line, with_no_server_the_backup_rules_still_drop_what_they_drop_on_purpose) {
  // With these two switches false the warning and the session flag are dropped. Where a later test
  // leaves the switches alone, a warning candidate does become a line.
  const InstalledSwitches switches{{"s1.warning_said", false}, {"s1.session_flag_said", false}};
  GuardState state = green_state();
  state.brain_answers = false;
  state.driver_talking = true;
  state.waiting_candidates = {candidate("p1", "position_gained", "Up to P4.", 100),
                              candidate("p2", "position_gained", "Up to P3.", 100),
                              candidate("w1", "warning", "Warning for track limits.", 100),
                              candidate("f1", "session_flag", "Last lap of the session.", 100),
                              candidate("x1", "mystery", "Something else.", 100)};
  // The place held is 3, so of the two gains "Up to P3." is the one that gets queued and "Up to
  // P4." is logged as dropped.
  guard_next_line(state, 100, on_straight(), {{"class_place", "3"}});
  for (const std::string_view say :
       {"Up to P4.", "Warning for track limits.", "Last lap of the session.", "Something else."})
    EXPECT_TRUE(was_logged(state, say, "dropped by fallback")) << say;
  ASSERT_EQ(state.queue.size(), 1U);
  EXPECT_EQ(state.queue[0].why, "rule: position_gained");
}

// The 60 s limit is inclusive. Said at 41, the same "12" is 59 s old at 100 and the repeat is
// dropped; said at 40 it is exactly 60 s old and the line is queued again.
TEST(guard_next_line, time_left_repeats_after_60_s) {
  for (const double said_at : {41.0, 40.0}) {
    GuardState state = green_state();
    state.time_left_said = TimedText{said_at, "12"};
    state.driver_talking = true;  // keep the line queued
    state.waiting_candidates = {candidate("t1", "time_left", "12 minutes left.", 90)};
    guard_next_line(state, 100, on_straight(), {{"time_left_min", "12"}});
    EXPECT_EQ(state.queue.size(), said_at == 40.0 ? 1U : 0U) << said_at;
  }
}

// Shows what a backup rule writes into its line besides the text: must_say, priority, expiry and
// the place fields that later sweeps read. The candidates are 10 s old, so they are handed over in
// this single review.
TEST(guard_next_line, backup_lines_from_candidates) {
  GuardState state = green_state();
  state.driver_talking = true;
  state.waiting_candidates = {candidate("a", "penalty_owed", "Drive-through owed.", 90),
                              candidate("b", "warning", "Track limits, turn 4.", 90),
                              candidate("c", "position_lost", "Down to P6.", 90)};
  guard_next_line(state, 100, on_straight(), {{"class_place", "6"}, {"incident", "yes"}});
  ASSERT_EQ(state.queue.size(), 3U);
  const QueuedLine& owed = state.queue[0];
  EXPECT_TRUE(owed.must_say);
  EXPECT_EQ(owed.kind, "fallback");
  EXPECT_EQ(owed.why, "rule: penalty_owed");
  // The life counts from the review at 100, not from the candidate's time of 90: 100 + 20 = 120.
  // The lost place below gets 45 s and ends at 145.
  EXPECT_EQ(owed.expires_at, 120);
  EXPECT_EQ(state.queue[1].priority, Priority::info);
  EXPECT_FALSE(state.queue[1].must_say);
  const QueuedLine& lost = state.queue[2];
  // The incident fact puts "You OK?" in front. The place stays a placeholder in the text, to be
  // filled when the line is said, while place_said keeps the "6" it was made with, so that a later
  // review can tell whether the place has changed.
  EXPECT_EQ(lost.text, "You OK? Down to P{class_place}.");
  EXPECT_EQ(lost.place_said, "6");
  EXPECT_EQ(lost.place_move, kPlaceLost);
  EXPECT_EQ(lost.expires_at, 145);
}

// With both flags set the disqualification gives the reason, even for the leader's flag. Finished
// alone drops the leader's flag with a reason of its own, which is why the state is built anew for
// the second half.
TEST(guard_next_line, race_over_and_own_flag_drop_candidates) {
  GuardState state = green_state();
  state.disqualified_seen = true;
  state.finished = true;
  state.waiting_candidates = {candidate("l", "lap", "Lap done.", 90),
                              candidate("f", "leader_flag", "Leader has the flag.", 90)};
  guard_next_line(state, 100, on_straight(), {});
  EXPECT_EQ(reasons(state), (std::vector<std::string>{"dropped: disqualified, the race is over",
                                                      "dropped: disqualified, the race is over"}));
  state = green_state();
  state.finished = true;
  state.waiting_candidates = {candidate("f", "leader_flag", "Leader has the flag.", 90)};
  guard_next_line(state, 100, on_straight(), {});
  EXPECT_EQ(reasons(state), std::vector<std::string>{"dropped: our own flag came first"});
}

TEST(guard_next_line, phase_change_drops_lines_and_green_clears_said_times) {
  // Begins from the default state rather than green_state, because the review has to see the phase
  // change from countdown to green.
  GuardState state = guard_state_default();
  state.session_flag = "countdown";
  state.said_times = {90, 95};
  state.queue = {review_line("fallback", "Countdown line.", 95)};
  state.queue[0].made_flag = "countdown";
  QueuedLine start = review_line("fallback", "Radio check.", 95);
  start.made_flag = "countdown";
  // Both lines were made in the countdown. What saves this one is its why: a radio check from the
  // in_car rule is carried over the start, while the plain countdown line is dropped.
  start.why = "rule: in_car";
  state.queue.push_back(start);
  state.driver_talking = true;
  guard_next_line(state, 100, on_straight(), {});
  EXPECT_EQ(state.session_flag, "green");
  // Times of lines said before the start are forgotten once the phase turns green, although 95 was
  // just 5 s ago.
  EXPECT_TRUE(state.said_times.empty());
  EXPECT_TRUE(was_logged(state, "Countdown line.", "dropped: session phase changed"));
  ASSERT_EQ(state.queue.size(), 1U);
  EXPECT_EQ(state.queue[0].text, "Radio check.");
}

// The must-say line expired at 70 and is kept at 100 because a car is alongside. The other line
// expires at exactly 100 and goes, so reaching the expiry time is enough.
TEST(guard_next_line, must_say_outlives_expiry_only_beside_a_car) {
  GuardState state = green_state();
  QueuedLine must = review_line("fallback", "Box, box.", 50);
  must.must_say = true;
  must.expires_at = 70;
  state.queue = {must, review_line("fallback", "Old news.", 10)};
  state.queue[1].expires_at = 100;
  state.side_call_since = 99;
  guard_next_line(state, 100, on_straight(), {});
  EXPECT_EQ(reasons(state), std::vector<std::string>{"dropped: expired before a quiet moment"});
  ASSERT_EQ(state.queue.size(), 1U);
  // Once the side call is over the exemption ends, and the next review drops the same line for the
  // expiry it had already passed.
  state.side_call_since.reset();
  state.log.clear();
  state.driver_talking = true;
  guard_next_line(state, 101, on_straight(), {});
  EXPECT_TRUE(was_logged(state, "Box, box.", "dropped: expired before a quiet moment"));
}

// A place line is judged by its direction. With P5 heard, a loss to P5 is out of date at P4, but
// still tells the truth about the direction at P6 and is kept. A gain to P4 is void when the place
// is P5 again, the one the driver last heard.
TEST(guard_next_line, place_lines_that_came_back_or_moved_on) {
  struct Case {
    const char* place_now;
    std::uint8_t move;
    const char* reason;  // none: kept
  };
  const Case cases[] = {
      {"4", kPlaceLost, "dropped: position or lap time moved on"},
      {"6", kPlaceLost, nullptr},
      {"5", kPlaceGained, "dropped: the place came back before it was said"},
  };
  for (const Case& c : cases) {
    GuardState state = green_state();
    state.driver_talking = true;
    state.place_heard = TimedText{0, "5"};
    // The place now held has been seen since 0, in class_place_seen and order_seen alike, so this
    // review finds no new change of place.
    state.class_place_seen = TimedText{0, c.place_now};
    state.order_seen = OrderSeen{std::nullopt, std::nullopt, std::string(c.place_now)};
    QueuedLine line = review_line("fallback", "Place line P{class_place}.", 90);
    line.place_said = c.move == kPlaceGained ? "4" : "5";
    line.place_move = c.move;
    state.queue = {line};
    guard_next_line(state, 100, on_straight(), {{"class_place", c.place_now}});
    // A kept line must also leave the log empty. The null reason has to be caught here, since a
    // std::string cannot be built from a null pointer.
    if (c.reason == nullptr) {
      EXPECT_EQ(state.queue.size(), 1U) << c.place_now;
      EXPECT_TRUE(state.log.empty()) << c.place_now;
    } else {
      EXPECT_TRUE(state.queue.empty()) << c.place_now;
      EXPECT_EQ(reasons(state), std::vector<std::string>{c.reason}) << c.place_now;
    }
  }
}

// The place is back at the heard P5, so the part about P6 is stale. The question to the driver is
// still worth asking: the line is cut to "You OK?" and stays queued, and the log says "cut" rather
// than "dropped".
TEST(guard_next_line, a_stale_place_line_keeps_its_check_on_the_driver) {
  GuardState state = green_state();
  state.driver_talking = true;
  state.place_heard = TimedText{0, "5"};
  QueuedLine line = review_line("fallback", "You OK? Down to P{class_place}.", 90);
  line.place_said = "6";
  line.place_move = kPlaceLost;
  state.queue = {line};
  guard_next_line(state, 100, on_straight(), {{"class_place", "5"}});
  EXPECT_EQ(reasons(state),
            std::vector<std::string>{"cut: only the check on the driver, the rest went stale"});
  ASSERT_EQ(state.queue.size(), 1U);
  EXPECT_EQ(state.queue[0].text, "You OK?");
}

TEST(guard_next_line, a_last_lap_line_lasts_30_s_after_the_lap_changed) {
  for (const double changed_at : {70.0, 69.9}) {
    GuardState state = green_state();
    state.driver_talking = true;
    // Equal to the laps of the car in on_straight, so the review sees no new lap and leaves
    // lap_changed_at as set below. At 100 a change at 70 is exactly 30 s old and the line stays;
    // at 69.9 it is 30.1 s old and the line goes.
    state.player_lap = 2;
    state.lap_changed_at = changed_at;
    state.queue = {review_line("fallback", "Last lap {last_lap}.", 70)};
    guard_next_line(state, 100, on_straight(), {});
    EXPECT_EQ(state.queue.size(), changed_at == 70.0 ? 1U : 0U) << changed_at;
  }
}

// After the finish a place line would repeat what the finish call says, so it is dropped and the
// place, "3", is kept in finish_place_said. A line without a place is left alone.
TEST(guard_next_line, the_finish_call_says_the_place) {
  GuardState state = green_state();
  state.driver_talking = true;
  state.finished = true;
  QueuedLine line = review_line("fallback", "Up to P{class_place}.", 90);
  line.place_move = kPlaceGained;
  state.queue = {line, review_line("fallback", "Cool down lap.", 90)};
  guard_next_line(state, 100, on_straight(), {{"class_place", "3"}});
  EXPECT_EQ(state.finish_place_said, "3");
  EXPECT_EQ(reasons(state), std::vector<std::string>{"dropped: the finish call says the place"});
  EXPECT_EQ(state.queue.size(), 1U);
}

TEST(guard_next_line, gaps_off_drops_gap_lines_but_not_answers) {
  GuardState state = green_state();
  state.driver_talking = true;
  state.switches.gaps = false;
  state.queue = {review_line("answer", "{gap_ahead} to him.", 95),
                 review_line("brain", "{gap_ahead} to the car ahead.", 95)};
  guard_next_line(state, 100, on_straight(), {});
  // The answer stays for the pick (and is said); only the brain line is dropped.
  ASSERT_FALSE(state.log.empty());
  // Reading the first entry relies on the gap sweep logging before anything else in this review
  // does.
  EXPECT_EQ(state.log[0].tag, "{gap_ahead} to the car ahead.");
  EXPECT_EQ(state.log[0].reason, "dropped: the driver switched gaps off");
  EXPECT_FALSE(was_logged(state, "{gap_ahead} to him.", "dropped: the driver switched gaps off"));
}

// The same sentence is due three times, 60 s apart, on one state that remembers what was said. The
// check against repeats must let it through, or the second question would be met with silence.
TEST(guard_next_line, every_question_without_an_answer_hears_the_fallback) {
  GuardState state = green_state();
  for (const double asked_at : {100.0, 160.0, 220.0}) {
    SCOPED_TRACE(asked_at);
    // Puts the honest fallback into the queue at the time of the question; the review right after
    // it has to return that line at once.
    answer_enqueue_none_came_back(state, asked_at);
    const auto said = guard_next_line(state, asked_at, on_straight(), {});
    ASSERT_TRUE(said);
    EXPECT_EQ(said->text, answer_honest_fallback(false));
  }
  EXPECT_FALSE(was_logged(state, std::string(answer_honest_fallback(false)),
                          "dropped: already said"));
}

TEST(guard_next_line, under_the_level_keeps_only_the_check_on_the_driver) {
  GuardState state = green_state();
  state.driver_talking = true;
  // At this level a line needs severity 3, and both lines carry 1. The first holds a question to
  // the driver and is cut down to it; the second has nothing worth keeping and goes whole.
  state.radio_levels.overall = static_cast<std::uint8_t>(Level::only_important);
  QueuedLine mixed = review_line("fallback", "You OK? {driver_ahead} is {gap_ahead} ahead.", 95);
  mixed.topic_severity = TopicSeverity{{Topic::near_cars}, false, 1};
  QueuedLine low = review_line("fallback", "Gap is steady, P{class_place}.", 95);
  low.topic_severity = TopicSeverity{{Topic::near_cars}, false, 1};
  state.queue = {mixed, low};
  guard_next_line(state, 100, on_straight(),
                  {{"class_place", "4"}, {"gap_ahead", "1.5"}, {"driver_ahead", "Alves"}});
  EXPECT_TRUE(
      was_logged(state, "You OK? {driver_ahead} is {gap_ahead} ahead.",
                 "cut: only the check on the driver, the rest is under the driver's level"));
  EXPECT_TRUE(
      was_logged(state, "Gap is steady, P{class_place}.", "dropped: under the driver's level"));
  ASSERT_EQ(state.queue.size(), 1U);
  EXPECT_EQ(state.queue[0].text, "You OK?");
  // The cut line gets a new record in place of the old one: the topic is now the car and the
  // severity 3, which the strictest level lets through. With its old severity of 1 it would be
  // dropped by the next review.
  EXPECT_EQ(state.queue[0].topic_severity, (TopicSeverity{{Topic::car}, false, 3}));
  // The place counts as heard although the line that named it was dropped unsaid.
  ASSERT_TRUE(state.place_heard);
  EXPECT_EQ(state.place_heard->text, "4");
}

// One review every `step_s` from `from_s` up to `to_s`: each line said, with
// when.
std::vector<std::pair<double, std::string>> review_from_to(GuardState& state, double from_s,
                                                           double to_s, double step_s,
                                                           const snapshot::GameSnapshot& snap,
                                                           const Facts& facts) {
  std::vector<std::pair<double, std::string>> said;
  for (int i = 0;; ++i) {
    // Computed from the start each time instead of adding up steps, so rounding errors do not pile
    // up. The first review falls exactly on from_s, and to_s itself is still reviewed when a step
    // lands on it.
    const double t = from_s + i * step_s;
    if (t > to_s) break;
    if (const auto line = guard_next_line(state, t, snap, facts)) said.emplace_back(t, line->text);
  }
  return said;
}

TEST(guard_next_line, a_line_queued_before_the_first_review_belongs_to_the_first_phase_seen) {
  GuardState state = guard_state_default();  // no phase reviewed yet
  state.driver_talking = true;               // keep the lines queued
  QueuedLine before = review_line("fallback", "Copy, P4.", 0);
  // An empty flag marks a line made before any phase was known. The first review must stamp it
  // with the phase it finds, not treat the difference as a phase change.
  before.made_flag.clear();
  state.queue = {before};
  guard_next_line(state, 0.1, on_straight(), {});
  EXPECT_FALSE(was_logged(state, "Copy, P4.", "dropped: session phase changed"));
  ASSERT_EQ(state.queue.size(), 1U);
  EXPECT_EQ(state.queue[0].made_flag, "green");
  // It is a line of that phase from then on: a real change drops it.
  snapshot::GameSnapshot yellow = on_straight();
  yellow.session.phase = SessionPhase::full_course_yellow;
  guard_next_line(state, 0.2, yellow, {});
  EXPECT_TRUE(was_logged(state, "Copy, P4.", "dropped: session phase changed"));
}

// The rounding error depends on the size of the time, so the hand-over in the same step is checked
// at small readings and at a large one. A candidate left over here would be said a step late.
TEST(guard_next_line, without_a_server_a_candidate_goes_to_the_backup_rules_in_its_own_step) {
  // Times at which now + 4 - now falls short of 4 in floating point.
  for (const double t : {0.1, 0.3, 0.7, 100.1, 86400.3}) {
    GuardState state = guard_state_default();
    state.brain_answers = false;
    state.driver_talking = true;
    state.waiting_candidates = {
        candidate("s", "session_start", "Race at Monza.", t, Priority::info)};
    guard_next_line(state, t, on_straight(), {});
    EXPECT_TRUE(state.waiting_candidates.empty()) << t;
    EXPECT_EQ(texts(state.queue), std::vector<std::string>{"Race at Monza."}) << t;
  }
}

// The first review both meets its first phase and makes lines of two candidates. Neither may be
// dropped as belonging to another phase, and together they are said as one line at the first step.
TEST(guard_next_line, the_opening_calls_of_the_first_step_are_said) {
  // On the grid, with the cars a tenth apart or no gaps known yet.
  for (const bool gaps : {false, true}) {
    SCOPED_TRACE(gaps);
    GuardState state = guard_state_default();
    state.brain_answers = false;
    state.waiting_candidates = {
        candidate("s", "session_start", "Race at Monza.", 0.1, Priority::info),
        candidate("r", "in_car", "Radio check. Race, you're P7.", 0.1, Priority::info)};
    Facts facts{{"class_place", "7"}};
    if (gaps) facts.insert({{"gap_ahead", "0.1"}, {"gap_behind", "0.2"}});
    // The car stands still, and gaps of 0.1 and 0.2 must not hold the calls back. Reviewing on to
    // 60 shows that nothing is said a second time.
    const auto said = review_from_to(state, 0.1, 60, 0.1, on_straight(0), facts);
    EXPECT_FALSE(was_logged(state, "Race at Monza.", "dropped: session phase changed"));
    ASSERT_EQ(said.size(), 1U);
    EXPECT_EQ(said[0].first, 0.1);
    EXPECT_EQ(said[0].second, "Race at Monza. Radio check. Race, you're P7.");
  }
}

TEST(guard_next_line, a_call_made_in_the_step_its_phase_begins_is_a_line_of_that_phase) {
  GuardState state = green_state();
  state.brain_answers = false;
  state.driver_talking = true;
  // Made at 90 this line lives until 150, so its drop at 100 can come from the phase change alone.
  state.queue = {review_line("fallback", "Keep it tidy.", 90)};  // of the green
  state.waiting_candidates = {
      candidate("f", "leader_flag", "Leader has the flag. Last lap, bring it home.", 100)};
  snapshot::GameSnapshot flag = on_straight();
  flag.session.phase = SessionPhase::checkered;
  guard_next_line(state, 100, flag, {});
  EXPECT_EQ(reasons(state), std::vector<std::string>{"dropped: session phase changed"});
  EXPECT_TRUE(was_logged(state, "Keep it tidy.", "dropped: session phase changed"));
  ASSERT_EQ(state.queue.size(), 1U);
  // The line made from the candidate carries the new phase, not the green stored before this
  // review. Stamped with green, it would have been dropped together with the line above.
  EXPECT_EQ(state.queue[0].made_flag, "checkered");
  state.driver_talking = false;
  // A second review in the same phase, with the radio free, confirms that the line survived and is
  // said.
  const auto said = guard_next_line(state, 100.1, flag, {});
  ASSERT_TRUE(said);
  EXPECT_EQ(said->text, "Leader has the flag. Last lap, bring it home.");
}

TEST(guard_next_line, a_call_of_an_earlier_step_stays_a_line_of_the_phase_then) {
  // With a server the candidate waited 4 s: the phase it was made in is the
  // one the guard stored, and the change in this step drops it.
  GuardState state = green_state();
  state.driver_talking = true;
  // Made at 96, the candidate reaches its 4 s at exactly 100, the review that also brings the
  // yellow. Unlike the leader's flag in the test before, it was made in an earlier step, so its
  // line counts as green and goes.
  state.waiting_candidates = {candidate("c", "contact", "Contact. You OK?", 96)};
  snapshot::GameSnapshot yellow = on_straight();
  yellow.session.phase = SessionPhase::full_course_yellow;
  guard_next_line(state, 100, yellow, {});
  EXPECT_TRUE(was_logged(state, "Contact. You OK?", "dropped: session phase changed"));
}

// Two calls made at 100 are followed for two minutes of reviews, at several overall levels. The
// info call must neither expire nor turn up as a second line: it is said in the first review,
// behind the track-limits call.
TEST(guard_next_line, an_info_call_lives_until_its_wait_behind_the_call_of_its_moment_ends) {
  struct Row {
    std::uint8_t level;  // overall
    const char* kind;
    const char* say;
    Priority priority;  // the event's; a warning is said as info
    double said_at;     // of the info call
  };
  const Row rows[] = {
      {2, "warning", "Warning for track limits.", Priority::engineer, 130},
      {1, "warning", "Warning for track limits.", Priority::engineer, 160},
      {3, "warning", "Warning for track limits.", Priority::engineer, 120},
      {2, "in_car", "Radio check. Race, you're P5.", Priority::info, 130},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.kind) + " at level " + std::to_string(row.level));
    GuardState state = green_state();
    state.brain_answers = false;
    state.radio_levels.overall = row.level;
    WaitingCandidate limits =
        candidate("t", "track_limits", "Track limits. Keep it inside the white lines.", 100);
    limits.candidate.clip = "track_limits";
    // The warning enters as engineer priority and the radio check as info, so joining is tested
    // both for a call that is info from the start and for one the backup rule turns into info.
    state.waiting_candidates = {limits, candidate("w", row.kind, row.say, 100, row.priority)};
    const auto said = review_from_to(state, 100, 220, 0.5, on_straight(), {{"class_place", "5"}});
    EXPECT_FALSE(was_logged(state, row.say, "dropped: expired before a quiet moment"));
    // A call of the same moment goes with the track-limits call.
    ASSERT_EQ(said.size(), 1U);
    EXPECT_EQ(said[0], (std::pair<double, std::string>{100, limits.candidate.say + " " + row.say}));
  }
}

TEST(guard_next_line, an_info_backup_line_lives_past_the_info_wait_others_keep_their_life) {
  GuardState state = green_state();
  state.driver_talking = true;
  state.waiting_candidates = {
      candidate("w", "warning", "Warning for track limits.", 100),
      candidate("s", "session_start", "Race at Monza.", 100, Priority::info),
      candidate("t", "track_limits", "Track limits.", 100),
      candidate("l", "lap", "0:38.4, lap 1.", 100, Priority::info),  // said whatever the pacing
  };
  // The one review comes 4 s after the candidates were made, so it hands all four over, and their
  // lives count from 104. The warning and the opening get 30 s on top of the usual 20 and last
  // until 154. The track limits, and the lap despite its info priority, last until 124.
  guard_next_line(state, 104, on_straight(), {});
  ASSERT_EQ(state.queue.size(), 4U);
  EXPECT_EQ(state.queue[0].expires_at, 104 + 30 + 20);
  EXPECT_EQ(state.queue[1].expires_at, 104 + 30 + 20);
  EXPECT_EQ(state.queue[2].expires_at, 104 + 20);
  EXPECT_EQ(state.queue[3].expires_at, 104 + 20);
}

// Whatever order the two calls arrive in, the last lap is said first and the lap time follows in
// the same line. The rows vary the queue order, a car close behind, a lap report one step later
// and a place that is still new.
TEST(guard_next_line, the_last_lap_goes_before_the_lap_time_of_its_moment) {
  const std::string last = "Last lap, P6. Bring it home.";
  const std::string lap = "Personal best! 1:27.3, lap 2. P6.";
  struct Row {
    const char* what;
    bool lap_first;       // in the queue
    bool fight;           // a car within a second: no join
    double lap_made;      // the lap report's moment
    double place_seen_s;  // when the place now held was first seen
    double first_said;
  };
  const Row rows[] = {
      {"last lap queued first, in a fight", false, true, 180, 100, 180},
      {"lap report queued first, in a fight", true, true, 180, 100, 180},
      {"the lap time a step later", false, true, 180.1, 100, 180.1},
      {"no fight: joined", false, false, 180, 100, 180},
      {"no fight, lap report first: joined", true, false, 180, 100, 180},
      // The last lap says the place, which must settle first: the lap time
      // waits with it.
      {"a place just taken, in a fight", true, true, 180, 179.5, 182.5},
      {"a place just taken: joined", true, false, 180, 179.5, 182.5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    GuardState state = green_state();
    state.brain_answers = false;
    // Both records must name the place now held. Otherwise the review would find a change of place
    // at its own time and the waiting time would start afresh.
    state.class_place_seen = TimedText{row.place_seen_s, "6"};
    state.order_seen = OrderSeen{std::nullopt, std::nullopt, std::string("6")};
    WaitingCandidate last_lap = candidate("a", "last_lap", last, 180);
    WaitingCandidate report = candidate("b", "lap", lap, row.lap_made);
    state.waiting_candidates =
        row.lap_first ? std::vector{report, last_lap} : std::vector{last_lap, report};
    Facts facts{{"class_place", "6"}};
    if (row.fight) facts.emplace("gap_behind", "0.8");
    if (row.lap_made > 180) {
      // The last lap waits for the straight in the step before.
      state.waiting_candidates = {last_lap};
      // Keeps the last lap queued through the review at 180, so that the report made at 180.1
      // finds it still unsaid.
      state.driver_talking = true;
      guard_next_line(state, 180, on_straight(), facts);
      state.driver_talking = false;
      state.waiting_candidates.push_back(report);
    }
    const auto said = review_from_to(state, row.lap_made, 200, 0.1, on_straight(), facts);
    ASSERT_FALSE(said.empty());
    // The times come from multiplying 0.1 steps, so 25 steps after 180 need not give exactly
    // 182.5.
    EXPECT_NEAR(said[0].first, row.first_said, 1e-9);
    // Calls of one moment are joined, in a fight too, the place said once.
    ASSERT_EQ(said.size(), 1U);
    // The lap text ends in "P6." by itself. The joined line leaves that out because the last lap
    // has already named the place.
    EXPECT_EQ(said[0].second, last + " Personal best! 1:27.3, lap 2.");
  }
}

// The line is reworded twice on its way to the radio. Each rewrite logs the text before and after,
// so the log can be followed from the queued wording to the spoken one.
TEST(guard_next_line, a_place_line_reworded_on_its_way_leaves_both_texts_in_the_log) {
  GuardState state = green_state();
  state.place_heard = TimedText{90, "5"};
  // Held since 80, the place has long settled at 100, so the line is said in this review.
  state.class_place_seen = TimedText{80, "6"};
  state.order_seen = OrderSeen{std::nullopt, std::string("Ruiz"), std::string("6")};
  QueuedLine lost = review_line("fallback", "Lima got by. P{class_place}.", 92.2);
  lost.place_said = "6";
  lost.place_move = kPlaceLost;
  lost.why = "rule: position_lost";
  state.queue = {lost};
  const Facts facts{{"class_place", "6"},
                    {"driver_behind", "Ruiz"},
                    {"gap_behind", "1.3"},
                    {"drivers", "Lima\nRuiz"}};
  const auto said = guard_next_line(state, 100, on_straight(), facts);
  ASSERT_TRUE(said);
  EXPECT_EQ(said->text, "Down to P6. Ruiz, 1.3 behind.");
  std::vector<GuardLogEntry> rewrites;
  for (const GuardLogEntry& entry : state.log)
    if (entry.rewritten_to) rewrites.push_back(entry);
  // The order of the entries shows the order of the work. The move is reworded while the text
  // still holds its placeholder; the gap is added to the text already filled with P6. The first
  // result and the second tag therefore differ in that one spot.
  EXPECT_EQ(rewrites,
            (std::vector<GuardLogEntry>{{"Lima got by. P{class_place}.",
                                         "rewritten: the move worded afresh for the place held now",
                                         100, "Down to P{class_place}."},
                                        {"Down to P6.", "rewritten: the gap of the fight added",
                                         100, "Down to P6. Ruiz, 1.3 behind."}}));
  EXPECT_TRUE(was_logged(state, "Down to P6. Ruiz, 1.3 behind.", "spoken: fallback"));
}

// At 700.5 the first line was said 600.5 s ago and is forgotten; the second, at 599.5 s, is still
// remembered.
TEST(guard_next_line, said_lines_older_than_600_s_go) {
  GuardState state = green_state();
  state.said = {SaidLine{100, "Old."}, SaidLine{101, "Newer."}};
  guard_next_line(state, 700.5, on_straight(), {});
  ASSERT_EQ(state.said.size(), 1U);
  EXPECT_EQ(state.said[0].text, "Newer.");
}

}  // namespace
}  // namespace wendivalo::engine
