/*
 * Tests two ways of cutting sentences from an answer: by tyre-warmth wording over a list, and by a
 * caller's check on one sentence, which also records the cut.
 */
#include "engine/guard/claims/answer_sentences.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace wendivalo::engine {
namespace {

TEST(sentences_without_tyre_state, keeps_the_sentences_that_say_nothing_of_tyre_warmth) {
  // "Fronts look fine." is about tyres but not their warmth, so it has to stay.
  const std::vector<std::string_view> sentences = {"Tyres are COLD.", "Gap 1.2.", "Pneus frios.",
                                                   "Fronts look fine."};
  EXPECT_EQ(sentences_without_tyre_state(sentences),
            (std::vector<std::string>{"Gap 1.2.", "Fronts look fine."}));
  EXPECT_TRUE(sentences_without_tyre_state({}).empty());
}

TEST(answer_cut_rival_number_sentence, keeps_what_the_check_keeps_and_records_a_cut) {
  GuardState state = guard_state_new(false);
  std::vector<AnswerCut> cuts;
  bool changed = false;
  // The added "!" shows that the caller gets the check's own text back, not the sentence it passed
  // in.
  const RivalNumbersCheck check = [](std::string_view sentence) -> std::optional<std::string> {
    if (sentence.find("9.9") != std::string_view::npos) return std::nullopt;
    return std::string(sentence) + "!";
  };
  EXPECT_EQ(answer_cut_rival_number_sentence(check, state, 50, cuts, changed, "Souza is 1.2 back"),
            "Souza is 1.2 back!");
  // A kept sentence must leave the flag and log untouched, since the cut below uses the same ones.
  EXPECT_FALSE(changed);
  EXPECT_TRUE(state.log.empty());

  EXPECT_EQ(answer_cut_rival_number_sentence(check, state, 51, cuts, changed, "Lima is 9.9 back"),
            std::nullopt);
  EXPECT_TRUE(changed);
  // The log entry carries the second call's time, 51, and the cut's reason behind "answer cut: ".
  EXPECT_EQ(state.log,
            (std::vector<GuardLogEntry>{
                {"Lima is 9.9 back", "answer cut: a rival's number that isn't that car's", 51}}));
  EXPECT_EQ(
      cuts,
      (std::vector<AnswerCut>{{"Lima is 9.9 back", "a rival's number that isn't that car's"}}));
}

}  // namespace
}  // namespace wendivalo::engine
