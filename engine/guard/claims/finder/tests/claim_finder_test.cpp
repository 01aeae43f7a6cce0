#include "engine/guard/claims/finder/claim_finder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wendivalo::engine {
namespace {

using R = ClaimReason;

// A race with a listed car on each side: Orwen ahead (catchable), Dahl behind.
Facts race_facts() {
  return {{"session_kind", "race"},
          {"drivers", "Ivo Trask\nNils Orwen\nPer Dahl"},
          {"driver_ahead", "Nils Orwen"},
          {"driver_behind", "Per Dahl"},
          {"gap_ahead", "1.43"},
          {"gap_behind", "2.1"},
          {"reach_ahead", "reachable"},
          {"trend_behind", "opening"},
          {"dents_now", "1"},
          {"tyre_band", "window"}};
}

struct FinderCase {
  const char* name;
  const char* line;
  bool portuguese;
  bool may_add_gap_clause;
  const char* text;
  std::vector<ClaimReason> reasons;
};

TEST(guard_check_claims, holds_each_sentence_to_the_facts_and_rebuilds_what_is_left) {
  const Facts facts = race_facts();
  const FinderCase cases[] = {
      // Nothing fails: the very bytes come back, "; " and double blanks too.
      {"backed",
       "Gap is 1.4;  keep pushing  .  Tyres in the window!",
       false,
       true,
       "Gap is 1.4;  keep pushing  .  Tyres in the window!",
       {}},
      {"empty", "", false, true, "", {}},
      // Questions are never checked; "?!" is no question.
      {"question", "Is the car fine, no damage?", false, true, "Is the car fine, no damage?", {}},
      {"question and exclamation",
       "No damage?! Keep pushing.",
       false,
       true,
       "Keep pushing.",
       {R::car_state}},
      // The joiner left in front goes, the first letter is raised, the mark stays.
      {"joiner", "No damage, but keep pushing!", false, true, "Keep pushing!", {R::car_state}},
      {"joiner pt",
       "Sem danos, mas continua forte!",
       true,
       true,
       "Continua forte!",
       {R::car_state}},
      {"default end mark", "No damage, keep pushing", false, true, "Keep pushing.", {R::car_state}},
      // Every clause cut: the sentence goes, the line may end up empty.
      {"sentence gone", "Keep pushing. No damage.", false, true, "Keep pushing.", {R::car_state}},
      {"all gone", "No damage.", false, true, "", {R::car_state}},
      // A rewritten claim keeps the sentence, rebuilt.
      {"rewrite",
       "Tyres are cold; keep pushing",
       false,
       true,
       "Tyres are in the window, keep pushing.",
       {R::tyre_claim}},
      // Two failures, two reasons in the order they happened.
      {"two reasons",
       "Tyres are cold. No damage, push.",
       false,
       true,
       "Tyres are in the window. Push.",
       {R::tyre_claim, R::car_state}},
      // A bare rival's name or fuel word says nothing once its clause went.
      {"name before joiner",
       "No damage, Orwen, but he's far.",
       false,
       true,
       "He's far.",
       {R::car_state}},
      {"name at the end", "No damage, Orwen.", false, true, "", {R::car_state}},
      {"bare fuel word", "Fuel, no damage.", false, true, "", {R::car_state}},
      // An unbacked "out of reach": the real gap comes in when the line may grow.
      {"reach follow-up",
       "Orwen is out of reach, but keep pushing!",
       false,
       true,
       "Keep pushing, Orwen 1.4 ahead!",
       {R::reach_claim}},
      {"reach without follow-up",
       "Orwen is out of reach, but keep pushing!",
       false,
       false,
       "Keep pushing!",
       {R::reach_claim}},
      {"reach alone", "He's out of reach.", false, true, "Orwen 1.4 ahead.", {R::reach_claim}},
  };
  for (const FinderCase& c : cases) {
    const ClaimCheckResult result =
        guard_check_claims(c.line, facts, c.portuguese, false, c.may_add_gap_clause);
    EXPECT_EQ(result.text, c.text) << c.name;
    EXPECT_EQ(result.reasons, c.reasons) << c.name;
  }
}

TEST(guard_check_claims, a_rival_named_earlier_in_the_line_is_the_one_a_pronoun_means) {
  const Facts facts = race_facts();
  // Dahl, the car behind, is pulling away: "he's closing" about him is false.
  const ClaimCheckResult said =
      guard_check_claims("Dahl is 2.1 behind. He's closing.", facts, false, false, true);
  EXPECT_EQ(said.text, "Dahl is 2.1 behind.");
  EXPECT_EQ(said.reasons, std::vector<ClaimReason>{R::trend_claim});
  // Without a rival named there is no gap to speak of.
  const ClaimCheckResult alone = guard_check_claims("He's closing.", facts, false, false, true);
  EXPECT_EQ(alone.text, "He's closing.");
  EXPECT_TRUE(alone.reasons.empty());
}

TEST(guard_check_claims, the_real_gap_takes_the_place_of_an_unbacked_out_of_reach) {
  struct Row {
    const char* gap_ahead;
    const char* need_rate_ahead;  // empty: no such fact
    const char* line;
    bool portuguese;
    const char* text;
  };
  const Row rows[] = {
      {"1.43", "", "He's out of reach.", false, "Orwen 1.4 ahead."},
      {"12.04", "0.4", "He's out of reach.", false, "Orwen 12 seconds ahead, needs 0.4 a lap."},
      {"1.43", "", "Ele está fora de alcance!", true, "Orwen a 1,4 à frente!"},
      // A number already said in the sentence: nothing comes in.
      {"1.43", "", "He's out of reach, the gap is 1.4.", false, "The gap is 1.4."},
  };
  for (const Row& row : rows) {
    Facts facts = race_facts();
    facts["gap_ahead"] = row.gap_ahead;
    if (*row.need_rate_ahead != 0) facts["need_rate_ahead"] = row.need_rate_ahead;
    const ClaimCheckResult result =
        guard_check_claims(row.line, facts, row.portuguese, false, true);
    EXPECT_EQ(result.text, row.text) << row.line;
    EXPECT_EQ(result.reasons, std::vector<ClaimReason>{R::reach_claim}) << row.line;
  }
}

TEST(guard_check_claims, an_answer_may_call_the_driver_in_without_a_reason_in_the_facts) {
  const Facts facts = race_facts();  // no box reason
  const ClaimCheckResult told = guard_check_claims("Box this lap.", facts, false, false, true);
  EXPECT_EQ(told.text, "");
  EXPECT_EQ(told.reasons, std::vector<ClaimReason>{R::box_or_stay_out});
  const ClaimCheckResult answer = guard_check_claims("Box this lap.", facts, false, true, true);
  EXPECT_EQ(answer.text, "Box this lap.");
  EXPECT_TRUE(answer.reasons.empty());
}

TEST(guard_check_claims, race_claims_are_left_alone_outside_a_race) {
  Facts facts = race_facts();
  facts["session_kind"] = "practice";
  const ClaimCheckResult result =
      guard_check_claims("He's out of reach. Dahl is closing.", facts, false, false, true);
  EXPECT_EQ(result.text, "He's out of reach. Dahl is closing.");
  EXPECT_TRUE(result.reasons.empty());
}

TEST(claim_reason_texts, every_reason_has_a_cut_and_a_drop_text_of_the_same_claim) {
  for (int i = 0; i < 10; ++i) {
    const auto reason = static_cast<ClaimReason>(i);
    const std::string_view cut = claim_reason_cut_text(reason);
    const std::string_view drop = claim_reason_drop_text(reason);
    ASSERT_TRUE(cut.starts_with("cut: ")) << i;
    ASSERT_TRUE(drop.starts_with("dropped: ")) << i;
    EXPECT_EQ(cut.substr(5), drop.substr(9)) << i;
  }
  EXPECT_EQ(claim_reason_cut_text(R::fight_call),
            "cut: an attack or defend call with no car in range or in reach");
  EXPECT_EQ(claim_reason_drop_text(R::best_lap_comparison),
            "dropped: a best-lap comparison the two best laps contradict");
}

}  // namespace
}  // namespace wendivalo::engine
