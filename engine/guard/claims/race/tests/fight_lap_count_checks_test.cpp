/*
 * Tests how fight calls, best-lap comparisons, places and laps-left counts are held against the
 * facts of the session. Rows build their facts first and the claim context after them, because the
 * context takes its rivals from facts such as driver_ahead and drivers. The outcome is compared as
 * text: "keep", or "cut" with 7 for fights, 9 for best laps and 6 for counts. Only the fight tests
 * install a switch. Places and laps left share one check, which takes the clause and its sentence,
 * and are tested in separate tables.
 */
#include "engine/guard/claims/race/fight_lap_count_checks.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "engine/features/tests/installed_switches.h"
#include "engine/guard/claims/tests/claim_outcome_text.h"
#include "engine/guard/claims/tests/session_facts.h"
#include "engine/guard/text/phrase_match.h"

namespace wendivalo::engine {
namespace {

TEST(check_fight_claim, needs_the_car_in_range_or_in_reach) {
  struct Row {
    std::string_view clause;
    Facts facts;
    std::string_view want;
    bool race = true;
    bool portuguese = false;
  };
  // The limit for attacking lies between 1.5, which is kept, and 1.6, which is cut unless
  // reach_ahead says "reachable". Attacking reads the gap ahead and defending the gap behind, so
  // gap_behind "0.4" does not help "Attack him". A decimal comma is read like a point. Defending
  // named together with a stop is not cut, even at 3.0. For a rival named in the clause the field
  // row decides over gap_ahead: Trask at +3.0 is cut although gap_ahead is 0.5, and at +1.2 is
  // kept although it is 5.0.
  const Row rows[] = {
      {"Attack him", {{"gap_ahead", "1.5"}}, "keep"},
      {"Attack him", {{"gap_ahead", "1.6"}}, "cut 7"},
      {"Attack him", {{"gap_ahead", "1.6"}, {"reach_ahead", "reachable"}}, "keep"},
      {"Attack him", {{"gap_ahead", "1.6"}, {"reach_ahead", "out_of_reach"}}, "cut 7"},
      {"Attack him", {{"gap_behind", "0.4"}}, "cut 7"},  // the car ahead counts
      {"Attack him", {{"gap_ahead", "1.6"}}, "keep", false},
      {"defend", {{"gap_behind", "3.0"}}, "cut 7"},
      {"defend", {{"gap_behind", "1,0"}}, "keep"},
      {"box this lap and defend", {{"gap_behind", "3.0"}}, "keep"},
      {"Box, box and defend", {{"gap_behind", "3.0"}}, "keep"},
      {"pensa em parar e defende", {{"gap_behind", "3.0"}}, "keep", true, true},
      {"defende", {{"gap_behind", "3.0"}}, "cut 7", true, true},
      {"keep it clean", {}, "keep"},
      // A car neither ahead nor behind is read from the field.
      {"attack trask", {{"gap_ahead", "0.5"}, {"field_gaps", "Ivo Trask\t+3.0\tx\t5"}}, "cut 7"},
      {"attack trask", {{"gap_ahead", "5.0"}, {"field_gaps", "Ivo Trask\t+1.2\tx\t5"}}, "keep"},
  };
  InstalledSwitches on{{"pe.fight_range", true}};
  for (const Row& row : rows) {
    Facts facts = session(row.facts, row.race);
    // Makes Trask a known driver without placing him directly ahead or behind, which the two rows
    // naming him depend on.
    facts.emplace("drivers", "Ivo Trask");
    const ClaimContext context = claim_context_new(facts, row.portuguese);
    const std::string lower = lowercase_same_length(row.clause);
    EXPECT_EQ(claim_outcome_text(check_fight_claim(row.clause, lower, context)), row.want)
        << row.clause;
  }
}

TEST(check_fight_claim, keeps_everything_while_switched_off) {
  InstalledSwitches off{{"pe.fight_range", false}};
  // A gap of 9.0 is far outside the range that the table above accepts, so the call is kept only
  // because the switch is off.
  const Facts facts{{"gap_ahead", "9.0"}, {"session_kind", "race"}};
  const ClaimContext context = claim_context_new(facts, false);
  EXPECT_EQ(claim_outcome_text(check_fight_claim("Attack him", "attack him", context)), "keep");
}

TEST(check_best_lap_claim, matches_the_best_laps_in_sign_and_size) {
  struct Row {
    std::string_view clause;
    // Accepted as a clock time or as plain seconds, with a point or a comma: "1:29.700",
    // "1:29,700" and "89.7" all mean 0.3 quicker than ours.
    std::string_view ahead_best;  // ours is 1:30.000
    std::string_view want;
    bool remembered = true;  // the car ahead was named before
    bool portuguese = false;
  };
  // Whose lap is named and the word quicker or slower together give the claim a sign, so "your
  // best is 0.3 slower" agrees with a rival 0.3 quicker. Against 1:29.450 the true difference is
  // 0.55: a said 0.4 is 0.15 off and kept, a said 0.3 is 0.25 off and cut. Against 1:27.000 it is
  // 3.0, which allows 0.3: 2.75 is 0.25 off and kept, 2.65 is 0.35 off and cut. A clause with no
  // known rival, no decimal number, both directions or an unreadable lap time cannot be judged and
  // stays.
  const Row rows[] = {
      {"His best is 0.3 quicker", "1:29.700", "keep"},
      {"Your best is 0.3 quicker", "1:29.700", "cut 9"},
      {"his best is 0.3 slower", "1:29.700", "cut 9"},
      {"your best is 0.3 slower", "1:29.700", "keep"},
      {"His best is 0.3 quicker", "1:29.450", "cut 9"},  // 0.25 off
      {"His best is 0.4 quicker", "1:29.450", "keep"},   // 0.15 off
      {"His best is 0.3s quicker", "89.7", "keep"},
      {"he's quicker than your best", "1:29.000", "keep"},  // no decimal number
      {"His best is 0.3 quicker", "1:29.000", "keep", false},
      {"Orwen's best is 0.3 quicker", "1:29.700", "keep", false},
      {"Orwen's best is 0.9 quicker", "1:29.700", "cut 9", false},
      {"His best is 0.3 quicker and slower", "1:29.000", "keep"},  // both directions
      {"His best is 0.3 quicker", "fast", "keep"},
      // Beyond 2 s the tolerance is a tenth of the true difference.
      {"His best is 2.75 quicker", "1:27.000", "keep"},
      {"His best is 2.65 quicker", "1:27.000", "cut 9"},
      // Equal best laps: a true zero counts as ours being quicker.
      {"your best is 0.1 quicker", "1:30.000", "keep"},
      {"his best is 0.1 quicker", "1:30.000", "cut 9"},
      {"your best is 0.0 quicker", "1:30.000", "keep"},
      {"his best is 0.0 quicker", "1:30.000", "cut 9"},  // a said -0 against a true +0
      {"o melhor dele é 0,3s mais rápido", "1:29,700", "keep", true, true},
      {"o seu melhor é 0,3 mais rápido", "1:29,700", "cut 9", true, true},
  };
  for (const Row& row : rows) {
    // Not a race: the comparison is checked in every session.
    const Facts facts{{"driver_ahead", "Nils Orwen"},
                      {"best_lap", "1:30.000"},
                      {"best_lap_ahead", std::string(row.ahead_best)}};
    const ClaimContext context = claim_context_new(facts, row.portuguese);
    // The facts name a single driver, so he is the first rival in the list. The pointer reaches
    // into `context`, which must outlive the check; null stands for no car named before.
    const ClaimRival* remembered = row.remembered ? &context.rival_list.at(0) : nullptr;
    const std::string lower = lowercase_same_length(row.clause);
    EXPECT_EQ(claim_outcome_text(check_best_lap_claim(lower, context, remembered)), row.want)
        << row.clause << " / ahead " << row.ahead_best;
  }
}

TEST(check_best_lap_claim, reads_the_car_behind_and_skips_other_cars) {
  // Orwen is the car behind, 0.3 slower than our 90.0. The 80.0 of the car ahead must not be used
  // for him: it would turn "0.3 slower" into a false claim.
  const Facts facts{{"driver_behind", "Nils Orwen"},
                    {"drivers", "Ivo Trask"},
                    {"best_lap", "90.0"},
                    {"best_lap_behind", "90.3"},
                    {"best_lap_ahead", "80.0"}};
  const ClaimContext context = claim_context_new(facts, false);
  const ClaimRival* trask = claim_rival_named(context, "trask");
  const ClaimRival* orwen = claim_rival_named(context, "orwen");
  // A null pointer would pass as "no car named before", and the first and last expectations below
  // would then hold without testing anything, so the test stops here instead.
  ASSERT_TRUE(trask != nullptr && orwen != nullptr);
  EXPECT_EQ(claim_outcome_text(check_best_lap_claim("his best is 0.3 slower", context, orwen)),
            "keep");
  EXPECT_EQ(claim_outcome_text(check_best_lap_claim("his best is 0.3 quicker", context, orwen)),
            "cut 9");
  // Trask is neither directly ahead nor behind, so there is no best lap to hold the claim against
  // and it stays.
  EXPECT_EQ(claim_outcome_text(check_best_lap_claim("his best is 9.9 quicker", context, trask)),
            "keep");
}

TEST(check_count_claim, places_in_words) {
  struct Row {
    std::string_view clause;
    Facts facts;
    std::string_view want;
    bool race = true;
    bool portuguese = false;
  };
  // A stated place is held against class_place, and against `place` only when the clause says
  // "overall". "3.0" reads as 3, and a missing class_place cuts the claim. "Second" can also be a
  // unit of time, so it needs words such as "we're" or "place" around it; "a second behind" stays.
  // Also kept are places that are not a statement about us now: a rival's ("trask is in third"),
  // one used as a reference ("ahead of third place"), a forecast, a condition, or an ordinal that
  // counts laps.
  const Row rows[] = {
      {"You're third", {{"class_place", "3"}}, "keep"},
      {"You're third", {{"class_place", "4"}}, "cut 6"},
      {"You're third", {}, "cut 6"},
      {"You're third", {{"class_place", "3.0"}}, "keep"},
      {"You're third overall", {{"class_place", "4"}, {"place", "3"}}, "keep"},
      {"You're third overall", {{"class_place", "4"}, {"place", "5"}}, "cut 6"},
      {"You're third", {{"class_place", "4"}, {"place", "3"}}, "cut 6"},  // no overall word
      {"You're third", {{"class_place", "4"}}, "keep", false},
      // "Second" needs a place context.
      {"One second a lap", {{"class_place", "5"}}, "keep"},
      {"we're second", {{"class_place", "5"}}, "cut 6"},
      {"we're second", {{"class_place", "2"}}, "keep"},
      {"second place is yours", {{"class_place", "5"}}, "cut 6"},
      {"a second behind", {{"class_place", "5"}}, "keep"},
      // Whose place, and what may follow.
      {"ahead of third place", {{"class_place", "5"}}, "keep"},
      {"third place", {{"class_place", "5"}}, "cut 6"},
      {"you're third behind orwen", {{"class_place", "3"}}, "keep"},
      {"you're third lap in a row", {{"class_place", "5"}}, "keep"},
      {"trask is in third",
       {{"class_place", "5"}, {"field_gaps", "Ivo Trask\t+1.2\tx\t3"}},
       "keep"},
      {"You'll finish third", {{"class_place", "5"}}, "keep"},
      {"if you're third", {{"class_place", "5"}}, "keep"},
      {"você está em terceiro", {{"class_place", "3"}}, "keep", true, true},
      {"você está em terceiro", {{"class_place", "4"}}, "cut 6", true, true},
      {"tá em segundo", {{"class_place", "4"}}, "cut 6", true, true},
      {"um segundo por volta", {{"class_place", "4"}}, "keep", true, true},
      {"quando você for terceiro", {{"class_place", "4"}}, "keep", true, true},
  };
  for (const Row& row : rows) {
    Facts facts = session(row.facts, row.race);
    // Lets "trask is in third" be understood as being about a rival and not about our own place.
    facts.emplace("drivers", "Ivo Trask");
    const ClaimContext context = claim_context_new(facts, row.portuguese);
    const std::string lower = lowercase_same_length(row.clause);
    // The clause doubles as its own sentence here, since these rows need no wider context.
    EXPECT_EQ(claim_outcome_text(check_count_claim(lower, lower, context)), row.want) << row.clause;
  }
}

TEST(check_count_claim, laps_left_in_words) {
  struct Row {
    std::string_view clause;
    std::optional<std::string_view> laps_left;
    std::string_view want;
    // Can take the count out of the race's end: after "we need to save the tyres", the words "two
    // laps left" stay although laps_left is 9.
    std::string_view sentence = "";  // the clause's own text when empty
    bool portuguese = false;
  };
  // A small error is allowed, and it shrinks near the end: "two laps" stays with 3 left, a full
  // lap off, but is cut at 2.5 and kept at 2.4. "One lap to go" is treated more loosely: it stays
  // with 2 left and with no laps_left at all, where "two laps to go" without the fact is cut.
  // Digits count like words, and "3,4" is read with a decimal comma. Laps that do not run to the
  // finish, as in "two laps ago" or "of tyre life", are left alone.
  const Row rows[] = {
      {"Two laps to go", "3", "keep"},  // 1 away with at least 3 left
      {"Two laps to go", "5", "cut 6"},
      {"Two laps to go", "2.5", "cut 6"},  // half a lap off, fewer than 3 left
      {"Two laps to go", "2.4", "keep"},
      {"one lap to go", "2", "keep"},
      {"one lap to go", "4", "cut 6"},
      {"one lap to go", std::nullopt, "keep"},
      {"two laps to go", std::nullopt, "cut 6"},
      {"three laps remaining", "3,4", "keep"},
      {"2 laps to go", "5", "cut 6"},
      {"two laps ago", "9", "keep"},  // not a count to the end
      {"laps to go", "9", "keep"},    // no number before the lap word
      {"push, two laps left", "9", "keep", "we need to save the tyres, two laps left"},
      {"two laps of tyre life left", "9", "keep"},
      {"faltam duas voltas", "2", "keep", "", true},
      {"faltam duas voltas", "4", "cut 6", "", true},
      {"duas voltas pro fim", "4", "cut 6", "", true},
  };
  for (const Row& row : rows) {
    Facts facts{{"session_kind", "race"}};
    // Left out when the row has no value, which tests an unknown count as opposed to a wrong one.
    if (row.laps_left) facts.emplace("laps_left", *row.laps_left);
    const ClaimContext context = claim_context_new(facts, row.portuguese);
    const std::string lower = lowercase_same_length(row.clause);
    const std::string sentence =
        lowercase_same_length(row.sentence.empty() ? row.clause : row.sentence);
    EXPECT_EQ(claim_outcome_text(check_count_claim(lower, sentence, context)), row.want)
        << row.clause << " / " << row.laps_left.value_or("(none)");
  }
}

}  // namespace
}  // namespace wendivalo::engine
