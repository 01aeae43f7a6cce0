/*
 * Builds guard states by hand, calls one queue function at a time and compares the queue, the log
 * and the retry slot with exact values. Lines come in through the enqueue calls, are judged by
 * kind, origin and placeholders when the driver asks something, and leave when his words change
 * them or when the brain gets a second try. The GuardState carries all of this between calls, so a
 * case fills the queue, said lines or retry slot before the call that reads them. Time is passed
 * in as plain seconds, which makes times exact to compare. Switches count only while their
 * InstalledSwitches object is in scope.
 */
#include "engine/guard/answers/answer_queue.h"

#include <gtest/gtest.h>

#include "engine/features/tests/installed_switches.h"

namespace wendivalo::engine {
namespace {

// The default kind "brain" gives an ordinary line that a question may drop. Its why stays unset,
// so cases about rule lines fill it in afterwards.
QueuedLine waiting(std::string text, double made_at, std::string kind = "brain") {
  QueuedLine line;
  line.text = std::move(text);
  line.kind = std::move(kind);
  line.made_at = made_at;
  line.expires_at = made_at + 20;
  return line;
}

// Keeps queue order, so a comparison with the result fails on a swapped pair as well as on a wrong
// text.
std::vector<std::string> queue_texts(const GuardState& state) {
  std::vector<std::string> texts;
  for (const QueuedLine& line : state.queue) texts.push_back(line.text);
  return texts;
}

TEST(answer_line_new, is_an_asked_must_say_engineer_line_for_fifteen_seconds) {
  GuardState state = guard_state_default();
  state.session_flag = "green";
  const QueuedLine line = answer_line_new(state, 100, "Fuel for 12 laps.");
  EXPECT_EQ(line.kind, "answer");
  EXPECT_EQ(line.text, "Fuel for 12 laps.");
  EXPECT_EQ(line.made_at, 100);
  EXPECT_EQ(line.expires_at, 115);
  EXPECT_EQ(line.priority, Priority::engineer);
  EXPECT_FALSE(line.urgent);
  EXPECT_TRUE(line.must_say && line.asked);
  EXPECT_EQ(line.topic_severity, (TopicSeverity{.topics = {}, .outside = true, .severity = 3}));
  EXPECT_EQ(line.made_flag, "green");
  EXPECT_EQ(line.place_move, kNoPlaceMove);
  EXPECT_FALSE(line.why || line.place_said || line.clip || line.facts_at);
}

// Four calls give two entries. The first false matches the default state, and the true at 12
// repeats the one at 11, so neither is logged; the changes at 11 and 13 are.
TEST(guard_driver_talking, logs_each_change_only) {
  GuardState state = guard_state_default();
  guard_driver_talking(state, 10, false);
  guard_driver_talking(state, 11, true);
  guard_driver_talking(state, 12, true);
  EXPECT_TRUE(state.driver_talking);
  guard_driver_talking(state, 13, false);
  EXPECT_FALSE(state.driver_talking);
  EXPECT_EQ(state.log, (std::vector<GuardLogEntry>{
                           {"the driver's turn", "lines wait: the driver is talking", 11},
                           {"the driver's turn", "the driver's turn ended", 13}}));
}

// A line survives by one of three routes: its kind is "answer", its why names a rule that counts,
// or its text holds a placeholder that counts. The third route depends partly on the
// s3.verdict_kept switch, so each row carries its setting.
TEST(guard_line_survives_question, keeps_answers_rule_lines_and_verdicts) {
  struct Case {
    QueuedLine line;
    bool verdict_kept;
    bool survives;
  };
  // This origin runs on after the word penalty and still counts, so the reason need not be exactly
  // that one word.
  QueuedLine penalty = waiting("Drive-through.", 1, "rule");
  penalty.why = "rule: penalty added at the flag";
  // A rule origin is not enough by itself: pit and gap lines are dropped, while penalty and
  // leader_flag lines stay.
  QueuedLine short_origin = waiting("Pit.", 1, "rule");
  short_origin.why = "rule: pit";
  QueuedLine leader = waiting("Leader's on the last lap.", 1, "rule");
  leader.why = "rule: leader_flag";
  QueuedLine other_rule = waiting("Gap 1.2.", 1, "rule");
  other_rule.why = "rule: gap";
  // Differs from a counting origin only in its capital R, which pins that the match on why minds
  // case. The {Stop_go} row does the same for placeholders.
  QueuedLine cased = waiting("Penalty.", 1, "rule");
  cased.why = "Rule: penalty";
  // The two {best_lap} rows differ only in the switch, so they show that it decides for that
  // placeholder. The penalty rows run with the switch on only, and {gap_ahead} is dropped even
  // then.
  const Case cases[] = {
      {waiting("Box this lap.", 1, "answer"), true, true},
      {penalty, true, true},
      {short_origin, true, false},
      {leader, true, true},
      {other_rule, true, false},
      {cased, true, false},
      {waiting("You owe {penalty_what}.", 1), true, true},
      {waiting("Serve the {stop_go} now.", 1), true, true},
      {waiting("Serve the {Stop_go} now.", 1), true, false},
      {waiting("Best {best_lap}.", 1), true, true},
      {waiting("Best {best_lap}.", 1), false, false},
      {waiting("Last lap {last_lap}.", 1), true, true},
      {waiting("Pole gap {pole_gap}.", 1), true, true},
      {waiting("Gap {gap_ahead}.", 1), true, false},
  };
  for (const Case& c : cases) {
    // Declared inside the loop body, so one row's setting is gone before the next row installs its
    // own.
    const InstalledSwitches switches{{"s3.verdict_kept", c.verdict_kept}};
    EXPECT_EQ(guard_line_survives_question(c.line), c.survives)
        << c.line.text << " / " << c.line.why.value_or("-") << " kept " << c.verdict_kept;
  }
}

// Each result holds the queued text, the text with facts filled in, and the time it was made. With
// the switch on, the answer and the best lap line are left out because they would survive the
// question; the other two remain in queue order.
TEST(answer_pending_lines_text, lists_the_lines_the_question_may_change_filled) {
  GuardState state = guard_state_default();
  state.queue = {waiting("Gap {gap_ahead} to him.", 800), waiting("Box this lap.", 801, "answer"),
                 waiting("Best lap {best_lap}.", 802), waiting("Fuel {fuel_laps} laps.", 803)};
  const Facts facts{{"gap_ahead", "1.4"}};
  {
    const InstalledSwitches kept{{"s3.verdict_kept", true}};
    EXPECT_EQ(answer_pending_lines_text(state, facts),
              (std::vector<PendingLine>{{"Gap {gap_ahead} to him.", "Gap 1.4 to him.", 800},
                                        {"Fuel {fuel_laps} laps.", "Fuel {fuel_laps} laps.", 803}}))
        << "a line that can't be filled goes as queued";
  }
  // The braces above end the first setting before this one starts. With the switch off the best
  // lap line is listed too, so two pending lines become three.
  const InstalledSwitches not_kept{{"s3.verdict_kept", false}};
  const std::vector<PendingLine> pending = answer_pending_lines_text(state, facts);
  // An ASSERT, because the next check indexes the vector and must not run on a shorter one.
  ASSERT_EQ(pending.size(), 3u);
  EXPECT_EQ(pending[1].text, "Best lap {best_lap}.");
  EXPECT_TRUE(state.log.empty());
}

// A line goes only if both its text and its made_at match an entry. The twin made at 830 stays,
// the answer stays although both match, and "Stay out" without its full stop matches nothing, so
// the count is 1.
TEST(answer_drop_lines_driver_changed, drops_lines_named_by_text_and_time) {
  GuardState state = guard_state_default();
  state.queue = {waiting("Gap {gap_ahead} to him.", 812.5), waiting("Gap {gap_ahead} to him.", 830),
                 waiting("Box this lap.", 812.5, "answer"), waiting("Stay out.", 812.5)};
  const std::vector<PendingLine> changed = {{"Gap {gap_ahead} to him.", "Gap 1.4 to him.", 812.5},
                                            {"Box this lap.", "Box this lap.", 812.5},
                                            {"Stay out", "Stay out", 812.5}};
  EXPECT_EQ(answer_drop_lines_driver_changed(state, 840, changed), 1u);
  EXPECT_EQ(queue_texts(state),
            (std::vector<std::string>{"Gap {gap_ahead} to him.", "Box this lap.", "Stay out."}));
  // The two gap lines have the same text, so only the time tells which of them was left.
  EXPECT_EQ(state.queue[0].made_at, 830);
  EXPECT_EQ(state.log,
            (std::vector<GuardLogEntry>{
                {"Gap {gap_ahead} to him.", "dropped: the driver's words changed it", 840}}));
}

TEST(answer_drop_lines_driver_changed, an_empty_list_changes_nothing) {
  GuardState state = guard_state_default();
  state.queue = {waiting("Stay out.", 10)};
  // Taken before the call so that the state can be compared as a whole, not just its queue.
  const GuardState before = state;
  EXPECT_EQ(answer_drop_lines_driver_changed(state, 20, {}), 0u);
  EXPECT_EQ(state, before);
}

// The three enqueue functions add to one state, so the final queue and log show their order as
// well as their texts. Each line gets one log entry with its own reason and time.
TEST(answer_enqueue, local_repeat_and_none_came_back_queue_answer_lines) {
  GuardState state = guard_state_default();
  answer_enqueue_repeat(state, 50);
  EXPECT_TRUE(state.queue.empty() && state.log.empty()) << "nothing said yet";

  // Ordered oldest first: the repeat takes the last entry, and its placeholder goes back into the
  // queue unfilled.
  state.said = {{30, "Box this lap."}, {40, "P{class_place}, nice move."}};
  answer_enqueue_local(state, 50, "It's 14:05.");
  answer_enqueue_repeat(state, 51);
  answer_enqueue_none_came_back(state, 52);
  // Switched between two equal calls to show that the language is read at each call; the line
  // queued at 52 stays English.
  state.portuguese = true;
  answer_enqueue_none_came_back(state, 53);

  EXPECT_EQ(queue_texts(state),
            (std::vector<std::string>{"It's 14:05.", "P{class_place}, nice move.",
                                      "Don't have that yet.", "Ainda não tenho isso."}));
  // Equal to a fresh answer line made at 51, so its fifteen seconds run to 66 and do not start
  // from 40, when it was said.
  EXPECT_EQ(state.queue[1], answer_line_new(state, 51, "P{class_place}, nice move."))
      << "made now, not when first said";
  EXPECT_EQ(state.log, (std::vector<GuardLogEntry>{
                           {"It's 14:05.", "answer: worked out on the PC", 50},
                           {"P{class_place}, nice move.", "said again: the driver asked", 51},
                           {"Don't have that yet.", "answer: none came back", 52},
                           {"Ainda não tenho isso.", "answer: none came back", 53}}));
}

// Two identical fallbacks and an unrelated line wait at the back of the queue. The search must
// pass over "Stay out." and take the second fallback, not the first or simply the last line.
TEST(answer_take_retry, takes_the_newest_fallback_of_this_step) {
  const std::vector<AnswerCut> cuts = {{"Gap 0.4 to Rossi.", "a gap no fact backs"}};
  GuardState state = guard_state_default();
  state.queue = {answer_line_new(state, 300, "Don't have that yet."),
                 answer_line_new(state, 300, "Don't have that yet."), waiting("Stay out.", 301)};
  state.queue[0].expires_at = 1;  // tells the two apart
  // The retry carries the time of its step, and it is used only by a call with that same time.
  state.answer_retry = AnswerRetry{300, cuts};

  EXPECT_EQ(answer_take_retry(state, 300), cuts);
  EXPECT_FALSE(state.answer_retry);
  ASSERT_EQ(state.queue.size(), 2u);
  EXPECT_EQ(state.queue[0].expires_at, 1) << "the older fallback stays";
  EXPECT_EQ(state.log, (std::vector<GuardLogEntry>{
                           {"Don't have that yet.", "held: the brain answers once more", 300}}));
  // A matching fallback made at 300 is still queued here, so it is the emptied slot that stops a
  // second retry.
  EXPECT_EQ(answer_take_retry(state, 300), std::nullopt) << "the slot is empty now";
}

// Each row breaks one condition for a retry: the call's time, the session's language, or the
// fallback's time, kind or exact text. All of them use up the slot yet leave the queue and log
// alone, so a stale retry can't fire later.
TEST(answer_take_retry, discards_a_retry_it_cannot_use) {
  struct Case {
    const char* name;
    bool portuguese;
    double now;
    QueuedLine fallback;
  };
  const GuardState plain = guard_state_default();
  QueuedLine not_answer = answer_line_new(plain, 300, "Don't have that yet.");
  not_answer.kind = "brain";
  const Case cases[] = {
      {"another step", false, 300.5, answer_line_new(plain, 300, "Don't have that yet.")},
      {"english fallback in a portuguese session", true, 300,
       answer_line_new(plain, 300, "Don't have that yet.")},
      {"made at another time", false, 300, answer_line_new(plain, 299, "Don't have that yet.")},
      {"not an answer", false, 300, not_answer},
      {"another text", false, 300, answer_line_new(plain, 300, "Don't have that yet")},
  };
  for (const Case& c : cases) {
    GuardState state = guard_state_default();
    state.portuguese = c.portuguese;
    state.queue = {c.fallback};
    state.answer_retry = AnswerRetry{300, {{"x", "y"}}};
    EXPECT_EQ(answer_take_retry(state, c.now), std::nullopt) << c.name;
    EXPECT_FALSE(state.answer_retry) << c.name;
    EXPECT_EQ(state.queue.size(), 1u) << c.name;
    EXPECT_TRUE(state.log.empty()) << c.name;
  }
}

TEST(answer_take_retry, a_portuguese_fallback_is_taken_in_a_portuguese_session) {
  GuardState state = guard_state_new(true);
  state.queue = {answer_line_new(state, 300, "Ainda não tenho isso.")};
  state.answer_retry = AnswerRetry{300, {}};
  // An optional holding an empty list is not nullopt. A caller has to test whether there is a
  // value, not whether the list has entries.
  EXPECT_EQ(answer_take_retry(state, 300), std::vector<AnswerCut>{})
      << "a retry with no cuts still asks again";
  EXPECT_TRUE(state.queue.empty());
}

}  // namespace
}  // namespace wendivalo::engine
