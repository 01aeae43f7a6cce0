/*
 * Feeds one answer line and a set of facts through the sentence rules and checks which sentences
 * stay, which reasons are logged and which cuts are recorded. The chain helper starts a review on
 * a fresh English state, runs the rules, then empties the state's log and copies the review's
 * results out. Placeholders are still unfilled while the rules run, so several cases turn on a
 * placeholder's name and not its value. Portuguese goes through answer_guard instead, which shows
 * the result in the queue.
 */
#include "engine/guard/answers/answer_sentence_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/guard/answers/answer_guard.h"
#include "engine/guard/answers/answer_review.h"

namespace wendivalo::engine {
namespace {

using Strings = std::vector<std::string>;
constexpr double kRuleNow = 300;

// Reasons and cuts are kept apart because they can differ: a corrected sentence logs a reason but
// records no cut and leaves cut_mark false.
struct Chain {
  Strings kept;
  Strings reasons;  // logged, in order
  std::vector<AnswerCut> cuts;
  bool cut_mark = false;
};

Chain chain(std::string_view line, const Facts& facts, bool race_over = false,
            std::string_view question = "how's it going") {
  GuardState state = guard_state_new(false);
  state.race_over = race_over;
  AnswerReview review = answer_review_start(state, kRuleNow, question, facts);
  Chain out;
  out.kept = answer_sentence_rules(review, line);
  // Read after the rules have run, since their reasons land in the log of the state the review was
  // started on.
  for (const GuardLogEntry& entry : guard_log_take(state)) out.reasons.push_back(entry.reason);
  out.cuts = review.cuts;
  out.cut_mark = review.cut_mark;
  return out;
}

// The finding says up and 4 of 9 leaves room, so "back off" is replaced by the opposite advice.
// Both copies are logged, but the repeated correction is said once, and the fuel sentence passes
// untouched.
TEST(answer_sentence_rules, a_tc_correction_is_kept_once) {
  const Facts facts{{"tc_way", "up"}, {"tc", "4"}, {"tc_max", "9"}};
  const Chain c = chain("Back off a click of TC. Back off a click of TC. Fuel is fine.", facts);
  EXPECT_EQ(c.kept, (Strings{"TC one click up: it cuts the wheelspin.", "Fuel is fine."}));
  EXPECT_EQ(c.reasons, (Strings(2, "answer cut: TC the other way from the finding")));
  EXPECT_TRUE(c.cuts.empty());
  EXPECT_FALSE(c.cut_mark);
}

// TC at 4 of 9 is below its top, so the claim is false. The recorded cut has {tc} filled in as 4
// and a fuller explanation than the short reason in the log.
TEST(answer_sentence_rules, a_cut_is_recorded_with_its_facts_filled_in) {
  const Facts facts{{"tc", "4"}, {"tc_max", "9"}};
  const Chain c = chain("TC is at its limit on {tc}.", facts);
  EXPECT_TRUE(c.kept.empty());
  EXPECT_EQ(c.reasons, (Strings{"answer cut: the TC called at its limit when it is not"}));
  EXPECT_EQ(c.cuts,
            (std::vector<AnswerCut>{
                {"TC is at its limit on 4.",
                 "the TC is not at its limit (a setting is at its limit only at its top)"}}));
  EXPECT_TRUE(c.cut_mark);
}

// Either sign is enough to let the call through: race_over on the state, or the leader_flag fact.
// With neither, the whole sentence is cut.
TEST(answer_sentence_rules, last_lap_call_waits_for_the_leaders_flag) {
  const Facts facts{{"session_kind", "race"}};
  const Chain before = chain("Final lap, bring it home.", facts);
  EXPECT_TRUE(before.kept.empty());
  EXPECT_EQ(before.reasons, (Strings{"answer cut: last lap called before the leader's flag"}));
  EXPECT_EQ(chain("Final lap, bring it home.", facts, true).kept,
            (Strings{"Final lap, bring it home."}));
  Facts flag = facts;
  flag["leader_flag"] = "yes";
  EXPECT_EQ(chain("Final lap, bring it home.", flag).kept, (Strings{"Final lap, bring it home."}));
}

// A loss of 0.05 is too small to back the claim and 0.2 is enough, so the limit lies between them.
// The second half checks only that this one reason is absent, not that the sentence is kept.
TEST(answer_sentence_rules, a_corner_loss_needs_a_loss_the_lap_shows) {
  Facts facts{{"session_kind", "race"}, {"corners", "Harbour Hairpin"}, {"corner_1_loss", "0.05"}};
  const Chain small = chain("You're losing time at Harbour Hairpin.", facts);
  EXPECT_TRUE(small.kept.empty());
  EXPECT_EQ(small.reasons, (Strings{"answer cut: a corner loss the last lap doesn't show"}));
  facts["corner_1_loss"] = "0.2";
  const Chain shown = chain("You're losing time at Harbour Hairpin.", facts);
  EXPECT_TRUE(std::find(shown.reasons.begin(), shown.reasons.end(),
                        "answer cut: a corner loss the last lap doesn't show") ==
              shown.reasons.end());
}

// The value 0.4 belongs to the whole lap, so {last_vs_best} may not be pinned on a corner.
TEST(answer_sentence_rules, the_lap_loss_is_no_corners) {
  const Facts facts{
      {"session_kind", "race"}, {"corners", "Harbour Hairpin"}, {"last_vs_best", "0.4"}};
  const Chain c = chain("Harbour Hairpin cost you {last_vs_best}.", facts);
  EXPECT_TRUE(c.kept.empty());
  EXPECT_EQ(c.reasons, (Strings{"answer cut: the lap's time lost said as a corner's"}));
}

// The rule pairs placeholder names: gap_behind fits driver_behind, while gap_ahead beside
// driver_behind is cut. The kept text must come back with its braces.
TEST(answer_sentence_rules, placeholders_stay_for_the_checks_after_the_fill) {
  const Facts facts{{"session_kind", "race"},       {"gap_ahead", "1.2"},
                    {"gap_behind", "0.8"},          {"driver_ahead", "Rui Kessick"},
                    {"driver_behind", "Lia Souza"}, {"drivers", "Rui Kessick\nLia Souza"}};
  EXPECT_EQ(chain("Gap {gap_behind} to {driver_behind}.", facts).kept,
            (Strings{"Gap {gap_behind} to {driver_behind}."}));
  const Chain wrong = chain("Gap {gap_ahead} to {driver_behind}.", facts);
  EXPECT_TRUE(wrong.kept.empty());
  EXPECT_EQ(wrong.reasons, (Strings{"answer cut: gap next to the wrong car"}));
}

TEST(answer_sentence_rules, an_english_word_in_a_portuguese_answer_is_cut) {
  GuardState state = guard_state_new(true);
  // Only the sentence with the English word is lost. The first one still reaches the queue, so a
  // cut does not throw away the whole answer.
  answer_guard(state, kRuleNow, "como tá o pneu",
               std::vector<std::string>{"Os pneus tão bons. Push agora."},
               {{"session_kind", "race"}});
  ASSERT_EQ(state.queue.size(), 1u);
  EXPECT_EQ(state.queue[0].text, "Os pneus tão bons.");
  const std::vector<GuardLogEntry> log = guard_log_take(state);
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log[0].tag, "Push agora.");
  EXPECT_EQ(log[0].reason, "answer cut: not in the driver's language");
}

// Names are split at line ends with or without a carriage return, and come back in lower case.
// "Curva Grande" gives the full name and "grande" alone, while the three-letter "bus" is left out.
TEST(answer_sentence_rules, corner_words_take_the_lines_and_their_match_names) {
  const Strings words = answer_corner_words({{"corners", "Curva Grande\nBus\r\nEsses"}});
  EXPECT_NE(std::find(words.begin(), words.end(), "curva grande"), words.end());
  EXPECT_NE(std::find(words.begin(), words.end(), "grande"), words.end());
  EXPECT_EQ(std::find(words.begin(), words.end(), "bus"), words.end());
  EXPECT_NE(std::find(words.begin(), words.end(), "esses"), words.end());
}

}  // namespace
}  // namespace wendivalo::engine
