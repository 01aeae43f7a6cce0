/*
 * Checks which lines count as traffic talk and which let-by calls name a rival. The first group
 * uses empty facts to try the phrases alone, the next adds a class of our own and car numbers, and
 * the last looks for words from a list of rivals.
 */
#include "engine/guard/claims/rivals/traffic_talk.h"

#include <gtest/gtest.h>

#include <string_view>

namespace wendivalo::engine {
namespace {

struct TrafficCase {
  std::string_view text;
  bool expected;
};

TEST(claims_let_by_check, finds_let_by_and_blue_flag_phrases) {
  const PhraseBook& en = phrase_book_for(false);
  const PhraseBook& pt = phrase_book_for(true);
  EXPECT_TRUE(claims_let_by_check("Let him by, he's faster", Facts{}, en));
  EXPECT_TRUE(claims_let_by_check("Let him by, he's faster", Facts{}, pt));
  EXPECT_TRUE(claims_let_by_check("Deixa passar o carro de trás", Facts{}, pt));
  EXPECT_TRUE(claims_let_by_check("Blue flags coming", Facts{}, pt));
  // Phrases match as plain substrings, so one inside a longer word is enough.
  EXPECT_TRUE(claims_let_by_check("check bluesky", Facts{}, en));
  EXPECT_FALSE(claims_let_by_check("Deixa passar o carro de trás", Facts{}, en));
  EXPECT_FALSE(claims_let_by_check("Watch the LMP2 behind", Facts{}, en));  // no class of ours
}

TEST(claims_let_by_check, a_class_named_as_a_class_other_than_ours) {
  const PhraseBook& en = phrase_book_for(false);
  // The key "lmgt3_pro" and the label "GT3" stand for the same class, so neither "the GT3 ahead"
  // nor "#9" is foreign. "#8" has no row and decides nothing.
  const Facts gt3 = {{"my_class", "lmgt3_pro"}, {"car_classes", "#7\tHypercar\n#9\tGT3"}};
  const TrafficCase cases[] = {
      {"Watch the LMP2 behind", true},  {"watch the lmp2 behind", true},  // the word holds a digit
      {"the hypercar is close", false}, {"the gte is close", false},
      {"the Hypercar is close", true},  {"the GT3 ahead", false},
      {"#7 is closing", true},          {"#9 is closing", false},
      {"#8 is closing", false},
  };
  for (const TrafficCase& c : cases)
    EXPECT_EQ(claims_let_by_check(c.text, gt3, en), c.expected) << c.text;
  const Facts hyper = {{"my_class", "Hypercar"}, {"car_classes", "#7\tHypercar"}};
  EXPECT_FALSE(claims_let_by_check("#7 is closing", hyper, en));
  // "F1" gives no known class, so there is nothing to compare LMP2 with.
  EXPECT_FALSE(claims_let_by_check("Watch the LMP2 behind", Facts{{"my_class", "F1"}}, en));
}

TEST(claims_yield_to_class_rival, a_let_by_call_naming_a_rival) {
  const PhraseBook& en = phrase_book_for(false);
  EXPECT_TRUE(claims_yield_to_class_rival("Give way to Brandt", "Jo Li\nKai Brandt", en));
  // "brandt" is found inside "brandtson", and case is ignored.
  EXPECT_TRUE(claims_yield_to_class_rival("let them by, brandtson is faster", "Kai Brandt", en));
  // "Jo" and "Li" are both under three characters, so neither can name the rival.
  EXPECT_FALSE(claims_yield_to_class_rival("Give way, Jo is quicker", "Jo Li", en));
  EXPECT_FALSE(claims_yield_to_class_rival("Brandt is quicker", "Kai Brandt", en));
  EXPECT_FALSE(claims_yield_to_class_rival("Give way to Brandt", "", en));
}

}  // namespace
}  // namespace wendivalo::engine
