/*
 * Exercises small yes-or-no tests that weigh a line, its placeholders and the facts, along with a
 * damage signature, a side check and a topic and severity summary. Placeholders are still unfilled
 * in these texts, so a name in braces counts as saying the value. The later tests link a line to
 * waiting candidates: a decision lists the ids it covers, and those are looked up by id to see
 * what the line ought to mention. Switches are set for part of a test to show a rule on and off.
 */
#include "engine/guard/claims/line_fact_tests.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/features/tests/installed_switches.h"
#include "engine/guard/claims/tests/phrase_books.h"

namespace wendivalo::engine {
namespace {

WaitingCandidate waiting(std::string_view id, std::string_view kind) {
  WaitingCandidate waiting;
  waiting.candidate.id = id;
  waiting.candidate.kind = kind;
  return waiting;
}

// A span does not own its strings, so the tests keep the covered ids in named vectors while the
// decision is in use.
LineDecision covering(std::span<const std::string> covers) {
  LineDecision decision;
  decision.covers = covers;
  return decision;
}

TEST(line_has_finding_detail, a_finding_placeholder_backed_corner_advice_or_slip_words) {
  const Facts none;
  EXPECT_TRUE(line_has_finding_detail("Gap change {gap_change_ahead} a lap", none, {}));
  EXPECT_TRUE(
      line_has_finding_detail("{x} and fuel_target", none, {}));  // the fragment may stand outside
  // The fragment alone is not enough: without a brace in the text it does not count.
  EXPECT_FALSE(line_has_finding_detail("gap_change_ahead is big", none, {}));

  // The slip_kind fact selects which words count, so wheelspin is a finding for spin but not for
  // lock, and without the fact neither kind of word helps.
  const Facts lock{{"slip_kind", "lock"}};
  const Facts spin{{"slip_kind", "spin"}};
  EXPECT_TRUE(line_has_finding_detail("You're LOCKING the fronts", lock, {}));
  EXPECT_FALSE(line_has_finding_detail("wheelspin out of turn 3", lock, {}));
  EXPECT_TRUE(line_has_finding_detail("wheelspin out of turn 3", spin, {}));
  EXPECT_TRUE(line_has_finding_detail("you spin too much", spin, {}));
  EXPECT_FALSE(line_has_finding_detail("you spin", spin, {}));  // no blank after the word
  EXPECT_FALSE(line_has_finding_detail("you're locking up", none, {}));

  using F = FixKind;
  // Advice is backed when its last list is found among the fixes in its second member: exit is in
  // {brake_later, exit}. The other three fail through a missing list, an empty list and a list
  // without exit.
  const CornerAdviceRef backed{"Ascari", std::vector{F::brake_later, F::exit}, 0, {F::exit}};
  const CornerAdviceRef unknown{"Lesmo", std::nullopt, 1, {F::exit}};
  const CornerAdviceRef empty{"Lesmo", std::vector<F>{}, 1, {F::exit}};
  const CornerAdviceRef other{"Lesmo", std::vector{F::brake_later}, 1, {F::exit}};
  EXPECT_TRUE(line_has_finding_detail("Work on the exit", none, std::vector{backed}));
  // Each bad entry is paired with the backed one, showing that a single unbacked advice spoils the
  // line.
  for (const CornerAdviceRef& bad : {unknown, empty, other})
    EXPECT_FALSE(line_has_finding_detail("Work on the exit", none, std::vector{backed, bad}))
        << bad.corner;
}

TEST(text_has_known_kb_placeholder, a_whole_kb_placeholder_the_facts_hold) {
  const Facts facts{{"kb_pit_loss_s", "22"}, {"kb", "1"}};
  EXPECT_TRUE(text_has_known_kb_placeholder("Pit loss {kb_pit_loss_s} seconds", facts));
  EXPECT_FALSE(text_has_known_kb_placeholder("Pit loss {kb_pit_loss_s} seconds", Facts{}));
  EXPECT_FALSE(text_has_known_kb_placeholder("kb_pit_loss_s} seconds", facts));
  EXPECT_FALSE(text_has_known_kb_placeholder("{kb_pit_loss_s seconds", facts));
  // A new opening brace before the closing one breaks the placeholder, even though its name is
  // known.
  EXPECT_FALSE(text_has_known_kb_placeholder("{kb_pit_loss_s {gap}", facts));
  EXPECT_TRUE(text_has_known_kb_placeholder("{gap_ahead} and {kb_pit_loss_s}", facts));
  // The facts hold both names, yet neither counts: the prefix needs its underscore and must be in
  // lower case.
  EXPECT_FALSE(text_has_known_kb_placeholder("{kb} {KB_PIT_LOSS_S}",
                                             Facts{{"kb", "1"}, {"KB_PIT_LOSS_S", "1"}}));
}

TEST(guard_missing_kb_fact, a_whole_kb_placeholder_the_facts_lack) {
  // Not the plain opposite of the test above: a placeholder that is never closed is neither known
  // nor missing.
  const Facts facts{{"kb_pit_loss_s", "22"}, {"kb", "1"}};
  struct Row {
    const char* text;
    bool want;
  };
  const Row rows[] = {
      {"Pit loss {kb_pit_loss_s} seconds", false},
      {"Pit loss {kb_fuel_l} litres", true},
      {"{kb_pit_loss_s} then {kb_fuel_l}", true},  // the first missing one answers
      {"{kb_} seconds", true},                     // three characters are enough
      {"{kb} seconds", false},                     // two are not
      {"{kb_fuel_l seconds", false},               // never closed
      {"{kb_fuel_l {gap_ahead}", false},           // closed only after the next brace
      {"kb_fuel_l} and no brace", false},
      {"Push now", false},
  };
  for (const Row& row : rows)
    EXPECT_EQ(guard_missing_kb_fact(row.text, facts), row.want) << row.text;
  EXPECT_TRUE(guard_missing_kb_fact("Pit loss {kb_pit_loss_s}", Facts{}));
}

TEST(guard_damage_signature, nine_values_in_order_with_a_dash_for_each_missing_fact) {
  EXPECT_EQ(guard_damage_signature(Facts{{"damage_pct", "20"}}), "-|-|-|20|-|-|-|-|-");
  EXPECT_EQ(guard_damage_signature(Facts{}), "-|-|-|-|-|-|-|-|-");
  // f1_part2_pct is present but empty, so its slot is empty and the signature ends in a bar. A
  // dash would mean the fact is absent, and the two cases stay distinct.
  const Facts all{{"damage_t", "1"},    {"dented_panels", "2"},  {"badly_dented", "3"},
                  {"damage_pct", "4"},  {"suspension_pct", "5"}, {"f1_part", "wing"},
                  {"f1_part_pct", "7"}, {"f1_part2", "floor"},   {"f1_part2_pct", ""}};
  EXPECT_EQ(guard_damage_signature(all), "1|2|3|4|5|wing|7|floor|");
}

TEST(guard_side_from_order, cuts_a_rival_on_the_wrong_side_while_the_switch_is_on) {
  // Souza's row ends in 3 against our class_place of 5, so "behind" contradicts the order. The
  // clause is cut and the rest gets a capital.
  const Facts facts{{"class_place", "5"}, {"field_gaps", "Ana Souza\t1.2\tx\t3\nLi\t1\tx\t9"}};
  EXPECT_EQ(guard_side_from_order("Souza is behind, push on.", facts, en), "Push on.");
  // With no field_gaps there is no order to judge by, and the claim stays.
  EXPECT_EQ(guard_side_from_order("Souza is behind.", Facts{{"class_place", "5"}}, en),
            "Souza is behind.");
  InstalledSwitches off{{"s3.side_from_order", false}};
  EXPECT_EQ(guard_side_from_order("Souza is behind, push on.", facts, en),
            "Souza is behind, push on.");
}

TEST(guard_line_topic_severity, adds_the_covered_candidates_and_the_servers_topics) {
  GuardState state = guard_state_new(false);
  // The covered id e1 has to be waiting in the state, or there would be no candidate to add.
  state.waiting_candidates.push_back(waiting("e1", "puncture_rear"));
  const std::vector<std::string> none;
  const std::vector<std::string> covers{"e1"};
  const std::vector<Topic> car{Topic::car};

  const TopicSeverity plain = guard_line_topic_severity(state, covering(none), "Keep it tidy.");
  EXPECT_FALSE(plain.outside);
  LineDecision label = covering(none);
  label.topics = std::span<const Topic>(car);
  // A label severity of 3 comes out as 2, so the given number is not passed straight through.
  label.severity = 3;
  const TopicSeverity labelled = guard_line_topic_severity(state, label, "Keep it tidy.");
  EXPECT_EQ(labelled.topics, car);
  EXPECT_EQ(labelled.severity, 2);
  // Same text as the plain case; covering the puncture candidate is what turns outside on.
  const TopicSeverity covered = guard_line_topic_severity(state, covering(covers), "Keep it tidy.");
  EXPECT_TRUE(covered.outside);
}

TEST(covered_candidate_unsaid, a_covered_candidate_the_line_does_not_say) {
  const std::vector<std::string> covers{"e1"};
  // True means the line covers the candidate but fails to say it. The defaults suit most rows: an
  // ordinary last lap and the one covered id.
  auto unsaid = [&](std::string_view kind, std::string_view text, bool best = false,
                    std::string_view id = "e1") {
    const CoveredCandidateContext context{
        .covers = covers, .text = text, .last_lap_is_best = best, .book = en};
    return covered_candidate_unsaid(context, waiting(id, kind));
  };
  // The best lap stands for the last lap only when they are the same lap; otherwise the line has
  // to give {last_lap}.
  EXPECT_FALSE(unsaid("lap", "Best lap {best_lap}", true));
  EXPECT_TRUE(unsaid("lap", "Best lap {best_lap}", false));
  EXPECT_FALSE(unsaid("lap", "That was {last_lap}"));
  EXPECT_FALSE(unsaid("contact", "Big HIT there"));
  EXPECT_TRUE(unsaid("contact_felt", "Keep going"));
  EXPECT_FALSE(unsaid("position_gained", "P{class_place}"));
  // Words about losing a place are not enough here, whereas P{class_place} satisfied the gained
  // case.
  EXPECT_TRUE(unsaid("position_lost", "You lost a place"));
  EXPECT_FALSE(unsaid("pits_open", "Box this lap"));
  EXPECT_TRUE(unsaid("fcy_last_lap", "Keep going"));
  EXPECT_FALSE(unsaid("some_new_kind", "Keep going"));     // no test for the kind
  EXPECT_FALSE(unsaid("lap", "Keep going", false, "e2"));  // not covered
  {
    // The inner block ends this switch object before the opposite setting is installed below.
    InstalledSwitches kept{{"s1.grid_order_kept", true}};
    EXPECT_TRUE(unsaid("grid_order", "Good start"));
    EXPECT_FALSE(unsaid("grid_order", "Second row"));
  }
  InstalledSwitches off{{"s1.grid_order_kept", false}};
  EXPECT_FALSE(unsaid("grid_order", "Good start"));

  // Both facts must be present and equal; a best lap with no last lap gives false.
  EXPECT_TRUE(facts_last_lap_is_best(Facts{{"best_lap", "1:40.1"}, {"last_lap", "1:40.1"}}));
  EXPECT_FALSE(facts_last_lap_is_best(Facts{{"best_lap", "1:40.1"}, {"last_lap", "1:40.3"}}));
  EXPECT_FALSE(facts_last_lap_is_best(Facts{{"best_lap", "1:40.1"}}));
}

}  // namespace
}  // namespace wendivalo::engine
