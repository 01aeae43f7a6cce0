/*
 * Pins down, in tables of clauses and facts, when a spoken box call, fuel statement or penalty
 * statement is kept or cut. Each row builds its facts, makes a claim context from them,
 * lower-cases the clause and compares the outcome as text. That text is "keep", or "cut" with a
 * number that is 3 for box calls, 5 for fuel and 8 for penalties. The box and fuel rows get their
 * session from a helper, while the penalty tests write their facts directly and install a switch
 * first.
 */
#include "engine/guard/claims/race/box_fuel_penalty_checks.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/features/tests/installed_switches.h"
#include "engine/guard/claims/tests/claim_outcome_text.h"
#include "engine/guard/claims/tests/session_facts.h"
#include "engine/guard/text/phrase_match.h"

namespace wendivalo::engine {
namespace {

TEST(check_box_claim, calls_need_a_reason_for_the_sentence_topics) {
  struct Row {
    std::string_view clause;
    Facts facts;
    // Subjects of the sentence around the clause. They decide which facts can back the call:
    // box_why "repair" is enough for "damage", but "penalty" is not enough for "weather".
    std::vector<std::string_view> topics;
    // Without topics an answer is judged more mildly: "Box this lap" with no facts is "cut 3" as a
    // plain line and "keep" as an answer.
    bool is_answer = false;
    std::string_view want;
    // Outside a race a box call stays even with no reason in the facts.
    bool race = true;
    bool portuguese = false;
  };
  // Staying out fails when a fact speaks for stopping: tyre_flat "yes" cuts it although fuel_state
  // is "enough". Boxing fails when nothing backs it, or when the topic's own fact disagrees:
  // repair_verdict "stay" beats box_why "repair", while box_why "repair" alone is enough. For the
  // fuel topic a short energy tank counts as well. With the topic "flat" and no tyre_flat fact,
  // both calls are cut. Conditions ("if it rains"), denials ("is not needed") and mere mentions
  // ("the box is busy") are not calls, so they stay.
  const Row rows[] = {
      // Stay out: the topic's own fact decides.
      {"stay out", {{"fuel_state", "enough"}}, {"fuel"}, false, "keep"},
      {"stay out", {{"fuel_state", "short"}}, {"fuel"}, false, "cut 3"},
      {"stay out", {{"fuel_state", "enough"}, {"tyre_flat", "yes"}}, {"fuel"}, false, "cut 3"},
      {"Stay out", {{"box_reason", "strategy"}}, {}, false, "cut 3"},
      {"stay out", {{"box_reason", "strategy"}}, {}, true, "keep"},
      {"stay out", {}, {}, false, "keep"},
      {"stay out", {{"repair_verdict", "box"}}, {"damage"}, false, "cut 3"},
      {"stay out", {{"repair_verdict", "stay"}}, {"damage"}, false, "keep"},
      {"stay out", {{"box_why", "asked,strategy"}}, {"weather"}, false, "cut 3"},
      {"stay out", {{"box_reason", "strategy"}}, {"weather"}, false, "keep"},
      {"stay out", {}, {"flat"}, false, "cut 3"},
      {"stay out unless it rains", {{"tyre_flat", "yes"}}, {}, false, "keep"},
      // Box calls.
      {"Box this lap", {{"box_reason", "fuel"}}, {}, false, "keep"},
      {"Box this lap", {}, {}, false, "cut 3"},
      {"Box this lap", {}, {}, true, "keep"},
      {"box this lap", {{"box_why", "last_lap,penalty"}}, {"fuel"}, false, "keep"},
      {"box this lap",
       {{"box_why", "strategy"}, {"fuel_state", "enough"}},
       {"fuel"},
       false,
       "cut 3"},
      {"box this lap",
       {{"box_why", "strategy"}, {"energy_tank_state", "short"}},
       {"fuel"},
       false,
       "keep"},
      {"box this lap", {{"box_why", "strategy"}}, {"fuel", "penalty"}, false, "cut 3"},
      {"box this lap",
       {{"repair_verdict", "stay"}, {"box_why", "repair"}},
       {"damage"},
       false,
       "cut 3"},
      {"box this lap", {{"box_why", "repair"}}, {"damage"}, false, "keep"},
      {"box this lap", {{"rain_pct", "40"}}, {"weather"}, false, "keep"},
      {"box this lap", {{"box_why", "penalty"}}, {"weather"}, false, "cut 3"},
      {"box this lap", {{"box_reason", "strategy"}}, {"strategy"}, false, "keep"},
      {"box this lap", {{"tyre_flat", "yes"}}, {"flat"}, false, "keep"},
      {"box this lap", {}, {"flat"}, false, "cut 3"},
      {"box this lap", {}, {"flat"}, true, "cut 3"},  // an answer still needs the topic's fact
      {"Box this lap if it rains", {}, {}, false, "keep"},
      {"box this lap is not needed", {}, {}, false, "keep"},
      {"the box is busy", {}, {}, false, "keep"},
      {"Box this lap", {}, {}, false, "keep", false},  // not a race
      // "Por enquanto" is no condition although "enquanto" is one.
      {"box agora por enquanto", {}, {}, false, "cut 3", true, true},
      {"box agora enquanto dá", {}, {}, false, "keep", true, true},
      {"fica na pista por enquanto", {{"box_reason", "strategy"}}, {}, false, "cut 3", true, true},
  };
  for (const Row& row : rows) {
    const Facts facts = session(row.facts, row.race);
    const ClaimContext context = claim_context_new(facts, row.portuguese);
    const std::string lower = lowercase_same_length(row.clause);
    // The same clause occurs in many rows with different outcomes, so a failure also prints the
    // number of topics and the answer flag to tell them apart.
    EXPECT_EQ(claim_outcome_text(check_box_claim(lower, context, row.topics, row.is_answer)),
              row.want)
        << row.clause << " / topics " << row.topics.size() << " / answer " << row.is_answer;
  }
}

TEST(check_fuel_claim, statements_match_the_fuel_verdicts) {
  struct Row {
    std::string_view clause;
    Facts facts;
    std::string_view want;
    // The short clause spoken just before, which can supply the subject. "Just enough" with
    // fuel_state "short" is cut after "fuel" but kept on its own, since nothing then ties it to
    // the fuel.
    std::string_view previous_short_clause = "";
    // Outside a race even a statement that contradicts fuel_state stays.
    bool race = true;
    bool portuguese = false;
  };
  // Fuel wording is held against fuel_tank_state and then fuel_state, energy wording against
  // energy_tank_state, so a tight fuel_state cannot back "energy is tight" when the energy tank
  // has enough. A target for fuel or energy backs "save fuel" even with enough in the tank. For
  // one lap of fuel, 1.4 and " 0.5 " both round to 1 and agree, while 1.6 rounds to 2 and is cut.
  // "2 laps of fuel" against 9 stays: that wording is not measured here.
  const Row rows[] = {
      // The tank's own state wins over the overall one.
      {"Fuel is tight", {{"fuel_tank_state", "tight"}, {"fuel_state", "enough"}}, "keep"},
      {"Fuel is tight", {{"fuel_state", "tight"}}, "keep"},
      {"Fuel is tight", {{"fuel_tank_state", "enough"}, {"fuel_state", "tight"}}, "cut 5"},
      {"Fuel is tight", {}, "cut 5"},
      {"energy is tight", {{"energy_tank_state", "tight"}, {"fuel_state", "enough"}}, "keep"},
      {"energy is tight", {{"energy_tank_state", "enough"}, {"fuel_state", "tight"}}, "cut 5"},
      {"You'll run out of fuel", {{"fuel_state", "short"}}, "keep"},
      {"enough fuel to the flag", {{"fuel_state", "short"}}, "cut 5"},
      // Saving something else, or fuel.
      {"You need to save the tyres", {}, "keep"},
      {"save fuel", {{"fuel_state", "enough"}}, "cut 5"},
      {"save fuel", {{"fuel_state", "tight"}}, "keep"},
      {"save fuel", {{"fuel_state", "enough"}, {"fuel_target_l_per_lap", "2.9"}}, "keep"},
      {"save fuel", {{"energy_target_pct", "4"}}, "keep"},
      // One lap of fuel: fuel_laps rounds to 1.
      {"Just one lap of fuel left", {{"fuel_laps", "1.4"}}, "keep"},
      {"Just one lap of fuel left", {{"fuel_laps", " 0.5 "}}, "keep"},
      {"Just one lap of fuel left", {{"fuel_laps", "1.6"}}, "cut 5"},
      {"Just one lap of fuel left", {}, "cut 5"},
      {"only one lap", {{"fuel_laps", "3"}}, "cut 5", "fuel"},
      {"only one lap", {{"fuel_laps", "3"}}, "keep"},  // no fuel word: not about the fuel
      {"2 laps of fuel", {{"fuel_laps", "9"}}, "keep"},
      // The short clause before may name the fuel.
      {"just enough", {{"fuel_state", "short"}}, "cut 5", "fuel"},
      {"just enough", {{"fuel_state", "short"}}, "keep"},
      // Hedged, or outside a race.
      {"if fuel is tight, lift", {{"fuel_state", "enough"}}, "keep"},
      {"fuel is tight", {{"fuel_state", "enough"}}, "keep", "", false},
      {"Combustível apertado", {{"fuel_tank_state", "tight"}}, "keep", "", true, true},
      {"economiza", {{"fuel_state", "enough"}}, "cut 5", "", true, true},
      {"poupa os pneus", {{"fuel_state", "enough"}}, "keep", "", true, true},
      {"combustível apertado quando chover", {}, "keep", "", true, true},
  };
  for (const Row& row : rows) {
    const Facts facts = session(row.facts, row.race);
    const ClaimContext context = claim_context_new(facts, row.portuguese);
    const std::string lower = lowercase_same_length(row.clause);
    // The expected value depends on the clause before as much as on the clause itself, so both are
    // printed on failure.
    EXPECT_EQ(claim_outcome_text(check_fuel_claim(lower, context, row.previous_short_clause)),
              row.want)
        << row.clause << " / before: " << row.previous_short_clause;
  }
}

TEST(check_penalty_claim, served_or_owed_matches_the_count) {
  struct Row {
    std::string_view clause;
    // No value leaves the fact out altogether, while "" sets it to an empty text; a claim that the
    // penalty was served is cut in both cases.
    std::optional<std::string_view> penalties;
    std::string_view want;
  };
  // "Served" needs a readable count of zero and "pending" a readable count above zero, so an
  // unreadable count backs neither: "+1x" cuts the first and "+" the second. A leading plus is
  // accepted, as "+0" shows, but "-1" is no pending penalty. 4294967295 is the largest 32-bit
  // count and still backs "pending". The last row says neither served nor owed, so it stays.
  const Row rows[] = {
      {"Penalty served", "0", "keep"},
      {"Penalty served", "+0", "keep"},
      {"Penalty served", "1", "cut 8"},
      {"Penalty served", "+1x", "cut 8"},
      {"Penalty served", std::nullopt, "cut 8"},
      {"Penalty served", "", "cut 8"},
      {"penalty pending", "2", "keep"},
      {"penalty pending", "0", "cut 8"},
      {"penalty pending", "-1", "cut 8"},
      {"penalty pending", "+", "cut 8"},
      {"penalty pending", "4294967295", "keep"},
      {"penalty pending", "4294967296", "cut 8"},  // beyond 32 bits: unknown
      {"punição cumprida", "0", "keep"},
      {"ainda tem uma punição", "0", "cut 8"},
      {"a penalty for track limits", "0", "keep"},
  };
  // A named object, so that it lives through the whole loop; a temporary would be gone before the
  // first row ran.
  InstalledSwitches on{{"pe.penalty_claims", true}};
  for (const Row& row : rows) {
    Facts facts;  // not a race: the check runs in every session
    if (row.penalties) facts.emplace("penalties", *row.penalties);
    // The language flag is false for all rows, so the Portuguese ones also show that penalty
    // wording is recognised without it.
    const ClaimContext context = claim_context_new(facts, false);
    EXPECT_EQ(claim_outcome_text(check_penalty_claim(lowercase_same_length(row.clause), context)),
              row.want)
        << row.clause << " / " << row.penalties.value_or("(none)");
  }
}

TEST(check_penalty_claim, keeps_everything_while_switched_off) {
  InstalledSwitches off{{"pe.penalty_claims", false}};
  // With one penalty open, "penalty served" is "cut 8" in the table above, so the "keep" here can
  // only come from the switch.
  const Facts facts{{"penalties", "1"}, {"session_kind", "race"}};
  const ClaimContext context = claim_context_new(facts, false);
  EXPECT_EQ(claim_outcome_text(check_penalty_claim("penalty served", context)), "keep");
}

}  // namespace
}  // namespace wendivalo::engine
