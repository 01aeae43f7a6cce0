/*
 * Checks guard rules that depend on the session, the result so far and what was already said, by
 * comparing the returned text and the log for lines of advice. A table row goes through run_rows
 * to expect_outcome, which calls run for one rule and derives the expected log entry from the
 * rule's own reasons. Rows choose between an English and a Portuguese guard state, and the
 * language of the input follows from that state. Tests that need a special state or switch build
 * it themselves and call expect_outcome directly. The last two tests use the full line-rule table,
 * first for its order and then for how a drop or a chain of cuts runs through it.
 */
#include "engine/guard/advice/race_situation_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/features/tests/installed_switches.h"
#include "engine/guard/advice/advice_clause_rules.h"
#include "engine/guard/advice/tests/rule_outcome.h"

namespace wendivalo::engine {
namespace {

const AdviceRule& kPass = kPassNotInCallsRule;
const AdviceRule& kLastLap = kLastLapRepeatRule;
const AdviceRule& kPraise = kPraiseBelowStartRule;
const AdviceRule& kPlace = kPlaceChangeOutsideRaceRule;
const AdviceRule& kFight = kFightOutsideRaceRule;
const AdviceRule& kGap = kGapOutsideRaceRule;
const AdviceRule& kRaceMath = kRaceMathOtherCarRule;
const AdviceRule& kExplanation = kUnbackedExplanationRule;
const AdviceRule& kTrackLimits = kTrackLimitsOneMoreRule;

// The time at which the lines are checked. It matters most for the pass calls, whose age is
// measured against it: a call at 80 is 30 seconds old.
constexpr double kSituationNow = 110;

// Runs a single rule on a single line. The language is taken from the state, so the phrase book,
// the flag and the state can't contradict each other. The phase isn't set, so these cases have to
// work on facts and state alone.
RuleOutcome run(const AdviceRule& rule, const GuardState& state, const Facts& facts,
                std::string_view line) {
  const AdviceRuleInput input{.facts = facts,
                              .state = state,
                              .now_s = kSituationNow,
                              .book = phrase_book_for(state.portuguese),
                              .portuguese = state.portuguese,
                              .kind = "brain"};
  AdviceRuleRun rule_run{input};
  RuleOutcome out;
  // The entries go to the outcome's own log and not to the one in the state, which is const here
  // and can serve many rows.
  out.text = advice_run_rule(rule, rule_run, out.log, std::string(line));
  return out;
}

// Unchanged when `want` is the line: nothing logged; else one entry with the
// line as handed in and the cut reason, or the drop reason when `want` is
// nothing.
void expect_outcome(const AdviceRule& rule, const GuardState& state, const Facts& facts,
                    std::string_view line, std::optional<std::string_view> want) {
  const RuleOutcome out = run(rule, state, facts, line);
  EXPECT_EQ(out.text, want);
  // For "Attack now!" in qualifying, `want` is empty, so the expected log is that line with the
  // fight rule's drop reason at time 110. The reason comes from the rule, so this checks which of
  // the two reasons is used, not how it is worded.
  std::vector<GuardLogEntry> log;
  if (!want)
    log.push_back({std::string(line), std::string(rule.drop_reason), kSituationNow});
  else if (*want != line)
    log.push_back({std::string(line), std::string(rule.cut_reason), kSituationNow});
  EXPECT_EQ(out.log, log);
}

// Filled by position, with no defaults, so a row gives all five values. `portuguese` doesn't reach
// the rule directly: it selects which of the two states handed to run_rows the row uses.
struct SituationRow {
  const AdviceRule& rule;
  bool portuguese;
  Facts facts;
  std::string_view line;
  std::optional<std::string_view> want;
};

// All rows of a language share one state, so anything set in it beforehand, such as
// `last_lap_said`, holds for the whole table. Cases that need different states have to be run
// apart from it.
void run_rows(std::span<const SituationRow> rows, const GuardState& english,
              const GuardState& portuguese) {
  for (const SituationRow& row : rows) {
    SCOPED_TRACE(std::string(row.rule.name) + " | " + std::string(row.line));
    expect_outcome(row.rule, row.portuguese ? portuguese : english, row.facts, row.line, row.want);
  }
}

// Spells out the reasons as literals, since expect_outcome reads them from the rule and wouldn't
// notice a new wording.
TEST(race_situation_rules, log_their_own_reasons_in_their_own_mode) {
  struct Texts {
    const AdviceRule& rule;
    AdviceRuleMode mode;
    std::string_view drop;
    std::string_view cut;
  };
  using enum AdviceRuleMode;
  // The mode decides how much goes. A sentence rule takes "Gap closing, keep pushing." as a whole
  // and so drops the line, while a clause rule cuts "TC holds the rear, keep pushing." down to
  // "Keep pushing."
  const Texts rows[] = {
      {kPass, sentence, "dropped: passed a car the pass calls don't name",
       "pass cut: another car was passed"},
      {kLastLap, sentence, "dropped: last lap already said", "last-lap call cut: already said"},
      {kPraise, clause, "dropped: praise for a finish below the start",
       "praise cut: a finish below the start"},
      {kPlace, sentence, "dropped: places won or lost outside a race",
       "place change cut: not a race"},
      {kFight, sentence, "dropped: attack or defend outside a race", "fight cut: not a race"},
      {kGap, sentence, "dropped: a gap on track outside a race", "gap cut: not a race"},
      {kRaceMath, sentence, "dropped: a race-math number with another car",
       "race math cut: another car"},
      {kExplanation, clause, "dropped: an aid's mechanism or a cause no fact backs",
       "explanation cut: no fact behind it"},
      {kTrackLimits, clause, "dropped: \"one more\" with more warnings left",
       "track limits cut: more than one left"},
  };
  for (const Texts& row : rows) {
    SCOPED_TRACE(row.rule.name);
    EXPECT_EQ(row.rule.mode, row.mode);
    EXPECT_EQ(row.rule.drop_reason, row.drop);
    EXPECT_EQ(row.rule.cut_reason, row.cut);
  }
}

TEST(race_situation_rules, outside_a_race_whole_sentences_go) {
  // Practice and qualifying both count as outside a race. A missing session kind doesn't: the gap
  // line stays whole when there are no facts at all.
  const Facts practice{{"session_kind", "practice"}};
  const Facts qualifying{{"session_kind", "qualifying"}};
  const Facts race{{"session_kind", "race"}};
  // Not equal to "race" because of the trailing space, so the gap rule treats it as another
  // session and drops the line.
  const Facts spaced{{"session_kind", "race "}};  // spaces count
  // Most lines pair an offending sentence with a harmless one, to show that the cut stops at the
  // sentence end. Where the offending sentence stands alone, nothing is left and the line is
  // dropped. The race rows repeat such lines unchanged, which ties the cut to the session and not
  // to the words.
  const SituationRow rows[] = {
      {kGap, false, practice, "Box this lap. Gap is {gap_ahead}.", "Box this lap."},
      {kGap, false, race, "Box this lap. Gap is {gap_ahead}.", "Box this lap. Gap is {gap_ahead}."},
      {kGap, false, {}, "Box this lap. Gap is {gap_ahead}.", "Box this lap. Gap is {gap_ahead}."},
      {kGap, false, spaced, "Gap is {gap_ahead}.", std::nullopt},
      {kGap, false, practice, "Gap closing, keep pushing.", std::nullopt},  // the whole sentence
      {kGap, true, practice, "Tá chegando nele. Foco.", "Foco."},
      {kGap, false, practice, "Gap is {GAP_AHEAD}.",
       "Gap is {GAP_AHEAD}."},  // placeholders by case
      {kFight, false, qualifying, "Attack now!", std::nullopt},
      {kFight, false, practice, "Recover the tyres. Push on.", "Push on."},  // "cover"
      {kFight, true, practice, "Fecha a porta! Boa volta.", "Boa volta."},
      {kFight, false, race, "Attack now!", "Attack now!"},
      {kPlace, false, practice, "Up to P3. Keep it up.", "Keep it up."},
      {kPlace, false, practice, "Gained one, then lost it.", "Gained one, then lost it."},
      {kPlace, true, qualifying, "Perdemos uma posição!", std::nullopt},
      {kPlace, false, race, "Up to P3.", "Up to P3."},
  };
  run_rows(rows, guard_state_new(false), guard_state_new(true));
}

// The place-change rule depends on two switches besides the session. The lines are Portuguese, and
// the session is practice throughout, so only the switches differ between rows with the same line.
TEST(race_situation_rules, place_change_reads_the_pass_switches) {
  const Facts practice{{"session_kind", "practice"}};
  const GuardState pt = guard_state_new(true);
  struct SwitchRow {
    bool no_pass_rule;
    bool pass_object;
    std::string_view line;
    std::optional<std::string_view> want;
  };
  // Read in pairs. "Sem ultrapassagem no setor 2." says no overtaking: it stays with
  // `no_pass_rule` on and is dropped with it off. "Passou o carro 7." is cut with `pass_object` on
  // and stays with it off.
  const SwitchRow rows[] = {
      {true, true, "Sem ultrapassagem no setor 2.", "Sem ultrapassagem no setor 2."},
      {false, true, "Sem ultrapassagem no setor 2.", std::nullopt},  // "ultrapass" gained
      {true, true, "Passou o carro 7. Segue.", "Segue."},
      {true, false, "Passou o carro 7. Segue.", "Passou o carro 7. Segue."},
  };
  for (const SwitchRow& row : rows) {
    SCOPED_TRACE(row.line);
    // Built anew for each row and destroyed at the end of the loop body, so the check has to
    // happen inside the loop, while this row's switches are still in place.
    const InstalledSwitches switches{{"nr.no_pass_rule", row.no_pass_rule},
                                     {"s3.pass_object", row.pass_object}};
    expect_outcome(kPlace, pt, practice, row.line, row.want);
  }
}

TEST(race_situation_rules, last_lap_call_goes_once_said) {
  GuardState en = guard_state_new(false);
  GuardState pt = guard_state_new(true);
  // Set before the table runs, because the rule only acts once the call has been made. Both
  // languages need it, as rows of either may be cut.
  en.last_lap_said = pt.last_lap_said = true;
  // The same words can announce the final lap or report a lap time. "Last lap, bring it home." is
  // the call and goes, "Your last lap was {last_lap}." is a report and stays, and in a line with
  // both only the call's sentence is removed.
  const SituationRow rows[] = {
      {kLastLap, false, {}, "Last lap, bring it home.", std::nullopt},
      {kLastLap, false, {}, "Your last lap was {last_lap}.", "Your last lap was {last_lap}."},
      {kLastLap,
       false,
       {},
       "Final lap! Your last lap was {last_lap}.",
       "Your last lap was {last_lap}."},
      {kLastLap,
       true,
       {},
       "Última volta, traz pra casa. Sua última volta foi {last_lap}.",
       "Sua última volta foi {last_lap}."},
  };
  run_rows(rows, en, pt);

  // The counterpart: a new state hasn't had the call yet, so the very line dropped above now
  // passes untouched and unlogged.
  const GuardState fresh = guard_state_new(false);
  expect_outcome(kLastLap, fresh, {}, "Last lap, bring it home.", "Last lap, bring it home.");
}

TEST(race_situation_rules, praise_goes_only_for_a_finish_below_the_start) {
  // Fifth at the finish against third at the start is a finish below the start, the case where
  // praise goes. The plus sign is deliberate input: "+3" must still be read as 3.
  const Facts below{{"class_place", "5"}, {"start_class_place", "+3"}};
  const Facts level{{"class_place", "3"}, {"start_class_place", "3"}};
  // A start of 256 must not lead to a cut. Squeezed into eight bits it would become 0, and fifth
  // against 0 would look like places lost, so this row also guards against a number that wraps
  // round.
  const Facts unread{{"class_place", "5"}, {"start_class_place", "256"}};
  // A lost place isn't enough: the line must also speak of the finish. "Great job, keep pushing."
  // and "Great job, push to the flag." stay with the same facts that cut the praise beside
  // "chequered flag". Only the praise clause goes, so the place or start number next to it is
  // kept.
  const SituationRow rows[] = {
      {kPraise, false, below, "Great race, chequered flag, P{class_place}.",
       "Chequered flag, P{class_place}."},
      {kPraise, false, below, "Great race!", std::nullopt},  // a finish phrase and praise
      {kPraise, false, below, "Well done, from P{start_class_place}.",
       "From P{start_class_place}."},
      {kPraise, false, below, "Great job, push to the flag.", "Great job, push to the flag."},
      {kPraise, false, below, "Great job, keep pushing.", "Great job, keep pushing."},
      {kPraise, false, level, "Great race!", "Great race!"},
      {kPraise, false, unread, "Great race!", "Great race!"},
      {kPraise, true, below, "Boa corrida, terminamos em P{class_place}.",
       "Terminamos em P{class_place}."},
  };
  run_rows(rows, guard_state_new(false), guard_state_new(true));
}

TEST(race_situation_rules, race_math_stays_with_its_rival) {
  // Driver names come as one string split by line breaks. Brandt is the leader, so a leader gap
  // said about him is right, and the same gap said about Jonas is not.
  const Facts facts{{"drivers", "Lee Jonas\nKai Brandt"}, {"leader_driver", "Kai Brandt"}};
  // Surnames are enough to tell the cars apart: "Brandt is {leader_gap} ahead." stays, while the
  // sentence that ties {leader_gap} to Jonas goes as a whole. A {driver_ahead} placeholder beside
  // the leader gap counts as another car too, even with no driver facts to look names up in.
  const SituationRow rows[] = {
      {kRaceMath, false, facts, "The leader is {leader_gap} up the road.",
       "The leader is {leader_gap} up the road."},
      {kRaceMath, false, facts, "Jonas leads, {leader_gap} to him. Keep pushing.", "Keep pushing."},
      {kRaceMath, false, facts, "Brandt is {leader_gap} ahead.", "Brandt is {leader_gap} ahead."},
      {kRaceMath, false, {}, "{driver_ahead}, {leader_gap} to the leader.", std::nullopt},
      {kRaceMath, true, facts, "Faltam {leader_gap} pro líder.", "Faltam {leader_gap} pro líder."},
  };
  run_rows(rows, guard_state_new(false), guard_state_new(true));
}

TEST(race_situation_rules, explanations_need_a_fact) {
  // No row has any facts, so nothing can back an explanation. "It holds the rear" is cut only if
  // the line names an aid, and TC in an earlier sentence is enough. In "Stuck in traffic, pace is
  // good." both clauses go, which leaves nothing and makes it a drop. The clause that carries
  // {last_lap} stays.
  const SituationRow rows[] = {
      {kExplanation, false, {}, "TC holds the rear, keep pushing.", "Keep pushing."},
      {kExplanation,
       false,
       {},
       "It holds the rear, keep pushing.",
       "It holds the rear, keep pushing."},
      {kExplanation, false, {}, "TC at 5. It holds the rear.", "TC at 5."},  // aid named anywhere
      {kExplanation, false, {}, "Stuck in traffic, pace is good.", std::nullopt},
      {kExplanation,
       false,
       {},
       "The pace is there at {last_lap}",
       "The pace is there at {last_lap}"},
      {kExplanation, true, {}, "O TC segura a traseira, segue assim.", "Segue assim."},
  };
  run_rows(rows, guard_state_new(false), guard_state_new(true));
}

TEST(race_situation_rules, one_more_only_on_the_last_warning) {
  const auto left = [](std::string_view n) { return Facts{{"tl_left", std::string(n)}}; };
  // The comma splits this into two clauses, so a cut leaves "Track limits." With the first part
  // missing, as in the row with two warnings left, the same claim fills the line and is dropped.
  const std::string_view line = "Track limits, one more and it's a penalty.";
  // The claim is cut for "2", "3" and "+3". With "1" it is true and stays. "2.5", "-3" and a
  // missing fact also leave the line whole, so a count that isn't a plain number above one never
  // triggers the cut. "Someone more" stays because "one more" must not match inside a longer word.
  const SituationRow rows[] = {
      {kTrackLimits, false, left("3"), line, "Track limits."},
      {kTrackLimits, false, left("+3"), line, "Track limits."},
      {kTrackLimits, false, left("2"), "One more and it's a penalty.", std::nullopt},
      {kTrackLimits, false, left("1"), line, line},
      {kTrackLimits, false, left("2.5"), line, line},
      {kTrackLimits, false, left("-3"), line, line},
      {kTrackLimits, false, {}, line, line},
      {kTrackLimits, true, left("3"), "Limite de pista, mais um e é punição.", "Limite de pista."},
      // The phrases hold at word bounds, so a clause may end in "mais um".
      {kTrackLimits, true, left("3"), "Cuidado no limite, falta mais um", "Cuidado no limite."},
      {kTrackLimits, false, left("3"), "Someone more careful would lift.",
       "Someone more careful would lift."},
  };
  run_rows(rows, guard_state_new(false), guard_state_new(true));

  // Stays in force until the test ends, so it has to come after the rows that rely on the rule
  // being on. The line and the count of 3 are ones the first row cuts.
  const InstalledSwitches off{{"s1.tl_left_said", false}};
  expect_outcome(kTrackLimits, guard_state_new(false), left("3"), line, line);
}

TEST(race_situation_rules, a_passed_car_must_be_one_the_pass_calls_name) {
  const Facts facts{{"drivers", "Ana Souza\nLuca Rossi"}};
  // Makes a state that remembers one pass call, made at `t_s` on the kSituationNow clock. The
  // call's text matters, since the rule looks there for the name of the passed car.
  const auto with_call = [](bool portuguese, double t_s, std::string text) {
    GuardState state = guard_state_new(portuguese);
    state.recent_gained.push_back({t_s, std::move(text)});
    return state;
  };
  // Holds a state of its own, unlike SituationRow, because here the remembered pass call is what
  // changes from row to row.
  struct StateRow {
    GuardState state;
    std::string_view line;
    std::optional<std::string_view> want;
  };
  // A call naming Rossi contradicts "Passed Souza", and one naming SOUZA backs it, whatever the
  // case of the letters. The window closes at 30 seconds: a call at 80.1 is 29.9 old and still
  // counts, one at 80 doesn't. Without a recent call that names a car there is nothing to
  // contradict, so "Up one place" and an empty list both leave the line alone.
  const StateRow rows[] = {
      {with_call(false, 100, "Passed Rossi into turn 1"), "Passed Souza, nice. Keep going.",
       "Keep going."},
      {with_call(false, 100, "Passed SOUZA into turn 1"), "Passed Souza, nice. Keep going.",
       "Passed Souza, nice. Keep going."},
      {with_call(false, 80.1, "Passed Rossi"), "Passed Souza, nice.", std::nullopt},
      {with_call(false, 80, "Passed Rossi"), "Passed Souza, nice.", "Passed Souza, nice."},  // 30 s
      {with_call(false, 100, "Up one place"), "Passed Souza, nice.", "Passed Souza, nice."},
      {guard_state_new(false), "Passed Souza, nice.", "Passed Souza, nice."},
      {with_call(true, 100, "Você passou o Rossi"), "Passou o Souza! Segue.", "Segue."},
  };
  for (const StateRow& row : rows) {
    SCOPED_TRACE(row.line);
    expect_outcome(kPass, row.state, facts, row.line, row.want);
  }
}

TEST(race_situation_rules, run_in_the_line_rules_order_around_the_other_rules) {
  // Includes rules this file has no rows for, because their place among the others is part of the
  // order being held.
  const std::vector<std::string_view> order{
      "pass_not_in_calls",         "last_lap_repeat",       "praise_below_start",
      "place_change_outside_race", "fight_outside_race",    "gap_outside_race",
      "out_lap_on_another_lap",    "tc_change_in_fight",    "race_math_other_car",
      "unbacked_explanation",      "track_limits_one_more", "corner_tip_without_fix"};
  std::vector<std::string_view> names;
  // Skips rules that aren't in the list, so others may be added between these without failing the
  // test. A listed rule that is moved, removed or entered twice still does.
  for (const AdviceRule& rule : advice_line_rules())
    if (std::find(order.begin(), order.end(), rule.name) != order.end()) names.push_back(rule.name);
  EXPECT_EQ(names, order);
}

TEST(race_situation_rules, in_the_line_rules_the_first_drop_ends_the_review) {
  GuardState state = guard_state_new(false);
  const Facts practice{{"session_kind", "practice"}};
  // One input serves both lines below. The practice session is what puts the place, fight and gap
  // rules in force.
  const AdviceRuleInput input{
      .facts = practice, .state = state, .now_s = kSituationNow, .book = phrase_book_for(false)};
  // Empties the log before each line, so the second check doesn't see entries of the first, and
  // gives each line its own run.
  const auto review = [&](std::string line) {
    state.log.clear();
    AdviceRuleRun run{input};
    return advice_run_rules(advice_line_rules(), run, state.log, std::move(line));
  };

  // The place rule takes the sentence; the fight and gap rules, which would
  // take it too, never see the line.
  const AdviceRunResult dropped = review("Up to P3, attack him, gap closing!");
  EXPECT_FALSE(dropped.text);
  // Stops the test on a null pointer, which the next line would otherwise read through.
  ASSERT_NE(dropped.dropped_by, nullptr);
  EXPECT_EQ(dropped.dropped_by->name, "place_change_outside_race");
  EXPECT_EQ(state.log, (std::vector<GuardLogEntry>{{"Up to P3, attack him, gap closing!",
                                                    "dropped: places won or lost outside a race",
                                                    kSituationNow}}));

  // Each rule cuts the line the one before left, and logs that line.
  const AdviceRunResult cut =
      review("Up to P3. Attack him. Gap closing. TC holds the rear, keep pushing.");
  EXPECT_EQ(cut.text, "Keep pushing.");
  // Four entries, one for each rule that changed the text; the rules that found nothing leave no
  // trace. The first three take a whole sentence each. The explanation rule works by clause, so it
  // removes "TC holds the rear" and keeps "Keep pushing." from the same sentence.
  EXPECT_EQ(
      state.log,
      (std::vector<GuardLogEntry>{
          {"Up to P3. Attack him. Gap closing. TC holds the rear, keep pushing.",
           "place change cut: not a race", kSituationNow},
          {"Attack him. Gap closing. TC holds the rear, keep pushing.", "fight cut: not a race",
           kSituationNow},
          {"Gap closing. TC holds the rear, keep pushing.", "gap cut: not a race", kSituationNow},
          {"TC holds the rear, keep pushing.", "explanation cut: no fact behind it",
           kSituationNow}}));
}

}  // namespace
}  // namespace wendivalo::engine
