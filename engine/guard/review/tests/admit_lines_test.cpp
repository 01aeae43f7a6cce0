/*
 * Checks how a decision's new lines enter the queue and what becomes of the lines already waiting
 * there. Most tests build a guard state by hand, offer candidates, run one admission at second
 * 200, and then read the queue's texts and the log. Order matters in nearly every expectation:
 * lines that stay come first, then the new ones, then whatever is put back. The last tests call
 * single steps of admission directly, without a whole decision around them.
 */
#include "engine/guard/review/admit_lines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/features/tests/installed_switches.h"
#include "engine/guard/review/queue_sweeps.h"
#include "engine/guard/review/tests/review_lines.h"
#include "engine/guard/text/derived_facts.h"

namespace wendivalo::engine {
namespace {

// The one clock of these tests: expected times are written as offsets from it.
constexpr double kAdmitNow = 200;

// Made at 150 and expiring at 260, such a line is still alive at 200, and its times differ from
// those of a line made at admission. A test can therefore tell a line that was kept from one that
// was made anew.
QueuedLine waiting_line(std::string text, std::string kind = "brain", bool must_say = false) {
  QueuedLine line;
  line.text = std::move(text);
  line.kind = std::move(kind);
  line.made_at = 150;
  line.expires_at = 260;
  line.must_say = must_say;
  queued_line_set_priority(line, Priority::engineer);
  return line;
}

// By default the candidate is one second old at admission, which is fresh enough to pass. Tests
// that want it refused as old news pass an earlier time. Ids are not checked for duplicates, so
// one id can be offered twice.
void offer(GuardState& state, std::string id, std::string kind, double at = kAdmitNow - 1,
           std::string say = "") {
  WaitingCandidate w;
  w.candidate.id = std::move(id);
  w.candidate.kind = std::move(kind);
  w.candidate.say = std::move(say);
  w.added_at = at;
  state.waiting_candidates.push_back(std::move(w));
}

// A line every rule lets through: it says the candidate it covers, and a box
// call is above every radio level.
BrainLine passing(std::string key = "e1", std::string text = "Box this lap.") {
  BrainLine line;
  line.covers = {std::move(key)};
  line.text = std::move(text);
  return line;
}

// Reads the log without emptying it, so the result holds everything logged since the state was
// made, in order. In these tests the tag is the text of the line or candidate concerned.
std::vector<std::string> tagged_reasons(const GuardState& state) {
  std::vector<std::string> out;
  for (const GuardLogEntry& entry : state.log) out.push_back(entry.tag + " | " + entry.reason);
  return out;
}

// The waiting lines as one test sees them: answers and must-say lines are
// never taken aside, and the others are.
GuardState with_queue() {
  GuardState state = guard_state_default();
  // The two replaceable lines stand first and last, around an answer and a must-say line. Coming
  // back last therefore changes the order, and the move shows in the result.
  state.queue = {waiting_line("Tyres are fine."), waiting_line("Copy that.", "answer"),
                 waiting_line("Lap time coming.", "brain", true), waiting_line("Fuel is fine.")};
  return state;
}

// Waiting brain lines are set aside during admission and put back only after it is known whether a
// new line got through. With none, nothing is lost, but they now stand behind the answer and the
// must-say line.
TEST(guard_admit_lines, without_a_new_line_the_waiting_brain_lines_come_back_last) {
  // With this switch off the radio levels are not active, so they have no part in which lines
  // stay.
  const InstalledSwitches switches{{"ra.levels", false}};
  GuardState empty = with_queue();
  guard_admit_lines(empty, kAdmitNow, kAdmitNow, {}, {}, Facts{});

  // Every line dropped by the rules replaces nothing either.
  GuardState all_dropped = with_queue();
  // Offered at 187, the candidate is 13 s old at admission, and the line that covers it is dropped
  // as old news.
  offer(all_dropped, "e1", "tyres_worn", kAdmitNow - 13);
  const BrainLine old[] = {passing()};
  guard_admit_lines(all_dropped, kAdmitNow, kAdmitNow, old, {}, Facts{});

  const std::vector<std::string> want{"Copy that.", "Lap time coming.", "Tyres are fine.",
                                      "Fuel is fine."};
  EXPECT_EQ(texts(empty.queue), want);
  EXPECT_EQ(texts(all_dropped.queue), want);
  EXPECT_EQ(tagged_reasons(all_dropped),
            std::vector<std::string>{"Box this lap. | dropped: old news"});
  // The candidate is gone although its line was dropped, so it is not offered again. The time of
  // the running admission is cleared too, as it must be on this path as well as after a success.
  EXPECT_TRUE(all_dropped.waiting_candidates.empty());
  EXPECT_FALSE(all_dropped.admitting_at);
}

// A new line pushes out the waiting brain lines, except for a question on how the driver is. That
// part survives alone when the line held more, and a line that is nothing but the question comes
// back whole.
TEST(guard_admit_lines, a_new_line_replaces_the_waiting_ones_keeping_their_checks) {
  const InstalledSwitches switches{{"ra.levels", false}};
  GuardState state = guard_state_default();
  state.queue = {waiting_line("Box this lap. You OK?"), waiting_line("You OK?"),
                 waiting_line("Tyres are fine."), waiting_line("Copy that.", "answer")};
  offer(state, "e1", "tyres_worn");
  const BrainLine say[] = {passing()};
  guard_admit_lines(state, kAdmitNow, kAdmitNow, say, {}, Facts{});

  // The answer never left, the new line follows it, and the two checks come last in the order in
  // which they had waited.
  EXPECT_EQ(texts(state.queue),
            (std::vector<std::string>{"Copy that.", "Box this lap.", "You OK?", "You OK?"}));
  // Only two entries for three lines taken aside: the line that was a check from the start returns
  // unchanged and is not logged.
  EXPECT_EQ(tagged_reasons(state),
            (std::vector<std::string>{
                "Box this lap. You OK? | cut: only the check on the driver, the rest went stale",
                "Tyres are fine. | dropped: replaced by a newer line"}));

  // The cut copy keeps its times, kind and priority and speaks of the car;
  // the whole check comes back as it was.
  const QueuedLine& cut = state.queue[2];
  EXPECT_EQ(cut.topic_severity,
            (TopicSeverity{.topics = {Topic::car}, .outside = false, .severity = 3}));
  EXPECT_EQ(cut.made_at, 150);
  EXPECT_EQ(cut.expires_at, 260);
  EXPECT_EQ(cut.kind, "brain");
  EXPECT_EQ(cut.priority, Priority::engineer);
  // Compares the whole line and not just its text, so a changed time, kind or priority would show
  // here.
  EXPECT_EQ(state.queue[3], waiting_line("You OK?"));
}

// With kn.guard on, knowledge stands outside the exchange in both directions: it does not push
// waiting lines out, and a newer line does not push it out.
TEST(guard_admit_lines, knowledge_lines_neither_go_nor_replace_while_guarded) {
  const std::string knowledge = "Track limits are strict at the chicane.";
  struct Row {
    bool guard;
    bool with_other_line;
    std::vector<std::string> want;
  };
  const Row rows[] = {
      // The only new line is knowledge: nothing is replaced.
      {true, false, {"Old knowledge.", knowledge, "Tyres are fine."}},
      // Knowledge and another line: the plain line goes, the waiting knowledge stays.
      {true, true, {"Old knowledge.", knowledge, "Box this lap."}},
      // Unguarded, knowledge is replaced like any line.
      {false, false, {knowledge}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.guard);
    const InstalledSwitches switches{{"ra.levels", false}, {"kn.guard", row.guard}};
    GuardState state = guard_state_default();
    // Waiting knowledge is recognised by its text being in this list; the queued line itself has
    // the ordinary kind "brain".
    state.knowledge_texts = {"Old knowledge.", knowledge};
    state.queue = {waiting_line("Old knowledge."), waiting_line("Tyres are fine.")};
    offer(state, "k1", "track_knowledge");
    // Both candidates are offered in each row, even where only the knowledge line is said, so the
    // rows differ only in the switch and the lines.
    offer(state, "e1", "tyres_worn");
    std::vector<BrainLine> say{passing("k1", knowledge)};
    if (row.with_other_line) say.push_back(passing());
    guard_admit_lines(state, kAdmitNow, kAdmitNow, say, {}, Facts{});
    EXPECT_EQ(texts(state.queue), row.want);
  }
}

// The brain may settle a candidate without a line by naming its id. Kinds that must be said ignore
// this and stay on offer. A felt contact belongs to them only while w2.contact_felt is on, hence
// its two rows.
TEST(guard_admit_lines, the_drop_list_settles_all_but_the_must_say_candidates) {
  struct Row {
    const char* kind;
    bool contact_felt;
    bool goes;
  };
  const Row rows[] = {
      {"tyres_worn", true, true},    {"lap", true, false},          {"penalty_owed", true, false},
      {"contact_felt", true, false}, {"contact_felt", false, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.kind) + (row.contact_felt ? " felt" : ""));
    const InstalledSwitches switches{{"w2.contact_felt", row.contact_felt}};
    GuardState state = guard_state_default();
    offer(state, "e1", row.kind, kAdmitNow - 1, "Said once.");
    offer(state, "e2", "tyres_worn");
    // The same id a second time: dropping has to take both candidates but log only the first one's
    // text.
    offer(state, "e1", row.kind, kAdmitNow - 1, "Said twice.");
    // No candidate has the id "e9"; it must neither fail nor leave a log entry.
    const std::string drop[] = {"e1", "e9"};
    guard_admit_lines(state, kAdmitNow, kAdmitNow, {}, drop, Facts{});
    // Three candidates are offered. When "e1" goes, both of its entries go and only "e2" is left;
    // otherwise all three remain and the log stays empty.
    EXPECT_EQ(state.waiting_candidates.size(), row.goes ? 1U : 3U);
    EXPECT_EQ(tagged_reasons(state), row.goes
                                         ? std::vector<std::string>{"Said once. | dropped by brain"}
                                         : std::vector<std::string>{});
  }
}

// A queued line carries what it was based on: the age of its facts, the driver it speaks of, the
// flag and the place.
TEST(guard_admit_lines, queues_a_passed_line_with_the_facts_of_its_making) {
  const InstalledSwitches switches{{"ra.levels", false}};
  GuardState state = guard_state_default();
  state.session_flag = "green";
  offer(state, "e1", "tyres_worn");
  const Facts facts{{"driver_ahead", "Ana Souza"}, {"class_place", "4"}};
  BrainLine line = passing("e1", "Box this lap, P{class_place} after the stop.");
  line.priority = Priority::urgent;
  line.why = "stint";
  const BrainLine say[] = {line};
  // The decision was asked for 3 s before its lines arrive. The line's facts date from 197, while
  // its making and its expiry count from 200.
  guard_admit_lines(state, kAdmitNow, kAdmitNow - 3, say, {}, facts);

  ASSERT_EQ(state.queue.size(), 1U);
  const QueuedLine& q = state.queue[0];
  EXPECT_EQ(q.facts_at, kAdmitNow - 3);
  // Only the driver becomes a subject; the class place is kept apart, in place_said.
  EXPECT_EQ(q.subjects, (std::vector<LineSubject>{{"driver_ahead", "Ana Souza"}}));
  EXPECT_EQ(q.made_flag, "green");
  EXPECT_EQ(q.place_said, "4");
  EXPECT_EQ(q.place_move, kNoPlaceMove);
  EXPECT_EQ(q.why, "stint");
  EXPECT_EQ(q.kind, "brain");
  EXPECT_EQ(q.made_at, kAdmitNow);
  // A place line waits at least 45 s, so the place can settle.
  EXPECT_EQ(q.expires_at, kAdmitNow + 45);
  // The brain asked for urgent, but its lines are capped at engineer and the urgent flag stays
  // off.
  EXPECT_EQ(q.priority, Priority::engineer);
  EXPECT_FALSE(q.urgent);
  EXPECT_FALSE(state.admitting_at);
}

// The first line is refused for its old candidate and the second passes, so a verdict on one line
// must not leak into the next.
TEST(guard_admit_lines, each_line_of_a_decision_starts_afresh) {
  const InstalledSwitches switches{{"ra.levels", false}};
  GuardState state = guard_state_default();
  offer(state, "e1", "tyres_worn", kAdmitNow - 13);
  offer(state, "e2", "tyres_worn");
  // The second text holds private-use characters, which are gone from the queued text.
  const BrainLine say[] = {passing("e1"), passing("e2", "Box\uE005 this lap.\uE00B")};
  guard_admit_lines(state, kAdmitNow, kAdmitNow, say, {}, Facts{});
  EXPECT_EQ(texts(state.queue), std::vector<std::string>{"Box this lap."});
  EXPECT_EQ(tagged_reasons(state), std::vector<std::string>{"Box this lap. | dropped: old news"});
}

// Without a usable validity a line lives 20 s: missing, NaN, negative, zero and infinite values
// all end there, and a huge finite one is cut to 600. In a fight a gap line lives at most 5 s, so
// 12 becomes 5 but 3 stays 3, and info rises to engineer. The fight line about a place keeps its
// 12 s; the 45 s that admission gives a place line are not added at this step.
TEST(guard_queued_brain_line, validity_priority_and_fights) {
  constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Row {
    std::optional<double> expires_s;
    Priority priority;
    bool fight;
    const char* text;
    double life_s;
    Priority want;
  };
  const Row rows[] = {
      {std::nullopt, Priority::info, false, "Box this lap.", 20, Priority::info},
      {12, Priority::urgent, false, "Box this lap.", 12, Priority::engineer},
      {kNan, Priority::engineer, false, "Box this lap.", 20, Priority::engineer},
      {-3, Priority::engineer, false, "Box this lap.", 20, Priority::engineer},
      {0, Priority::engineer, false, "Box this lap.", 20, Priority::engineer},
      {kInf, Priority::engineer, false, "Box this lap.", 20, Priority::engineer},
      {1e12, Priority::engineer, false, "Box this lap.", 600, Priority::engineer},
      {12, Priority::info, true, "Gap {gap_ahead}, attack.", 5, Priority::engineer},
      {3, Priority::urgent, true, "Gap {gap_ahead}, attack.", 3, Priority::engineer},
      {12, Priority::info, true, "Attack, P{class_place} is yours.", 12, Priority::engineer},
  };
  GuardState state = guard_state_default();
  const Facts facts{{"class_place", "4"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    BrainLine line;
    line.text = row.text;
    line.priority = row.priority;
    line.expires_s = row.expires_s;
    const DerivedFacts derived{facts};
    LineRuleRun run = line_rule_run_start(state, kAdmitNow, line, derived);
    // Set by hand after the start, so the rows do not depend on how the rules recognise a fight.
    run.fight = row.fight;
    const QueuedLine q = guard_queued_brain_line(run);
    EXPECT_EQ(q.expires_at, kAdmitNow + row.life_s);
    EXPECT_EQ(q.priority, row.want);
    EXPECT_FALSE(q.urgent);
  }
}

// The result tells the caller whether anything was kept. The check is found in Portuguese text
// too, and only "Tudo bem?" reaches the queue.
TEST(guard_cut_stale_keep_check, queues_only_a_line_with_a_check) {
  GuardState state = guard_state_new(true);
  EXPECT_TRUE(guard_cut_stale_keep_check(state, kAdmitNow, waiting_line("Box agora. Tudo bem?")));
  EXPECT_FALSE(guard_cut_stale_keep_check(state, kAdmitNow, waiting_line("Box agora.")));
  EXPECT_EQ(texts(state.queue), std::vector<std::string>{"Tudo bem?"});
  // The two calls together leave a single log entry.
  EXPECT_EQ(state.log.size(), 1U);
}

// Must-say lines, answers and lines of another kind such as "fallback" stay in either case. The
// guard only decides about the known text, which goes with the plain line once the guard is off.
// Both halves keep the order of the input.
TEST(queue_split_knowledge, takes_the_replaceable_brain_lines) {
  const std::vector<QueuedLine> lines{
      waiting_line("Known."), waiting_line("Plain."), waiting_line("Must.", "brain", true),
      waiting_line("Asked.", "answer"), waiting_line("Made.", "fallback")};
  const std::string known[] = {"Known."};
  const QueueSplit guarded = queue_split_knowledge(lines, true, known);
  const QueueSplit open = queue_split_knowledge(lines, false, known);
  EXPECT_EQ(texts(guarded.going), std::vector<std::string>{"Plain."});
  EXPECT_EQ(texts(guarded.staying),
            (std::vector<std::string>{"Known.", "Must.", "Asked.", "Made."}));
  EXPECT_EQ(texts(open.going), (std::vector<std::string>{"Known.", "Plain."}));
}

// Neither condition is enough alone: the switch is on by default but the default level does not
// activate anything, and the level "more" counts for nothing once the switch is off.
TEST(guard_levels_active, needs_the_switch_and_the_level_more) {
  GuardState state = guard_state_default();
  EXPECT_FALSE(guard_levels_active(state));
  state.radio_levels.overall = static_cast<std::uint8_t>(Level::more);
  EXPECT_TRUE(guard_levels_active(state));
  const InstalledSwitches off{{"ra.levels", false}};
  EXPECT_FALSE(guard_levels_active(state));
}

}  // namespace
}  // namespace wendivalo::engine
