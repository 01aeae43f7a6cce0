/*
 * Sends single lines through the first groups of line rules and checks the text that comes out,
 * the logged reason and what is left on the guard state. A table row is turned into a GuardState
 * by state_for, line_rule_run_start works out the run from state, clock, line and facts, and the
 * group then edits run.text or returns false to drop the line. The run writes through to the state
 * it was started with, so the tests read the log and the waiting candidates from there. Rule order
 * matters, because a later rule sees the text an earlier one left, and a drop ends the run.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/features/tests/installed_switches.h"
#include "engine/guard/review/line_rule_run.h"
#include "engine/guard/review/tests/review_lines.h"
#include "engine/guard/text/derived_facts.h"

namespace wendivalo::engine {
namespace {

// Offers are placed at this time minus their age, and log entries must carry exactly this time.
constexpr double kCandidatesNow = 200;

// The default age of one second keeps an offer far below the 12 s limit for old news, so rows
// about other rules are not dropped by that one.
struct Offered {
  const char* id;
  const char* kind;
  double age_s = 1;
  const char* say = "";
};

// Rows name just the fields they need and leave the rest at these defaults. Designated
// initialisers must follow the declaration order, so moving a field here stops rows that use it
// from compiling.
struct Row {
  const char* text;
  std::optional<std::string> want;  // none: dropped
  const char* reason = "";          // the last reason logged, "" for none
  std::vector<std::string> covers{};
  std::vector<Offered> offered{};
  Facts facts{};
  std::vector<std::pair<const char*, bool>> switches{};
  std::vector<std::string> taken{};  // keys the backup rules said
  bool portuguese = false;
  bool last_lap_said = false;
  bool finished = false;
  bool finish_said = false;
  std::optional<std::string> pass_call{};  // a place gained called 5 s ago
};

WaitingCandidate offered_at(std::string id, std::string kind, double at, std::string say = "") {
  WaitingCandidate w;
  w.candidate.id = std::move(id);
  w.candidate.kind = std::move(kind);
  w.candidate.say = std::move(say);
  w.added_at = at;
  return w;
}

// Offers go in as the row lists them, not sorted by age. That lets the old news row put the fresh
// candidate before the stale one and still expect a drop.
GuardState state_for(const Row& row) {
  GuardState state = guard_state_new(row.portuguese);
  for (const Offered& o : row.offered)
    state.waiting_candidates.push_back(offered_at(o.id, o.kind, kCandidatesNow - o.age_s, o.say));
  state.candidate_keys_taken = row.taken;
  state.last_lap_said = row.last_lap_said;
  state.finished = row.finished;
  state.finish_said = row.finish_said;
  if (row.pass_call) state.recent_gained.push_back({kCandidatesNow - 5, *row.pass_call});
  return state;
}

// The group is passed in as a function pointer, so the same check can serve another rule group
// with this signature. The switches are installed before the run starts, so both the start and the
// rules work under them.
void expect_row(const Row& row, bool (*group)(LineRuleRun&)) {
  SCOPED_TRACE(row.text);
  const InstalledSwitches switches{row.switches};
  GuardState state = state_for(row);
  const BrainLine line = brain(row.covers, row.text);
  const DerivedFacts derived{row.facts};
  LineRuleRun run = line_rule_run_start(state, kCandidatesNow, line, derived);
  const bool kept = group(run);
  // The text is compared just for a kept line. After a drop the wanted value is nullopt, and
  // whatever the rules had made of run.text by then is not looked at.
  EXPECT_EQ(kept ? std::optional<std::string>(run.text) : std::nullopt, row.want);
  // Just the newest reason is compared, so a row does not show whether an earlier rule logged
  // something as well. An empty log reads as "", the default of Row::reason.
  EXPECT_EQ(state.log.empty() ? "" : state.log.back().reason, row.reason);
  for (const GuardLogEntry& entry : state.log) EXPECT_EQ(entry.t_s, kCandidatesNow);
}

// The numbers in the row comments give the order of the rules. "Lost P3" shows why it matters:
// class_place is 3, so P3 first becomes P{class_place}, and then "Lost" becomes "Down to", since
// the place is the one held now. "Last lap, push." with last_lap_said set fits rules 10 and 14,
// and the reason of rule 10 is the one wanted.
TEST(line_rules_candidates, each_rule_keeps_cuts_or_drops_with_its_reason) {
  // Jo is there for a name of two letters: "Jo behind" is kept although the grid call put Lu Silva
  // behind, while "Kim Park behind" is dropped.
  const Facts grid{{"drivers", "Ana Rossi\nLu Silva\nKim Park\nJo"}};
  // The say text is what a line is held against, side included. "Lu Silva ahead of you" is dropped
  // although the call names Lu Silva, because it put that car behind.
  const Offered grid_call{"g1", "grid_order", 1, "Ana Rossi ahead, Lu Silva behind."};
  // The rule puts in the placeholder {last_lap}, not the value 1:32.4. It goes after the opening
  // words when they speak of the lap, and in front when the line starts with the place. A line
  // that already holds {best_lap} stays as it is, and so does one without this fact.
  const Facts lap{{"last_lap", "1:32.4"}};
  // Fifth after a start from third is a finish below the start, so "Great race" goes and the rest
  // gets a new capital: "You finish P{class_place}."
  const Facts below_start{{"class_place", "5"}, {"start_class_place", "3"}};
  // Qualifying, no timed lap yet and a push lap together let "last lap" through without a leader's
  // flag. With s3.last_timed_lap off the same facts no longer help.
  const Facts first_push{{"session_kind", "qualifying"}, {"timed_laps", "0"}, {"lap_kind", "push"}};
  // The backup rule needs the covered id to be both taken and still offered, and a question in the
  // line saves it. For old news one stale candidate is enough: 3 s and 12.1 s together drop the
  // line, while exactly 12 s is still fresh.
  const Row rows[] = {
      // 1: the backup rules said everything it covers.
      {.text = "Tyres are fine.",
       .want = std::nullopt,
       .reason = "dropped: the backup rules already said it",
       .covers = {"e1"},
       .offered = {{"e1", "tyres_worn"}},
       .taken = {"e1"}},
      {.text = "Tyres are fine. You OK?",
       .want = "Tyres are fine. You OK?",
       .covers = {"e1"},
       .offered = {{"e1", "tyres_worn"}},
       .taken = {"e1"}},
      {.text = "Box this lap.", .want = "Box this lap.", .covers = {"e1"}, .taken = {"e1"}},
      {.text = "Tyres are fine.", .want = "Tyres are fine.", .taken = {"e1"}},
      // 2: old news after 12 s.
      {.text = "Tyres are fine.",
       .want = "Tyres are fine.",
       .covers = {"e1", "e2"},
       .offered = {{"e1", "tyres_worn", 12}, {"e2", "tyres_worn", 3}}},
      {.text = "Tyres are fine.",
       .want = std::nullopt,
       .reason = "dropped: old news",
       .covers = {"e1", "e2"},
       .offered = {{"e2", "tyres_worn", 3}, {"e1", "tyres_worn", 12.1}}},
      // 3: traffic is the spotter's.
      {.text = "Let him by, he's faster.",
       .want = std::nullopt,
       .reason = "dropped: traffic is the spotter's"},
      {.text = "Let him by, he's faster. Box this lap.",
       .want = "Box this lap.",
       .reason = "traffic cut: the spotter's"},
      // 4 and 5: numbers grounded, then a lost place said as the place now.
      {.text = "You're P3 now.",
       .want = "You're P{class_place} now.",
       .facts = {{"class_place", "3"}}},
      {.text = "Lost P3, keep going.",
       .want = "Down to P{class_place}, keep going.",
       .facts = {{"class_place", "3"}}},
      {.text = "Perdemos P3.",
       .want = "Caímos pra P{class_place}.",
       .facts = {{"class_place", "3"}},
       .portuguese = true},
      // 6: a number no fact backs.
      {.text = "Five laps to go.",
       .want = std::nullopt,
       .reason = "rejected: number not from live data"},
      // 7: the lap time put into a lap line.
      {.text = "New best, P{class_place}.",
       .want = "New best, {last_lap}, P{class_place}.",
       .covers = {"l1"},
       .offered = {{"l1", "lap"}},
       .facts = lap},
      {.text = "Lap done, P{class_place}.",
       .want = "Lap done, {last_lap}, P{class_place}.",
       .covers = {"l1"},
       .offered = {{"l1", "lap"}},
       .facts = lap},
      {.text = "P{class_place}, nice.",
       .want = "{last_lap}. P{class_place}, nice.",
       .covers = {"l1"},
       .offered = {{"l1", "lap"}},
       .facts = lap},
      {.text = "New best lap",
       .want = "New best lap, {last_lap}",
       .covers = {"l1"},
       .offered = {{"l1", "lap"}},
       .facts = lap},
      {.text = "Solid, {best_lap}.",
       .want = "Solid, {best_lap}.",
       .covers = {"l1"},
       .offered = {{"l1", "lap"}},
       .facts = lap},
      {.text = "P{class_place}, nice.",
       .want = "P{class_place}, nice.",
       .covers = {"l1"},
       .offered = {{"l1", "lap"}}},  // no lap time to put in
      {.text = "P{class_place}, nice.",
       .want = "P{class_place}, nice.",
       .covers = {"l1"},
       .offered = {{"l1", "lap"}},
       .facts = lap,
       .switches = {{"s3.verdict_one_line", false}}},
      // 8: the grid's cars as the grid call said them.
      {.text = "Ana Rossi ahead, Kim Park behind.",
       .want = std::nullopt,
       .reason = "dropped: the grid's cars said otherwise than the grid call",
       .covers = {"g1"},
       .offered = {grid_call},
       .facts = grid},
      {.text = "Lu Silva ahead of you.",
       .want = std::nullopt,
       .reason = "dropped: the grid's cars said otherwise than the grid call",
       .covers = {"g1"},
       .offered = {grid_call},
       .facts = grid},
      {.text = "Ana Rossi ahead, Jo behind.",
       .want = "Ana Rossi ahead, Jo behind.",
       .covers = {"g1"},
       .offered = {grid_call},
       .facts = grid},
      {.text = "Ana Rossi ahead, Kim Park behind.",
       .want = "Ana Rossi ahead, Kim Park behind.",
       .covers = {"g1"},
       .offered = {grid_call},
       .facts = grid,
       .switches = {{"s1.grid_cars_as_said", false}}},
      // 9: a pass the pass calls don't name.
      {.text = "Passed Souza, nice. Keep going.",
       .want = "Keep going.",
       .reason = "pass cut: another car was passed",
       .facts = {{"drivers", "Ana Souza\nLuca Rossi"}},
       .pass_call = "Passed Rossi into the chicane"},
      // 10 before 14: the last lap said again.
      {.text = "Last lap, push.",
       .want = std::nullopt,
       .reason = "dropped: last lap already said",
       .last_lap_said = true},
      // 11 and 12: the finish before our own flag, and again.
      {.text = "Great race, you finish P{class_place}.",
       .want = std::nullopt,
       .reason = "rejected: finish called before our own flag"},
      {.text = "Great race, you finish P{class_place}.",
       .want = "Great race, you finish P{class_place}.",
       .covers = {"c1"},
       .offered = {{"c1", "checkered"}}},
      {.text = "The leader is home, you finish next time by.",
       .want = "The leader is home, you finish next time by.",
       .covers = {"f1"},
       .offered = {{"f1", "leader_flag"}}},
      {.text = "You started P{start_class_place}.",
       .want = std::nullopt,
       .reason = "rejected: finish called before our own flag"},
      {.text = "Great race, you finish P{class_place}.",
       .want = std::nullopt,
       .reason = "dropped: the finish was said",
       .finished = true,
       .finish_said = true},
      // 13: praise for a finish below the start.
      {.text = "Great race, you finish P{class_place}.",
       .want = "You finish P{class_place}.",
       .reason = "praise cut: a finish below the start",
       .facts = below_start,
       .finished = true},
      // 14: the last lap before the leader's flag.
      {.text = "Last lap, push.",
       .want = std::nullopt,
       .reason = "dropped: last lap called before the leader's flag"},
      {.text = "Last lap, {gap_ahead} to the car ahead. Tyres are fine.",
       .want = "{gap_ahead} to the car ahead. Tyres are fine.",
       .reason = "last-lap call cut: no leader's flag yet"},
      {.text = "Last lap, push.", .want = "Last lap, push.", .facts = {{"leader_flag", "1"}}},
      {.text = "Last lap, push.", .want = "Last lap, push.", .facts = first_push},
      {.text = "Last lap, push.",
       .want = std::nullopt,
       .reason = "dropped: last lap called before the leader's flag",
       .facts = first_push,
       .switches = {{"s3.last_timed_lap", false}}},
  };
  // Each row runs the whole group, so its line also has to get past the rules it is not about. A
  // change to one rule can therefore fail a row listed under another number.
  for (const Row& row : rows) expect_row(row, line_rules_candidates);
}

TEST(line_rules_candidates, old_news_takes_its_candidates_out) {
  GuardState state = guard_state_default();
  // All three are 13 s old, past the 12 s limit, so age alone cannot explain which of them stay.
  for (const char* id : {"e1", "e2", "e3"})
    state.waiting_candidates.push_back(offered_at(id, "tyres_worn", kCandidatesNow - 13));
  const BrainLine line = brain({"e1", "e3"}, "Tyres are fine.");
  const Facts no_facts;
  const DerivedFacts derived{no_facts};
  LineRuleRun run = line_rule_run_start(state, kCandidatesNow, line, derived);
  EXPECT_FALSE(line_rules_candidates(run));
  // The drop removes just the candidates the line covered. e2 is as old as the others, but no line
  // has spoken for it, so it stays offered.
  ASSERT_EQ(state.waiting_candidates.size(), 1U);
  EXPECT_EQ(state.waiting_candidates[0].candidate.id, "e2");
}

TEST(line_rules_candidates, spoken_candidates_are_read_after_the_lap_time_goes_in) {
  GuardState state = guard_state_default();
  state.waiting_candidates.push_back(offered_at("l1", "lap", kCandidatesNow - 1));
  // The line holds no lap time of its own. The group first puts {last_lap} in, and the lap
  // candidate counts as spoken because of it; read before that step, run.spoken would come out
  // empty.
  const BrainLine line = brain({"l1"}, "Good lap, P{class_place}.");
  const Facts facts{{"last_lap", "1:32.4"}};
  const DerivedFacts derived{facts};
  LineRuleRun run = line_rule_run_start(state, kCandidatesNow, line, derived);
  ASSERT_TRUE(line_rules_candidates(run));
  ASSERT_EQ(run.spoken.size(), 1U);
  EXPECT_EQ(run.spoken[0].candidate.id, "l1");
}

TEST(line_rule_run_start, works_out_the_line_once) {
  GuardState state = guard_state_default();
  // e9 is offered but not covered, and e7 below is covered but not offered. Just e2 and e1 are
  // both, which gives the two entries expected in run.covered.
  for (const char* id : {"e2", "e9", "e1"})
    state.waiting_candidates.push_back(offered_at(id, "tyres_worn", kCandidatesNow));
  const BrainLine covering = brain({"e1", "e2", "e7"}, "P\uE003 \uE00Bnow\uE00C.");
  const Facts facts{{"session_kind", "practice"}, {"best_lap", "1:31.0"}, {"last_lap", "1:31.0"}};
  const DerivedFacts derived{facts};
  const LineRuleRun run = line_rule_run_start(state, kCandidatesNow, covering, derived);
  EXPECT_EQ(run.text, "P now.");  // every private-use character goes
  EXPECT_FALSE(run.proactive);
  ASSERT_EQ(run.covered.size(), 2U);
  EXPECT_EQ(run.covered[0].candidate.id, "e2");  // in offer order
  EXPECT_TRUE(run.last_is_best);
  EXPECT_TRUE(run.not_race);

  // Covering an id that is not on offer counts as covering nothing, so this line is proactive
  // although its covers list is not empty.
  const BrainLine proactive = brain({"e7"}, "Push.");
  // With no best_lap to compare, the last lap is not taken for the best. With no session_kind the
  // session is treated as a race, so not_race stays false.
  const Facts one_lap{{"last_lap", "1"}};
  const DerivedFacts one_lap_derived{one_lap};
  const LineRuleRun other = line_rule_run_start(state, kCandidatesNow, proactive, one_lap_derived);
  EXPECT_TRUE(other.proactive);
  EXPECT_FALSE(other.last_is_best);
  EXPECT_FALSE(other.not_race);
}

TEST(line_rules_session_car, cut_in_order_and_stop_at_the_first_drop) {
  const Facts practice{{"session_kind", "practice"}};
  const Facts race{{"session_kind", "race"}};
  {
    GuardState state = guard_state_default();
    // Two clauses fall to two different rules and the third is left. The log order shows that the
    // fight rule runs before the gap rule, each logging its own cut.
    const BrainLine line = brain({}, "Attack him. The gap is closing. Tyres are fine.");
    const DerivedFacts derived{practice};
    LineRuleRun run = line_rule_run_start(state, kCandidatesNow, line, derived);
    ASSERT_TRUE(line_rules_session_car(run));
    EXPECT_EQ(run.text, "Tyres are fine.");
    ASSERT_EQ(state.log.size(), 2U);
    EXPECT_EQ(state.log[0].reason, "fight cut: not a race");
    EXPECT_EQ(state.log[1].reason, "gap cut: not a race");
  }
  {
    GuardState state = guard_state_default();
    // A line about places won or lost is dropped in practice, and the group then returns false
    // with that single reason.
    const BrainLine line = brain({}, "You lost a place.");
    const DerivedFacts derived{practice};
    LineRuleRun run = line_rule_run_start(state, kCandidatesNow, line, derived);
    EXPECT_FALSE(line_rules_session_car(run));
    ASSERT_EQ(state.log.size(), 1U);
    EXPECT_EQ(state.log[0].reason, "dropped: places won or lost outside a race");
  }
  {
    GuardState state = guard_state_default();
    // The first two clauses of the practice case pass untouched in a race, so the cuts come from
    // the session kind and not from the words alone.
    const BrainLine line = brain({}, "Attack him. The gap is closing.");
    const DerivedFacts derived{race};
    LineRuleRun run = line_rule_run_start(state, kCandidatesNow, line, derived);
    ASSERT_TRUE(line_rules_session_car(run));
    EXPECT_EQ(run.text, line.text);
    EXPECT_TRUE(state.log.empty());
  }
}

}  // namespace
}  // namespace wendivalo::engine
