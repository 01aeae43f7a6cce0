/*
 * Checks the table from advice_line_rules() as a whole: the order of its rules, and what that
 * order does to a line that several rules would change. run_line_rules sends one line through the
 * full table at time 7 with a new guard state and hands back the text and the log, so a test can
 * tell from the logged reason which rule acted.
 */
#include "engine/guard/advice/advice_clause_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/guard/advice/tests/rule_outcome.h"

namespace wendivalo::engine {
namespace {

TEST(advice_line_rules, run_in_the_line_rules_order) {
  const std::vector<std::string_view> order{
      "out_lap_on_another_lap",   "box_call_on_last_lap",
      "place_meaning_nothing",    "corner_fix_not_the_finding",
      "tc_against_finding",       "abs_direction",
      "rival_wrong_side",         "defend_against_traffic",
      "box_in_practice",          "bias_number_way",
      "brake_later_wet",          "tc_change_in_fight",
      "corner_tip_without_fix",   "rival_stop_not_backed",
      "throttle_tip_without_fix", "corner_tip_in_fight"};
  std::vector<std::string_view> names;
  for (const AdviceRule& rule : advice_line_rules()) {
    // Names outside `order` are skipped, so other rules may stand between these without failing
    // the test. A listed rule that is missing, moved or repeated does fail it.
    if (std::find(order.begin(), order.end(), rule.name) != order.end()) names.push_back(rule.name);
  }
  EXPECT_EQ(names, order);
}

RuleOutcome run_line_rules(const Facts& facts, std::string line) {
  GuardState state = guard_state_new(false);
  const AdviceRuleInput input{
      .facts = facts, .state = state, .now_s = 7, .book = phrase_book_for(false)};
  AdviceRuleRun run{input};
  AdviceRunResult result = advice_run_rules(advice_line_rules(), run, state.log, std::move(line));
  // `state` ends with this function, so its log is copied into the outcome.
  return {std::move(result.text), state.log};
}

TEST(advice_line_rules, the_first_rule_that_condemns_a_sentence_takes_it) {
  // Both the last-lap rule and the practice rule would take the box call.
  const RuleOutcome box =
      run_line_rules({{"leader_flag", ""}, {"session_kind", "practice"}}, "Box this lap.");
  EXPECT_FALSE(box.text);
  // box_call_on_last_lap stands before box_in_practice in the order above, so its reason is the
  // single one logged.
  const std::vector<GuardLogEntry> box_log{
      {"Box this lap.", "dropped: a box call on the last lap", 7}};
  EXPECT_EQ(box.log, box_log);

  // A corner loss in a fight, without its fix, goes for want of the fix.
  const RuleOutcome loss = run_line_rules({{"gap_ahead", "0.8"}}, "You lose {corner_loss} there.");
  EXPECT_FALSE(loss.text);
  const std::vector<GuardLogEntry> loss_log{
      {"You lose {corner_loss} there.", "dropped: corner tip without the fix", 7}};
  EXPECT_EQ(loss.log, loss_log);
}

TEST(advice_line_rules, a_cut_line_goes_on_and_a_later_drop_ends_it) {
  const RuleOutcome out =
      run_line_rules({{"leader_flag", ""}, {"gap_ahead", "0.8"}}, "Box this lap. TC down one.");
  EXPECT_FALSE(out.text);
  // An entry holds the line as it stood before its rule acted. The second therefore shows the text
  // left by the first cut, and as its one remaining sentence is condemned, the whole line is
  // dropped.
  const std::vector<GuardLogEntry> want{
      {"Box this lap. TC down one.", "box call cut: the last lap", 7},
      {"TC down one.", "dropped: a TC change in a fight", 7}};
  EXPECT_EQ(out.log, want);
}

}  // namespace
}  // namespace wendivalo::engine
