/*
 * Tests how sentences that ask after the driver are found: picked from a list, joined from a line,
 * and detected as a yes or no. Between them the cases cover both languages, capitals and a late
 * position in the text.
 */
#include "engine/guard/claims/check_in_sentences.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wendivalo::engine {
namespace {

TEST(claims_are_you_ok_question, keeps_check_in_sentences_in_order) {
  // "DÁ" has an accented capital, so matching needs lower-casing beyond ASCII.
  const std::vector<std::string> sentences = {"Big hit there.", "YOU GOOD?", "Box this lap.",
                                              "Tá tudo bem?", "DÁ PRA CONTINUAR?"};
  const std::vector<std::string_view> words = {"tudo bem"};
  EXPECT_EQ(claims_are_you_ok_question(sentences, words),
            (std::vector<std::string>{"YOU GOOD?", "Tá tudo bem?", "DÁ PRA CONTINUAR?"}));
  // Without extra words "Tá tudo bem?" drops out, as it was found through "tudo bem" alone; the
  // other two match built-in phrases.
  EXPECT_EQ(claims_are_you_ok_question(sentences, {}),
            (std::vector<std::string>{"YOU GOOD?", "DÁ PRA CONTINUAR?"}));
  const std::vector<std::string> none = {"Box this lap.", "Push now."};
  EXPECT_TRUE(claims_are_you_ok_question(none, words).empty());
}

TEST(check_in_sentences, joins_the_check_in_sentences_of_a_line) {
  EXPECT_EQ(check_in_sentences("Box this lap. You OK?", false), "You OK?");
  EXPECT_EQ(check_in_sentences("Tá bem? Box agora. Dá pra continuar?", true),
            "Tá bem? Dá pra continuar?");
  EXPECT_EQ(check_in_sentences("Box this lap. Push now.", false), std::nullopt);
  // Each language's own phrases only, beside the shared ones.
  EXPECT_EQ(check_in_sentences("Tá bem?", false), std::nullopt);
}

TEST(text_checks_on_driver, finds_a_check_in_in_any_sentence) {
  struct Case {
    std::string text;
    bool portuguese;
    bool want;
  };
  // A lead of 300 characters puts the question far from the start, where a search of the opening
  // would miss it.
  const std::string long_lead(300, 'a');
  // "Thank you. Good lap." has "you" and "good" side by side across a full stop, and these must
  // not join into "you good".
  for (const Case& c :
       {Case{"Box this lap. Push now.", false, false},
        Case{"Big hit there. YOU GOOD?", false, true}, Case{"Thank you. Good lap.", false, false},
        Case{long_lead + ". Are you alright?", false, true},
        Case{long_lead + ". Push now.", false, false},
        Case{"Batida forte. DÁ PRA CONTINUAR?", true, true},
        Case{"Batida forte. Box agora.", true, false}})
    EXPECT_EQ(text_checks_on_driver(c.text, c.portuguese), c.want) << c.text;
}

}  // namespace
}  // namespace wendivalo::engine
