/*
 * Checks whether a sentence about another car still holds against the current facts. The call
 * takes the sentence with its slots, the same sentence with names filled in, the drivers the slots
 * stood for, the facts and the language. No value means it still holds; otherwise the text
 * returned is the reason it does not. One test covers the act itself, the other a change of car in
 * the slot.
 */
#include "engine/guard/claims/claim_subject.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <vector>

namespace wendivalo::engine {
namespace {

TEST(claim_subject_still_true, holds_an_act_to_the_car_it_names) {
  // Not const, because an off-track fact is added halfway. The pitting fact can name several
  // drivers.
  Facts facts{{"driver_ahead", "Ana Souza"},
              {"driver_behind", "Rui Lima"},
              {"pitting", "Ze Dias and Ana Souza"}};
  const std::string_view gone = "the act is no longer true of that car";
  EXPECT_EQ(claim_subject_still_true("", "Souza is pitting.", {}, facts, false), std::nullopt);
  EXPECT_EQ(claim_subject_still_true("", "Lima is pitting.", {}, facts, false), gone);
  EXPECT_EQ(claim_subject_still_true("", "Souza went off!", {}, facts, false), gone);
  // This fact speaks of the car ahead, which is Souza, so Lima going off stays untrue.
  facts["off_ahead"] = "yes";
  EXPECT_EQ(claim_subject_still_true("", "SOUZA went off!", {}, facts, false), std::nullopt);
  EXPECT_EQ(claim_subject_still_true("", "Souza rodou.", {}, facts, true), std::nullopt);
  EXPECT_EQ(claim_subject_still_true("", "Lima rodou.", {}, facts, true), gone);
  // No act, or an act of another kind, is not held to the pit and off facts.
  EXPECT_EQ(claim_subject_still_true("", "Lima is slower.", {}, facts, false), std::nullopt);
  EXPECT_EQ(claim_subject_still_true("", "Lima passed you.", {}, facts, false), std::nullopt);
}

TEST(claim_subject_still_true, sees_another_car_in_the_slot) {
  const Facts facts{{"driver_ahead", "Rui Lima"}, {"pitting", "Rui Lima"}};
  // The slot stood for Souza, while the facts now put Lima ahead.
  const std::vector<LineSubject> slots{{"driver_ahead", "Ana Souza"}};
  const std::string_view other = "another car is in the slot it was about";
  EXPECT_EQ(claim_subject_still_true("{driver_ahead} passed you.", "Lima passed you.", slots, facts,
                                     false),
            other);
  // Lima really is pitting, but the line was about Souza, so the slot mismatch decides.
  EXPECT_EQ(claim_subject_still_true("{driver_ahead} is pitting.", "Lima is pitting.", slots, facts,
                                     false),
            other);
  // Every pass wording is an act of the car in the slot.
  for (const std::string_view pass :
       {"Great pass on {driver_ahead}.", "{driver_ahead} got past you.",
        "You've overtaken {driver_ahead}.", "{driver_ahead} went past."}) {
    // The unfilled sentence serves as both texts, so no driver's name can influence the result.
    EXPECT_EQ(claim_subject_still_true(pass, pass, slots, facts, false), other) << pass;
  }
  EXPECT_EQ(claim_subject_still_true("Boa ultrapassagem no {driver_ahead}.",
                                     "Boa ultrapassagem no Lima.", slots, facts, true),
            other);
  // The slot counts only where the sentence uses it.
  EXPECT_EQ(claim_subject_still_true("Lima is pitting.", "Lima is pitting.", slots, facts, false),
            std::nullopt);
}

}  // namespace
}  // namespace wendivalo::engine
