/*
 * Feeds table rows of text, facts and memory through one step of the final check at a time and
 * compares what is left to say and why. A row names its step by function pointer; a fresh guard
 * state and line are built for it, its setup plants what was said or done earlier, and the step
 * then edits the working text and logs its reasons in that state. Rows therefore never influence
 * each other. The two tests at the end keep one state across many calls instead, since they are
 * about counting and about how a held call ends.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/features/tests/installed_switches.h"
#include "engine/guard/claims/line_fact_tests.h"
#include "engine/guard/claims/tests/corner_facts_fixture.h"
#include "engine/guard/review/final_check.h"
#include "engine/guard/review/pit_call_hold.h"
#include "engine/guard/review/tests/review_lines.h"
#include "engine/guard/text/derived_facts.h"

namespace wendivalo::engine {
namespace {

// Large enough that the setups can count back from it. Facts that hold a time are on the same
// clock, so damage_t "980" means 20 s ago.
constexpr double kNow = 1000;
using Step = bool (*)(FinalCheckRun&);
using Setup = void (*)(GuardState&);

// Rows fill this by position, so a new field belongs at the end with a default; put in the middle,
// it would shift the values of every longer row. The defaults describe a fresh brain line under
// green that is not urgent, in English.
struct StepCase {
  std::string_view rule;
  Step step;
  std::string text;  // the working text
  Facts facts;
  // Also decides the flag expected from the step: with a text the step must return true, without
  // one false.
  std::optional<std::string> want;     // nothing: dropped
  std::vector<std::string> reasons{};  // logged, in order
  std::string_view flag = "green";
  std::string_view kind = "brain";
  double age_s = 0;         // since the line was made
  // Needed when a rule looks at the placeholders the line was written with, while the working text
  // already holds the filled words.
  std::string line_text{};  // the line's own text; empty: the working text
  Setup setup = nullptr;
  std::optional<std::string> why{};
  bool urgent = false;
  bool portuguese = false;
};

// Owns the guard state, so the log and the memory can still be read after the run and its line are
// gone.
struct StepOutcome {
  bool kept = false;
  std::string text{};
  GuardState state;
};

// The state is made inside the result first and the run then works on that same object, so the log
// ends up in what is returned. The line, the derived facts and the run are locals that live just
// long enough for the step.
StepOutcome run_step_case(const StepCase& c) {
  StepOutcome out{.kept = false, .text = {}, .state = guard_state_new(c.portuguese)};
  // Before the run is built, so that the step finds the planted memory already there.
  if (c.setup) c.setup(out.state);
  QueuedLine line;
  line.text = c.line_text.empty() ? c.text : c.line_text;
  line.why = c.why;
  line.kind = c.kind;
  line.made_at = kNow - c.age_s;
  line.expires_at = kNow + 20;
  line.urgent = c.urgent;
  const DerivedFacts derived{c.facts};
  // Filled in by hand so that the working text can differ from the line's text. The phrase book
  // must match the language the guard state was made for.
  FinalCheckRun run{.state = out.state,
                    .now_s = kNow,
                    .line = line,
                    .flag = c.flag,
                    .facts = c.facts,
                    .derived = derived,
                    .book = phrase_book_for(c.portuguese),
                    .text = c.text};
  out.kept = c.step(run);
  out.text = run.text;
  return out;
}

// Compares the flag, the text and the full list of reasons. A row that lists no reasons thereby
// demands an empty log, so a rule that acts quietly or twice is caught.
void run_cases(std::initializer_list<StepCase> cases) {
  for (const StepCase& c : cases) {
    SCOPED_TRACE(std::string(c.rule) + ": " + c.text);
    const StepOutcome out = run_step_case(c);
    EXPECT_EQ(out.kept, c.want.has_value());
    // Both sides are checked, since the wanted text may be read just when there is one, and a
    // wrong flag has already been reported above.
    if (c.want && out.kept) {
      EXPECT_EQ(out.text, *c.want);
    }
    EXPECT_EQ(reasons(out.state), c.reasons);
    // A rule logs the working text as it stood when it acted, and a rewrite
    // what it made of it.
    if (c.reasons.size() == 1 && !out.state.log.empty()) {
      EXPECT_EQ(out.state.log.front().tag, c.text);
      EXPECT_EQ(out.state.log.front().t_s, kNow);
      if (out.state.log.front().rewritten_to) {
        EXPECT_EQ(*out.state.log.front().rewritten_to, out.text);
      }
    }
  }
}

const Step kPitLane = final_check_pit_lane;
const Step kFight = final_check_fight_pass_pits;
const Step kYellowStep = final_check_yellow_restart;
const Step kPitCalls = final_check_pit_calls;

// Where the car is decides which lap a box call can mean. Past the pit entry "this lap" becomes
// "next lap", a flat tyre turns "next lap" into "this lap", and in the pit lane the call has no
// use and goes.
TEST(final_check_pit_lane, box_calls_follow_the_pit_entry_and_the_pit_lane) {
  const Facts passed{{"pit_entry_passed", "yes"}};
  const Facts flat{{"tyre_flat", "fl"}};
  const Facts pit{{"in_pit_lane", "yes"}};
  const std::vector<std::string> held{"rewritten: the box call held to where the car is"};
  // The call is found in any case and replaced by fixed words, so "Ok, BOX THIS LAP." becomes "Ok,
  // Box next lap." With both a flat and a passed entry, the entry decides, as the car can no
  // longer turn in. Taking out the call in the pit lane logs the same reason as a rewrite, unless
  // nothing is left and the line is dropped.
  run_cases({
      {"entry passed", kPitLane, "Box this lap.", passed, "Box next lap.", held},
      {"entry passed, any case", kPitLane, "Ok, BOX THIS LAP.", passed, "Ok, Box next lap.", held},
      {"flat tyre", kPitLane, "Box next lap.", flat, "Box this lap.", held},
      {"flat tyre, Portuguese",
       kPitLane,
       "Box na próxima volta.",
       flat,
       "Box nessa volta.",
       held,
       "green",
       "brain",
       0,
       {},
       nullptr,
       {},
       false,
       true},
      {"entry passed wins over a flat", kPitLane, "Box this lap.",
       Facts{{"pit_entry_passed", "yes"}, {"tyre_flat", "fl"}}, "Box next lap.", held},
      {"in the pit lane: the box call goes", kPitLane, "Box now! Tyres look good.", pit,
       "Tyres look good.", held},
      {"in the pit lane: nothing left",
       kPitLane,
       "Box now!",
       pit,
       std::nullopt,
       {"dropped: already in the pit lane"}},
      {"no box-now call", kPitLane, "Tyres look good.", pit, "Tyres look good."},
  });
}

// The limit belongs to the allowed side: 1.5 stands and 1.51 goes.
TEST(final_check_fight_pass_pits, attack_needs_the_car_ahead_within_one_and_a_half_seconds) {
  const std::string attack = "Attack him into turn 1.";
  const std::vector<std::string> far{"dropped: attack call, car ahead too far"};
  // A missing gap or one that is not a number counts as too far, so an attack call needs proof
  // that the car is close. A decimal comma is read, so "1,4" passes as 1.4.
  run_cases({
      {"1.5 s", kFight, attack, {{"gap_ahead", "1.5"}}, attack},
      {"1.51 s", kFight, attack, {{"gap_ahead", "1.51"}}, std::nullopt, far},
      {"missing", kFight, attack, {}, std::nullopt, far},
      {"unreadable", kFight, attack, {{"gap_ahead", "n/a"}}, std::nullopt, far},
      {"decimal comma", kFight, attack, {{"gap_ahead", "1,4"}}, attack},
      {"cut",
       kFight,
       "Attack him, tyres are good.",
       {{"gap_ahead", "2.0"}},
       "Tyres are good.",
       {"attack call cut: car ahead too far"}},
  });
}

// A recent gained place is what lets the pass rule decide that a pass told the wrong way round was
// really the driver's own.
void place_gained_10_s_ago(GuardState& state) { state.last_move_call = MoveCall{kNow - 10, true}; }

// Covers the fight step's other rules: defending needs a car close behind, a class has to match
// the facts, a pass must fit the live order, and a box call needs open pits.
TEST(final_check_fight_pass_pits, defend_class_names_passes_and_closed_pits) {
  // The gap ahead is small on purpose: a defend call must be judged by the car behind, here 3.0 s
  // away, and a near car ahead must not save it.
  const Facts far_behind{{"gap_behind", "3.0"}, {"gap_ahead", "0.5"}};
  // Two rivals share the name Halden. The copy below adds which one is ahead in class, and a claim
  // to have passed Halden then contradicts the order.
  Facts halden{{"rivals", "Kai Halden\nLee Halden\nAna Brandt"}, {"gap_ahead", "0.5"}};
  Facts halden_ahead = halden;
  halden_ahead["class_ahead"] = "Kai Halden";
  // The pass rows show three results: the clause is cut and "Good move!" stays, the sentence is
  // turned round into "Passed {driver_behind}.", or the line is dropped. The rule can work on a
  // placeholder still in the text. For the pits the fact must be exactly "closed" or "open";
  // "Closed" is neither, so the box call stands. A line that calls open pits closed is cut with
  // the same reason as a box call into closed ones.
  run_cases({
      {"defend, nobody close",
       kFight,
       "Defend the inside. Fuel is fine.",
       far_behind,
       "Fuel is fine.",
       {"defend call cut: no car close behind"}},
      {"defend only",
       kFight,
       "Defend the inside.",
       far_behind,
       std::nullopt,
       {"dropped: defend call, no car close behind"}},
      {"defend, car close",
       kFight,
       "Defend the inside.",
       {{"gap_behind", "0.8"}},
       "Defend the inside."},
      {"class name spoken",
       kFight,
       "#12 is the LMP2 closing.",
       {{"car_classes", "#12\tGT3"}},
       "#12 is the GT3 closing.",
       {"rewritten: a car's class as the facts hold it"}},
      {"a pass on a car ahead in class",
       kFight,
       "Good move, you got by Halden!",
       halden_ahead,
       "Good move!",
       {"pass against the live order cut"}},
      {"a pass turned round",
       kFight,
       "{driver_behind} passed.",
       halden,
       "Passed {driver_behind}.",
       {"pass against the live order cut"},
       "green",
       "brain",
       0,
       {},
       place_gained_10_s_ago},
      {"nothing of the pass left",
       kFight,
       "Halden got by.",
       halden,
       std::nullopt,
       {"dropped: pass against the live order"}},
      {"no pass: the text stays as written", kFight, "tyres are fine.", halden, "tyres are fine."},
      {"pits closed: box call",
       kFight,
       "Box this lap.",
       {{"caution_pits", "closed"}},
       std::nullopt,
       {"dropped: box call with the pits closed"}},
      {"pits closed: cut",
       kFight,
       "Box this lap, tyres are fine.",
       {{"caution_pits", "closed"}},
       "Tyres are fine.",
       {"box call cut: the pits are closed"}},
      {"pits open: closed said",
       kFight,
       "Pits closed, stay out.",
       {{"caution_pits", "open"}},
       "Stay out.",
       {"box call cut: the pits are closed"}},
      {"\"Closed\" is neither",
       kFight,
       "Box this lap.",
       {{"caution_pits", "Closed"}},
       "Box this lap."},
  });
}

// A repair may be spoken of while the car is stopped in the pits; without this mark the same
// sentence is dropped.
void stopped_in_pits(GuardState& state) { state.pit_stopped = true; }
// Together with the 10 s setup below this brackets the rule: 5 s after the faster car was called a
// defend call is cut, and by 10 s it stands again.
void faster_car_5_s_ago(GuardState& state) { state.faster_car_call_at = kNow - 5; }
void faster_car_10_s_ago(GuardState& state) { state.faster_car_call_at = kNow - 10; }

// Under the yellow there is no racing, so gap trends, gaps, attack and defend calls all go. The
// flag of the run switches these rules on, and the caution fact decides about the restart.
TEST(final_check_yellow_restart, yellow_flags_restarts_and_phase) {
  const Facts last_lap{{"caution", "last_lap"}};
  const Facts sc{{"caution", "sc"}};
  const Facts let_by{{"let_by", "yes"}};
  const std::string restart = "Get ready, clean restart.";
  // "Clean restart" is allowed when the caution is on its last lap. Both another value and no
  // caution fact at all count as not the last lap, and the rest of the line, "Get ready.", is
  // kept. The gap row also shows a missing full stop being added: "stay patient" comes out as
  // "Stay patient."
  run_cases({
      {"gap trend under the yellow",
       kYellowStep,
       "The gap is closing.",
       last_lap,
       std::nullopt,
       {"dropped: gap trend under a full-course yellow"},
       kYellow},
      {"gap trend cut",
       kYellowStep,
       "Gap closing, stay patient.",
       last_lap,
       "Stay patient.",
       {"gap trend cut: full-course yellow"},
       kYellow},
      {"gap trend under green", kYellowStep, "The gap is closing.", {}, "The gap is closing."},
      {"repair while moving",
       kYellowStep,
       "The car is being repaired.",
       {},
       std::nullopt,
       {"dropped: a repair said with the car not stopped"}},
      {"repair while stopped",
       kYellowStep,
       "The car is being repaired.",
       {},
       "The car is being repaired.",
       {},
       "green",
       "brain",
       0,
       {},
       stopped_in_pits},
      {"restart on the caution's last lap", kYellowStep, restart, last_lap, restart, {}, kYellow},
      {"restart before it",
       kYellowStep,
       restart,
       sc,
       "Get ready.",
       {"restart cut: not the caution's last lap"},
       kYellow},
      {"restart, no caution fact",
       kYellowStep,
       restart,
       {},
       "Get ready.",
       {"restart cut: not the caution's last lap"},
       kYellow},
      {"fight call under the yellow",
       kYellowStep,
       "Attack him into turn 1. Fuel is fine.",
       last_lap,
       "Fuel is fine.",
       {"fight call cut: under the yellow"},
       kYellow},
      {"only a fight call",
       kYellowStep,
       "Defend the inside.",
       last_lap,
       std::nullopt,
       {"dropped: fight call under the yellow"},
       kYellow},
      {"phase rules: a gap under the yellow",
       kYellowStep,
       "Quorvel is 1.2 ahead, stay patient",
       Facts{{"caution", "sc"}, {"drivers", "Ana Quorvel"}},
       "Stay patient.",
       {"gap cut: under the yellow"},
       kYellow},
      {"defend while a faster car is let by",
       kYellowStep,
       "Defend the inside, tyres are fine.",
       let_by,
       "Tyres are fine.",
       {"defend call cut: a faster car to let by"},
       "green",
       "brain",
       0,
       {},
       faster_car_5_s_ago},
      {"the faster car called 10 s ago",
       kYellowStep,
       "Defend the inside.",
       let_by,
       "Defend the inside.",
       {},
       "green",
       "brain",
       0,
       {},
       faster_car_10_s_ago},
  });
}

// A fight call built on a measured gap grows stale within seconds. At 5 s it still stands and at
// 5.1 s it is dropped.
TEST(final_check_yellow_restart, old_fight_calls_of_gap_lines) {
  // The rule recognises such a line by the gap placeholder in its own text, which is why the rows
  // pass this template beside the filled words.
  const std::string gap_line = "{driver_ahead} is {gap_ahead} ahead, attack.";
  const std::string filled = "Souza is 1.2 ahead, attack.";
  const Facts drivers{{"drivers", "Ana Souza"}};
  // The third row loses nothing and is logged all the same, so that entry does not prove a change
  // in the text. A remainder of just the name "Souza." is not worth saying and drops the line. The
  // last row gives no template, so its line has no placeholder, and the call stands even at 600 s.
  run_cases({
      {"made 5 s ago", kYellowStep, filled, drivers, filled, {}, "green", "brain", 5, gap_line},
      {"made 5.1 s ago",
       kYellowStep,
       filled,
       drivers,
       std::nullopt,
       {"dropped: fight call too old"},
       "green",
       "brain",
       5.1,
       gap_line},
      {"nothing stale: still logged",
       kYellowStep,
       "Gap 1.2, tyres are fine.",
       drivers,
       "Gap 1.2, tyres are fine.",
       {"stale fight part cut"},
       "green",
       "brain",
       6,
       "Gap {gap_ahead}, tyres are fine."},
      {"stale part cut",
       kYellowStep,
       "Souza is 1.2 ahead, tyres are fine.",
       drivers,
       "Tyres are fine.",
       {"stale fight part cut"},
       "green",
       "brain",
       6,
       "{driver_ahead} is {gap_ahead} ahead, tyres are fine."},
      {"only a name left",
       kYellowStep,
       "Souza is 1.2 ahead. Souza.",
       drivers,
       std::nullopt,
       {"dropped: fight call too old"},
       "green",
       "brain",
       6,
       "{driver_ahead} is {gap_ahead} ahead. {driver_ahead}."},
      {"no gap placeholder, however old",
       kYellowStep,
       filled,
       drivers,
       filled,
       {},
       "green",
       "brain",
       600},
  });
}

// Sentences that were true when written can be overtaken by the car's place on the track or by the
// order, and are checked against the facts of now.
TEST(final_check_yellow_restart, corners_and_rival_sides) {
  // With Turn 1 as the next passing spot, Turn 8 counts as already behind, so an attack into it
  // can no longer be followed.
  const Facts spots{{"passing_spots", "Turn 1\nTurn 8"}, {"next_spot", "Turn 1"}};
  // By these gaps Souza is ahead of the driver, so "Souza is behind" is the wrong side.
  const Facts order{{"class_place", "5"}, {"field_gaps", "Ana Souza\t1.2\tx\t3\nLi\t1\tx\t9"}};
  Facts worst = testing::corner_facts_fixture();
  // {corner_loss} belongs to this corner. Said of turn 8, it would put one corner's loss on
  // another, so the sentence goes before the number is ever filled in.
  worst["worst_corner"] = "Harbour Hairpin";
  // The middle sentence can go alone: "Good." and "Push." stay on both sides of it. The last two
  // rows have no corner facts at all, and then even a loss without a number is a claim nothing
  // backs.
  run_cases({
      {"a passing spot behind",
       kYellowStep,
       "Attack into Turn 8. Push.",
       spots,
       "Push.",
       {"stale corner call cut"}},
      {"only the spot behind",
       kYellowStep,
       "Attack into Turn 8.",
       spots,
       std::nullopt,
       {"dropped: the corner it names is already behind"}},
      {"rival on the wrong side",
       kYellowStep,
       "Souza is behind, push on.",
       order,
       "Push on.",
       {"a rival on the wrong side cut"}},
      {"only the rival",
       kYellowStep,
       "Souza is behind.",
       order,
       std::nullopt,
       {"dropped: a rival on the wrong side by the order now"}},
      {"worst corner's time on another corner",
       kYellowStep,
       "Good. You lose {corner_loss} at turn 8. Push.",
       worst,
       "Good. Push.",
       {"corner's number cut: it is another corner's or the opposite of the finding"}},
      {"only that",
       kYellowStep,
       "You lose {corner_loss} at turn 8.",
       worst,
       std::nullopt,
       {"dropped: a corner's number that is another corner's"}},
      {"no corner measured",
       kYellowStep,
       "You lose time in turn 5.",
       {},
       std::nullopt,
       {"dropped: a corner claim where no corner is measured"}},
      {"no corner measured: cut",
       kYellowStep,
       "You lose time in turn 5. Push.",
       {},
       "Push.",
       {"corner claim where no corner is measured cut"}},
  });
}

// Makes the signature from the same facts as the repair rows use, so the damage compares as
// unchanged and the box call for it counts as already made.
void said_stay_out(GuardState& state) {
  state.stay_out_damage = guard_damage_signature({{"box_for_repair_only", "yes"}});
}
// A visit to the pits holds a stay-out for 90 s. At 89 s a box call contradicts it and is cut, and
// at 90 s the hold is over.
void pit_visit_89_s_ago(GuardState& state) { state.pit_lane_at = kNow - 89; }
void pit_visit_90_s_ago(GuardState& state) { state.pit_lane_at = kNow - 90; }
// A call made 30 s ago, well inside its life, so a row can lose the hold through its facts and not
// through age.
void held_stay_out(GuardState& state) {
  state.pit_call_held = PitCallHeld{kNow - 30, kCallStayOut, "", "-"};
}
void held_box(GuardState& state) {
  state.pit_call_held = PitCallHeld{kNow - 30, kCallBox, "", "-"};
}
// Gives the driver's last half minute one piece of advice, in the same words the repeat rows use.
void heard_brake_later(GuardState& state) {
  state.said.push_back({kNow - 30, "Brake later into turn one."});
}
// The second text is the finding the tip was counted for. It equals the corner_fixes fact of the
// rows, so the count of 2 still applies to them.
void tip_said_twice(GuardState& state) {
  state.corner_tips.push_back({"Harbour Hairpin", "Harbour Hairpin\t1\tbrake_later,exit", 0, 2});
}

// The step's rules come one after another, so each row's facts and setup must pass the others to
// reach its own. Answers are let through the held-call and repeat rules, since the driver asked.
TEST(final_check_pit_calls, box_reasons_held_calls_repeats_and_tips) {
  // The rule that a box call needs a reason bites with this fact present. The rows on held calls
  // leave it out, so their bare "Box this lap." gets as far as the hold.
  const Facts race{{"session_kind", "race"}};
  const Facts repair{{"box_for_repair_only", "yes"}};
  const Facts hairpin{{"corner_fixes", "Harbour Hairpin\t1\tbrake_later,exit"},
                      {"corners", "Harbour Hairpin (T1)"}};
  const std::string brake = "Brake later into turn one.";
  // Two pairs show finer points. A held box call stops "Stay out." but not once the caution
  // differs from the one it was made under. For "Brake later into turn one, push." an urgent line
  // loses just the repeated clause and says "Push.", while one that is not urgent is dropped
  // whole, because the stub alone is not worth a call.
  run_cases({
      {"box call without a reason",
       kPitCalls,
       "Box this lap. Tyres are fine.",
       race,
       "Tyres are fine.",
       {"box call with no reason cut"}},
      {"only the box call",
       kPitCalls,
       "Box this lap.",
       race,
       std::nullopt,
       {"dropped: box call with no reason to box"}},
      {"an answer while he stays out",
       kPitCalls,
       "Box this lap.",
       Facts{{"session_kind", "race"}, {"repair_stay_out", "yes"}},
       "Box this lap.",
       {},
       "green",
       "answer"},
      {"box call for this damage made",
       kPitCalls,
       "Box this lap for repairs. Push.",
       repair,
       "Push.",
       {"box call already made cut"},
       "green",
       "brain",
       0,
       {},
       said_stay_out},
      {"only that call",
       kPitCalls,
       "Box this lap for repairs.",
       repair,
       std::nullopt,
       {"dropped: the box call for this damage was already made"},
       "green",
       "brain",
       0,
       {},
       said_stay_out},
      {"an answer may call it again",
       kPitCalls,
       "Box this lap for repairs.",
       repair,
       "Box this lap for repairs.",
       {},
       "green",
       "answer",
       0,
       {},
       said_stay_out},
      {"89 s out of the pits",
       kPitCalls,
       "Box this lap. Push.",
       {},
       "Push.",
       {"pit call contradicting the last one cut"},
       "green",
       "brain",
       0,
       {},
       pit_visit_89_s_ago},
      {"90 s out of the pits",
       kPitCalls,
       "Box this lap. Push.",
       {},
       "Box this lap. Push.",
       {},
       "green",
       "brain",
       0,
       {},
       pit_visit_90_s_ago},
      {"a flat breaks the stay-out",
       kPitCalls,
       "Box this lap. Push.",
       {{"tyre_flat", "fl"}},
       "Box this lap. Push.",
       {},
       "green",
       "brain",
       0,
       {},
       pit_visit_89_s_ago},
      {"an answer holds nothing",
       kPitCalls,
       "Box this lap. Push.",
       {},
       "Box this lap. Push.",
       {},
       "green",
       "answer",
       0,
       {},
       pit_visit_89_s_ago},
      {"stay-out held",
       kPitCalls,
       "Box now!",
       {},
       std::nullopt,
       {"dropped: contradicts the pit call just made"},
       "green",
       "brain",
       0,
       {},
       held_stay_out},
      {"box held",
       kPitCalls,
       "Stay out. Push.",
       {},
       "Push.",
       {"pit call contradicting the last one cut"},
       "green",
       "brain",
       0,
       {},
       held_box},
      {"box held under another caution",
       kPitCalls,
       "Stay out. Push.",
       {{"caution", "sc"}},
       "Stay out. Push.",
       {},
       "green",
       "brain",
       0,
       {},
       held_box},
      {"same advice just given",
       kPitCalls,
       brake,
       {},
       std::nullopt,
       {"dropped: same advice just given"},
       "green",
       "brain",
       0,
       {},
       heard_brake_later},
      {"repeated advice cut",
       kPitCalls,
       brake + " Fuel is fine for the end.",
       {},
       "Fuel is fine for the end.",
       {"repeated advice cut"},
       "green",
       "brain",
       0,
       {},
       heard_brake_later},
      {"a penalty owed may repeat",
       kPitCalls,
       brake,
       {},
       brake,
       {},
       "green",
       "brain",
       0,
       {},
       heard_brake_later,
       "rule: penalty_owed"},
      {"an answer may repeat",
       kPitCalls,
       brake,
       {},
       brake,
       {},
       "green",
       "answer",
       0,
       {},
       heard_brake_later},
      {"urgent: only the repeated clause goes",
       kPitCalls,
       "Brake later into turn one, push.",
       {},
       "Push.",
       {"repeated advice cut"},
       "green",
       "brain",
       0,
       {},
       heard_brake_later,
       {},
       true},
      {"not urgent: the stub goes too",
       kPitCalls,
       "Brake later into turn one, push.",
       {},
       std::nullopt,
       {"dropped: same advice just given"},
       "green",
       "brain",
       0,
       {},
       heard_brake_later},
      {"corner tip said enough",
       kPitCalls,
       "Brake later into turn 1.",
       hairpin,
       std::nullopt,
       {"dropped: corner tip said enough"},
       "green",
       "brain",
       0,
       {},
       tip_said_twice},
      {"corner tip cut",
       kPitCalls,
       "Brake later into turn 1. Push.",
       hairpin,
       "Push.",
       {"corner tip said enough cut"},
       "green",
       "brain",
       0,
       {},
       tip_said_twice},
  });
}

// The same tip for a corner may be given twice by brain lines. The count belongs to the corner
// together with its finding, so a new finding starts it again.
TEST(final_check_pit_calls, corner_tips_are_counted_and_restart_with_a_new_finding) {
  GuardState state = guard_state_new(false);
  Facts facts{{"corner_fixes", "Harbour Hairpin\t1\tbrake_later,exit"},
              {"corners", "Harbour Hairpin (T1)"}};
  // Builds a new line and run each time but keeps the outer state and facts by reference. What one
  // call counts, and what the test changes in the facts, is therefore seen by the next.
  const auto say = [&](std::string_view kind = "brain") {
    QueuedLine line;
    line.text = "Brake later into turn 1.";
    line.kind = kind;
    line.made_at = kNow;
    const DerivedFacts derived{facts};
    FinalCheckRun run{.state = state,
                      .now_s = kNow,
                      .line = line,
                      .flag = "green",
                      .facts = facts,
                      .derived = derived,
                      .book = phrase_book_for(false),
                      .text = line.text};
    return final_check_pit_calls(run);
  };
  // Gives 0 unless there is exactly one entry, so a second entry for the same corner would also
  // fail the checks below.
  const auto count = [&] {
    return state.corner_tips.size() == 1 ? state.corner_tips.front().count : 0;
  };
  // The sequence is brain, answer, brain, brain: the count goes 1, 1, 2, and the fourth call is
  // refused.
  ASSERT_TRUE(say());
  ASSERT_EQ(state.corner_tips.size(), 1u);
  EXPECT_EQ(state.corner_tips.front(),
            (CornerTipCount{"Harbour Hairpin", "Harbour Hairpin\t1\tbrake_later,exit", 0, 1}));
  ASSERT_TRUE(say("answer"));  // answers are not counted
  EXPECT_EQ(count(), 1u);
  ASSERT_TRUE(say());
  EXPECT_EQ(count(), 2u);
  EXPECT_FALSE(say());  // said enough
  // The finding loses "exit", which makes it a different one. The old entry is replaced, not
  // joined by a second, and the count is back at 1.
  facts["corner_fixes"] = "Harbour Hairpin\t1\tbrake_later";
  ASSERT_TRUE(say());
  EXPECT_EQ(state.corner_tips.front(),
            (CornerTipCount{"Harbour Hairpin", "Harbour Hairpin\t1\tbrake_later", 0, 1}));
}

// Asks directly which call is in force. With nothing remembered there is none; a recent pit visit
// holds a stay-out; otherwise the last call holds while its caution and the car's damage stay as
// they were.
TEST(final_check_held_pit_call, out_of_the_pits_then_the_last_call) {
  GuardState state = guard_state_new(false);
  EXPECT_EQ(final_check_held_pit_call(state, kNow, {}, false), PitCallMode::none);
  // The visit is at 970, so damage at 980 is new and ends the hold, while damage at 960 was
  // already there when the car was in the pits.
  state.pit_lane_at = kNow - 30;
  EXPECT_EQ(final_check_held_pit_call(state, kNow, {}, false), PitCallMode::stay_out);
  // Damage after the pit visit breaks the stay-out; damage before it does not.
  EXPECT_EQ(final_check_held_pit_call(state, kNow, {{"damage_t", "980"}}, false),
            PitCallMode::none);
  EXPECT_EQ(final_check_held_pit_call(state, kNow, {{"damage_t", "960"}}, false),
            PitCallMode::stay_out);
  EXPECT_EQ(final_check_held_pit_call(state, kNow, {}, true), PitCallMode::none);
  {
    // Each switch covers one way out of the hold: the last argument being true, and a flat tyre.
    // With both off, neither ends the stay-out. The inner block ends their effect, and the flat
    // breaks the hold again further down.
    const InstalledSwitches off{{"s3.driver_stays", false}, {"s3.flat_breaks_hold", false}};
    EXPECT_EQ(final_check_held_pit_call(state, kNow, {}, true), PitCallMode::stay_out);
    EXPECT_EQ(final_check_held_pit_call(state, kNow, {{"tyre_flat", "fl"}}, false),
              PitCallMode::stay_out);
  }
  // Cleared so that the visit no longer answers and the remembered call decides alone.
  state.pit_lane_at.reset();
  // Made at 970 under "sc". It holds just while the caution is still "sc", so asking without that
  // fact gives none.
  state.pit_call_held = PitCallHeld{kNow - 30, kCallBox, "sc", "-"};
  EXPECT_EQ(final_check_held_pit_call(state, kNow, {{"caution", "sc"}}, false), PitCallMode::box);
  EXPECT_EQ(final_check_held_pit_call(state, kNow, {}, false), PitCallMode::none);
  EXPECT_EQ(final_check_held_pit_call(state, kNow, {{"caution", "sc"}, {"damage_t", "960"}}, false),
            PitCallMode::box);  // the call came after the damage
  EXPECT_EQ(final_check_held_pit_call(state, kNow, {{"caution", "sc"}, {"damage_t", "980"}}, false),
            PitCallMode::none);
  EXPECT_EQ(final_check_held_pit_call(state, kNow, {{"caution", "sc"}, {"tyre_flat", "fl"}}, false),
            PitCallMode::none);
  // At 1060 the call is 90 s old and has run out, although nothing else has changed.
  EXPECT_EQ(final_check_held_pit_call(state, kNow + 60, {{"caution", "sc"}}, false),
            PitCallMode::none);
}

}  // namespace
}  // namespace wendivalo::engine
