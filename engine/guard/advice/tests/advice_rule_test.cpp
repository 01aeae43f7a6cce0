/*
 * Tests the rule runner with small made-up rules, so the results don't hang on the wording of the
 * real ones. The cases cover how rules follow one another, what keeps a rule from running, how
 * lower-cased pieces are stored and shared, what a rewrite hands back and how a rule is found by
 * name. Most of them use a Fixture, build an AdviceRuleRun from its input and compare both the
 * text and the log.
 */
#include "engine/guard/advice/advice_rule.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/unicode.h"
#include "engine/features/tests/installed_switches.h"
#include "engine/guard/text/phrase_match.h"

namespace wendivalo::engine {
namespace {

bool holds_gap(const AdviceRuleRun&, AdviceText piece) {
  return guard_text_contains("{gap_ahead}", piece.text);
}
bool holds_box(const AdviceRuleRun&, AdviceText piece) {
  // Reads the lower-case form, so "BOX this lap!" matches too.
  return guard_text_contains("box", piece.lower);
}
// Condemns whatever it is given, so with this check a line can survive only if its gate, tag or
// switch kept the rule from running.
bool holds_anything(const AdviceRuleRun&, AdviceText) { return true; }
bool gate_on_race(AdviceRuleRun& run) { return fact_is(run.input.facts, "session_kind", "race"); }

constexpr AdviceRule kGapClauses{"gap_clauses", AdviceRuleMode::clause, {},       {}, nullptr,
                                 holds_gap,     "dropped: gap",         "gap cut"};
constexpr AdviceRule kBoxSentences{"box_sentences", AdviceRuleMode::sentence, {},       {}, nullptr,
                                   holds_box,       "dropped: box",           "box cut"};
constexpr AdviceRule kAllInRace{
    "all_in_race",  AdviceRuleMode::sentence, {},       {}, gate_on_race,
    holds_anything, "dropped: all",           "all cut"};
constexpr AdviceRule kAllTagged{
    "all_tagged", AdviceRuleMode::sentence, "tip_in_fight",    {},
    nullptr,      holds_anything,           "dropped: tagged", "tagged cut"};
constexpr AdviceRule kAllSwitched{"all_switched",
                                  AdviceRuleMode::sentence,
                                  {},
                                  "s3.named_side",
                                  nullptr,
                                  holds_anything,
                                  "dropped: switched",
                                  "switched cut"};

struct Fixture {
  Facts facts;
  GuardState state = guard_state_new(false);
  std::vector<std::string> off;
  // Declared last because it refers to the members above, which must exist first. It sees later
  // changes to them, so a test may set `facts` or `off` after building the fixture.
  AdviceRuleInput input{.facts = facts,
                        .state = state,
                        .now_s = 12.5,
                        .book = phrase_book_for(false),
                        .rules_off = &off};
};

TEST(advice_run_rules, each_rule_runs_on_the_text_the_one_before_left) {
  Fixture f;
  AdviceRuleRun run{f.input};
  const AdviceRule rules[] = {kGapClauses, kBoxSentences};
  const AdviceRunResult result = advice_run_rules(
      rules, run, f.state.log, "Gap is {gap_ahead}, and keep pushing. BOX this lap! Tyres good");
  ASSERT_TRUE(result.text);
  // The clause rule takes "Gap is {gap_ahead}" and the rest gets a capital: "Keep pushing." The
  // sentence rule then takes "BOX this lap!" from what is left.
  EXPECT_EQ(*result.text, "Keep pushing. Tyres good.");
  EXPECT_EQ(result.dropped_by, nullptr);
  // The second entry ends in "Tyres good." with a full stop the input lacked, which shows that the
  // box rule received the rebuilt text.
  const std::vector<GuardLogEntry> want{
      {"Gap is {gap_ahead}, and keep pushing. BOX this lap! Tyres good", "gap cut", 12.5},
      {"Keep pushing. BOX this lap! Tyres good.", "box cut", 12.5}};
  EXPECT_EQ(f.state.log, want);
}

TEST(advice_run_rules, the_first_drop_ends_the_run) {
  Fixture f;
  f.facts = {{"session_kind", "race"}};
  AdviceRuleRun run{f.input};
  const AdviceRule rules[] = {kAllInRace, kBoxSentences};
  const AdviceRunResult result = advice_run_rules(rules, run, f.state.log, "Box now.");
  EXPECT_FALSE(result.text);
  ASSERT_NE(result.dropped_by, nullptr);
  EXPECT_EQ(result.dropped_by->name, "all_in_race");
  // "Box now." would match kBoxSentences too, so a single entry proves that the second rule did
  // not run.
  const std::vector<GuardLogEntry> want{{"Box now.", "dropped: all", 12.5}};
  EXPECT_EQ(f.state.log, want);
}

TEST(advice_run_rules, a_closed_gate_tag_or_switch_leaves_the_line_and_logs_nothing) {
  Fixture f;
  f.facts = {{"session_kind", "practice"}};
  f.off = {"tip_in_fight"};
  const InstalledSwitches switches{{"s3.named_side", false}};
  AdviceRuleRun run{f.input};
  // Each rule is held back by a different means: the gate finds practice instead of race, the tag
  // is in the `off` list, and the switch is set to false.
  const AdviceRule rules[] = {kAllInRace, kAllTagged, kAllSwitched};
  const AdviceRunResult result = advice_run_rules(rules, run, f.state.log, "Box now");
  // The line still has no full stop: text that no rule changed comes back as it was given.
  EXPECT_EQ(result.text, "Box now");
  EXPECT_TRUE(f.state.log.empty());
  f.off.clear();
  // With the list emptied the same rule drops the line, so it was the tag that held it back
  // before.
  EXPECT_FALSE(advice_run_rule(kAllTagged, run, f.state.log, "Box now"));
}

TEST(advice_run_rules, each_piece_is_lower_cased_once_per_run) {
  Fixture f;
  AdviceRuleRun run{f.input};
  const AdviceRule rules[] = {kBoxSentences, kBoxSentences, kBoxSentences};
  EXPECT_EQ(advice_run_rules(rules, run, f.state.log, "Ça va. Push on.").text, "Ça va. Push on.");
  // Three rules look at two sentences, six looks in all, yet two stored pieces are enough.
  ASSERT_EQ(run.lowered.count, 2u);
  const std::string_view lower = advice_lowered(run, "Ça va.");
  EXPECT_EQ(lower, "ça va.");
  EXPECT_EQ(run.lowered.count, 2u);
  // Equal addresses show that the stored bytes were found again; equal text alone would also pass
  // for a fresh copy.
  EXPECT_EQ(advice_lowered(run, "Ça va.").data(), lower.data());
}

TEST(advice_lowered, runs_given_one_place_for_their_pieces_share_it) {
  Fixture f;
  AdviceLoweredPieces shared;
  // Set before either run is built, so that both keep their pieces here.
  f.input.lowered = &shared;
  AdviceRuleRun first{f.input};
  const std::string_view lower = advice_lowered(first, "Ça va.");
  EXPECT_EQ(lower, "ça va.");
  AdviceRuleRun second{f.input};
  EXPECT_EQ(advice_run_rule(kBoxSentences, second, f.state.log, "Ça va. BOX now."), "Ça va.");
  // Still the address the first run got, after the second run has added a piece of its own.
  EXPECT_EQ(advice_lowered(second, "Ça va.").data(), lower.data());
  EXPECT_EQ(shared.count, 2u);  // "Ça va." once, and "BOX now."
  // Neither run has put anything in its own store.
  EXPECT_EQ(first.lowered.count + second.lowered.count, 0u);
}

// A rewrite that logs no cut of its own hands the line it changed back to
// the caller, and only then.
std::string shouted(const AdviceRuleRun&, std::string_view line) {
  return base::to_upper(line);
}

TEST(advice_run_rule, an_unlogged_rewrite_hands_back_the_line_it_changed) {
  constexpr AdviceRule kShouted{.name = "shouted", .rewrite = shouted};
  constexpr AdviceRule kShoutedLogged{.name = "shouted", .cut_reason = "shouted", .rewrite = shouted};
  Fixture f;
  AdviceRuleRun run{f.input};
  std::optional<std::string> before;
  EXPECT_EQ(advice_run_rule(kShouted, run, f.state.log, "Push on.", &before), "PUSH ON.");
  EXPECT_EQ(before, "Push on.");
  // Cleared so that the next call can't pass on the value left by the last one.
  before.reset();
  // The line is already in upper case, so the rewrite changes nothing and `before` stays empty.
  EXPECT_EQ(advice_run_rule(kShouted, run, f.state.log, "PUSH ON.", &before), "PUSH ON.");
  EXPECT_FALSE(before);
  EXPECT_EQ(advice_run_rule(kShoutedLogged, run, f.state.log, "Push on.", &before), "PUSH ON.");
  EXPECT_FALSE(before);
  // The one entry comes from kShoutedLogged; the rule without a cut reason logged nothing, even
  // when it changed the line.
  EXPECT_EQ(f.state.log.size(), 1u);
}

TEST(advice_lowered, pieces_past_the_kept_bytes_stay_in_place_and_are_found_again) {
  Fixture f;
  AdviceRuleRun run{f.input};
  std::vector<std::string> pieces;
  // Sixty different pieces of 47 or 48 bytes come to 2870 bytes, enough to run past the store's
  // first space.
  for (int i = 0; i < 60; ++i)
    pieces.push_back("Piece " + std::to_string(i) + " OF a LINE long enough to fill the bytes");
  std::vector<std::string_view> lowered;
  // All the views are taken before any is checked, so a store that moved or overwrote earlier
  // pieces as it grew would be caught below.
  for (const std::string& piece : pieces) lowered.push_back(advice_lowered(run, piece));
  // Makes sure the pieces really did spill over; otherwise the loop below would not test that
  // case.
  EXPECT_FALSE(run.lowered.more.empty());
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    EXPECT_EQ(lowered[i], base::to_lower(pieces[i]));
    EXPECT_EQ(advice_lowered(run, pieces[i]).data(), lowered[i].data()) << pieces[i];
  }
}

TEST(advice_rule_named, finds_a_rule_by_its_name) {
  const AdviceRule rules[] = {kGapClauses, kBoxSentences};
  // The result points into the table that was passed in, so it is valid only as long as that table
  // is.
  EXPECT_EQ(advice_rule_named(rules, "box_sentences"), &rules[1]);
  EXPECT_EQ(advice_rule_named(rules, "nothing"), nullptr);
}

}  // namespace
}  // namespace wendivalo::engine
