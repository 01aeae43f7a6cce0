/*
 * Holds clauses about tyre temperature and car damage to the facts and compares the outcome as
 * text: "keep", "cut" with a number, or "rewrite" with a number and the new clause. In these rows
 * the number is 2 for tyre claims and 4 for damage claims. Both loops build a claim context from
 * the row's facts and language, lower-case the clause without changing its length, and run one
 * check on it.
 */
#include "engine/guard/claims/car/car_state_claims.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/guard/claims/tests/claim_outcome_text.h"
#include "engine/guard/text/phrase_match.h"

namespace wendivalo::engine {
namespace {

// The views point at string literals, which outlive the table. A row built from a temporary string
// would leave them dangling.
struct Row {
  std::string_view clause;
  Facts facts;
  bool portuguese = false;
  std::string_view want;
};

// Both checks run in every session: practice facts throughout.
Facts practice(std::initializer_list<std::pair<const std::string, std::string>> extra) {
  // The surname in the drivers fact is used by a damage row below: that clause is kept with no
  // dents recorded, where "Damaged front wing" is cut.
  Facts facts{{"session_kind", "practice"}, {"drivers", "Nils Orwen"}};
  // An extra with the same key replaces the default. A plain insert would silently keep the old
  // value.
  for (const auto& [key, value] : extra) facts.insert_or_assign(key, value);
  return facts;
}

TEST(check_tyre_claim, states_axles_sides_and_rewording) {
  // A band that contradicts the clause leads to a rewrite, while a missing or unknown band, such
  // as "lukewarm", leads to a cut because there are no words to put in. "Cold" also stands for
  // coming_in. A named axle does not fall back on the whole set: "Fronts are cold" is cut when
  // only tyre_band says cold, yet naming both axles reads tyre_band again.
  const std::vector<Row> rows = {
      {"Tyres are cold", practice({{"tyre_band", "window"}}), false,
       "rewrite 2: Tyres are in the window"},
      {"Pneus estão frios", practice({{"tyre_band", "window"}}), true,
       "rewrite 2: Pneus estão na janela"},
      {"Tyres are cold", practice({{"tyre_band", "coming_in"}}), false, "keep"},
      {"Tyres are cold", practice({{"tyre_band", "lukewarm"}}), false, "cut 2"},
      {"Tyres are cold", practice({}), false, "cut 2"},
      // one named tyre is cut, never reworded
      {"Front left is cold", practice({{"fl_tyre_band", "window"}}), false, "cut 2"},
      {"Front left is cold", practice({{"fl_tyre_band", "coming_in"}}), false, "keep"},
      {"Rear right tyre is too hot", practice({{"rr_tyre_band", "hot"}}), false, "keep"},
      // an axle alone reads its axle's band
      {"Fronts are cold", practice({{"tyre_band", "cold"}}), false, "cut 2"},
      {"Fronts are cold", practice({{"front_tyre_band", "cold"}}), false, "keep"},
      {"Rear tyres are cold", practice({{"rear_tyre_band", "window"}}), false,
       "rewrite 2: Rear tyres are in the window"},
      {"Front and rear tyres are cold", practice({{"tyre_band", "cold"}}), false, "keep"},
      // hot is backed by the hot flag when no axle is named
      {"Tyres are hot", practice({{"tyre_hot", "yes"}}), false, "keep"},
      {"Tyres are hot", practice({}), false, "cut 2"},
      // no tyre spoken of
      {"Brakes are cold", practice({}), false, "keep"},
      {"He's cold", practice({}), false, "keep"},
      {"Front brakes are cold", practice({}), false, "keep"},
      {"Brakes and tyres are cold", practice({{"tyre_band", "window"}}), false,
       "rewrite 2: Brakes and tyres are in the window"},
      {"Left side is cold", practice({}), false, "keep"},
      // "frente" of a car ahead is no front axle
      {"O carro da frente tá frio", practice({}), true, "keep"},
      {"O carro à frente tá frio", practice({}), true, "keep"},
      {"Dianteiros tão frios", practice({}), true, "cut 2"},
      {"Dianteiros tão frios", practice({{"front_tyre_band", "coming_in"}}), true, "keep"},
      {"Traseiros tão frios, o carro da frente abriu", practice({{"rear_tyre_band", "window"}}),
       true, "rewrite 2: Traseiros tão na janela, o carro da frente abriu"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.clause);
    const ClaimContext context = claim_context_new(row.facts, row.portuguese);
    // The lower-cased copy keeps byte positions, so a place found in it is the same place in the
    // clause. The check gets both, and the rewrites keep the clause's own capitals.
    const std::string lower = lowercase_same_length(row.clause);
    EXPECT_EQ(claim_outcome_text(check_tyre_claim(row.clause, lower, context, row.portuguese)),
              row.want);
  }
}

TEST(check_car_state_claim, undamaged_and_damaged_claims) {
  // One dent already cuts "No damage" but leaves "The car's fine" standing. The second falls at
  // two dents, or at one dent together with a repair verdict of "box" or a named damaged part.
  // "Heavy damage" needs more than a dent: it is cut with dents_now 1 alone and kept once
  // heavy_hit is there. "Light damage" survives two dents with badly_dented, but not with
  // heavy_hit.
  const std::vector<Row> rows = {
      {"No damage", practice({}), false, "keep"},
      {"No damage", practice({{"dents_now", "1"}}), false, "cut 4"},
      {"Sem danos", practice({{"dents_now", "1"}}), true, "cut 4"},
      // a light dent leaves the car fine, unless the facts say it is worse
      {"The car's fine", practice({{"dents_now", "1"}}), false, "keep"},
      {"The car's fine", practice({{"dents_now", "1"}, {"repair_verdict", "box"}}), false, "cut 4"},
      {"The car's fine", practice({{"dents_now", "2"}}), false, "cut 4"},
      {"The car's fine", practice({{"dents_now", "1"}, {"f1_part", "front wing"}}), false, "cut 4"},
      // hedged, or about new damage only
      {"No new damage", practice({{"dents_now", "1"}}), false, "keep"},
      {"If there's any damage box", practice({}), false, "keep"},
      {"Sem dano novo", practice({{"dents_now", "1"}}), true, "keep"},
      {"Orwen has damage", practice({}), false, "keep"},
      // how bad it is
      {"Damaged front wing", practice({}), false, "cut 4"},
      {"Damaged front wing", practice({{"dents_now", "1"}}), false, "keep"},
      {"Heavy damage", practice({{"dents_now", "1"}}), false, "cut 4"},
      {"Heavy damage", practice({{"dents_now", "1"}, {"heavy_hit", "yes"}}), false, "keep"},
      {"Light damage", practice({{"dents_now", "1"}}), false, "keep"},
      {"Light damage", practice({{"dents_now", "2"}, {"heavy_hit", "yes"}}), false, "cut 4"},
      {"Light damage", practice({{"dents_now", "2"}, {"badly_dented", "yes"}}), false, "keep"},
      {"Dano leve", practice({{"dents_now", "2"}, {"heavy_hit", "yes"}}), true, "cut 4"},
      {"Keep pushing", practice({{"dents_now", "2"}}), false, "keep"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.clause);
    const ClaimContext context = claim_context_new(row.facts, row.portuguese);
    // This check takes only the lower-cased clause, and the language reaches it through the
    // context alone. The rows expect just keep or cut, so no original wording is needed.
    EXPECT_EQ(claim_outcome_text(check_car_state_claim(lowercase_same_length(row.clause), context)),
              row.want);
  }
}

}  // namespace
}  // namespace wendivalo::engine
