/*
 * Pins how the word helpers split a text, upper-case its first character and find a surname,
 * accented letters included.
 */
#include "engine/guard/claims/claim_words.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace wendivalo::engine {
namespace {

TEST(claims_text_words, separators_in_a_row_leave_empty_pieces) {
  using Words = std::vector<std::string_view>;
  // Comma and space each separate, so ", " leaves an empty piece between its two separators.
  EXPECT_EQ(claims_text_words("box, box"), (Words{"box", "", "box"}));
  EXPECT_EQ(claims_text_words("ok, box, now"), (Words{"ok", "", "box", "", "now"}));
  EXPECT_EQ(claims_text_words("tração é ça"), (Words{"tração", "é", "ça"}));
}

TEST(text_capitalize_first, upper_cases_one_character_fully) {
  EXPECT_EQ(text_capitalize_first("ßtraße"), "SStraße");
  EXPECT_EQ(text_capitalize_first("ótimo"), "Ótimo");
  EXPECT_EQ(text_capitalize_first(""), "");
}

TEST(claims_surname_in_text, needs_the_whole_run_of_letters) {
  EXPECT_TRUE(claims_surname_in_text("Jonas's pace", "Jonas"));
  // A digit does not extend a run of letters, so "P3" may touch the name.
  EXPECT_TRUE(claims_surname_in_text("P3Jonas", "Jonas"));
  EXPECT_FALSE(claims_surname_in_text("Jonasson is fast", "Jonas"));
  EXPECT_FALSE(claims_surname_in_text("jonas is fast", "Jonas"));
  // Refused although it stands whole and in the right case: two letters are too few.
  EXPECT_FALSE(claims_surname_in_text("Li is fast", "Li"));
}

}  // namespace
}  // namespace wendivalo::engine
