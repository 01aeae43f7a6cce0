/*
 * Checks the word splitters, trims and counters against literal inputs. Inputs mix ASCII with
 * multi-byte and broken UTF-8, because the splitters answer for bytes below 0x80 without decoding
 * and both paths have to agree on where a word ends. Expected lists hold views, which compare by
 * content; the trims test alone also compares pointers. The split_runs test leans on answers kept
 * between calls on one thread, so the order and the repetition of its calls matter.
 */
#include "engine/guard/text/text_trims.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace wendivalo::engine {
namespace {

using Views = std::vector<std::string_view>;

TEST(text_words, keeps_hyphens_and_apostrophes_inside_words) {
  EXPECT_EQ(text_words("It's a gap-closing move, P3!"),
            (Views{"It's", "a", "gap-closing", "move", "P3"}));
  // The underscore separates although many word rules keep it, while "²" stays because it counts
  // as alphanumeric.
  EXPECT_EQ(text_words("ultrapassagem à frente_já²"),
            (Views{"ultrapassagem", "à", "frente", "já²"}));
  EXPECT_EQ(text_words(" ,.; "), Views{});
  EXPECT_EQ(text_words("a\xC3 b"), (Views{"a", "b"}));  // a broken byte separates
}

TEST(split_alnum_words, cuts_at_anything_but_letters_and_digits) {
  EXPECT_EQ(split_alnum_words("T3-5, turn 7"), (Views{"T3", "5", "turn", "7"}));
  EXPECT_EQ(split_alnum_words("don't"), (Views{"don", "t"}));
  EXPECT_EQ(split_alnum_words("ÚLTIMA volta²"), (Views{"ÚLTIMA", "volta²"}));
  EXPECT_EQ(split_alnum_words(" -- "), Views{});
  // A decimal point is a separator like any other, so "+1.5s" falls apart into "1" and "5s".
  EXPECT_EQ(split_alnum_words("P2, +1.5s"), (Views{"P2", "1", "5s"}));
  // The first letter past ASCII is U+00AA and the first digit U+00B2; the
  // signs between them only separate words.
  EXPECT_EQ(split_alnum_words("a\u00A9b\u00AAc\u00B1d\u00B2e"),
            (Views{"a", "b\u00AAc", "d\u00B2e"}));
}

// A test that holds for one ASCII letter and for every letter past ASCII.
template <char32_t Letter>
bool letter_or_wide(char32_t c) {
  // Each Letter makes a function with its own address, and that address is what split_runs keeps
  // its ASCII answers under.
  return c == Letter || c >= 0x80;
}

template <char32_t... Letters>
std::vector<bool (*)(char32_t)> tests_of(std::integer_sequence<char32_t, Letters...>) {
  // Offsets 0 to 19 become the tests for 'a' to 't'.
  return {&letter_or_wide<U'a' + Letters>...};
}

// More tests than are kept answered for ASCII, asked in turn and again: each
// split answers by its own test.
TEST(split_runs, answers_by_the_test_given_however_many_were_asked_before) {
  // Twenty tests outnumber the 16 slots of ascii_answers: the 17th new one takes over the oldest
  // slot, so later rounds ask again for tests whose answers were replaced. Answers left over from
  // another test would show up as a wrong letter.
  const std::vector<bool (*)(char32_t)> tests =
      tests_of(std::make_integer_sequence<char32_t, 20>{});
  const std::string_view text = "abcdefghijklmnopqrstuvwxyz éaé ka";
  for (int round = 0; round < 3; ++round) {
    for (std::size_t i = 0; i < tests.size(); ++i) {
      const char letter = static_cast<char>('a' + i);
      // The alphabet starts at byte 0 with one byte a letter, so the letter of test i is found at
      // offset i.
      Views want{text.substr(i, 1)};
      if (letter == 'a') {
        // Here "éaé" stays one run, as 'a' and "é" both pass. For any other letter the 'a' splits
        // it into two "é", and only 'k' also matches in the final "ka".
        want = {"a", "éaé", "a"};
      } else {
        want.push_back("é");
        want.push_back("é");
        if (letter == 'k') want.push_back("k");
      }
      EXPECT_EQ(split_runs(text, tests[i]), want) << "letter " << letter << ", round " << round;
    }
  }
}

TEST(string_push_char, appends_one_to_four_bytes) {
  std::string text = "a";
  for (const char32_t c : {U'b', U'é', U'€', U'🏁'}) string_push_char(text, c);
  EXPECT_EQ(text, "abé€🏁");
  // The first 1 is the "a" already there, which must survive; the others are the bytes of each
  // character added.
  EXPECT_EQ(text.size(), 1 + 1 + 2 + 3 + 4);
}

TEST(split_alpha_words, cuts_at_non_letters_but_keeps_apostrophes_inside_words) {
  struct Row {
    std::string_view text;
    Views want;
  };
  // In "it''s" the first apostrophe is followed by another one, not a letter, so it ends the word,
  // and the second finds no word open. The literal with \xC3 is written in two parts because "b"
  // is a hex digit and would otherwise be read into the escape.
  const Row rows[] = {
      {"don't box", {"don't", "box"}},
      {"can't", {"can't"}},
      {"Won\u2019t box", {"Won\u2019t", "box"}},
      {"'box' now", {"box", "now"}},  // quotes are not part of a word
      {"the drivers' line", {"the", "drivers", "line"}},
      {"it''s", {"it", "s"}},
      {"P3, box-box", {"P", "box", "box"}},  // digits and hyphens separate
      {"não\u00A0dá,próxima", {"não", "dá", "próxima"}},
      {"a\xC3"
       "b",
       {"a", "b"}},  // a broken byte separates
      {" 12 ... ", {}},
      {"", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(split_alpha_words(row.text), row.want);
  }
}

TEST(last_white_space_word, and_text_char_count) {
  EXPECT_EQ(last_white_space_word("Ana de Souza"), "Souza");
  EXPECT_EQ(last_white_space_word("Ana\u00A0Souza\u3000 "), "Souza");
  EXPECT_EQ(last_white_space_word("Souza"), "Souza");
  EXPECT_EQ(last_white_space_word(" \t"), "");
  EXPECT_EQ(first_white_space_word("\u3000Ana\u00A0de Souza"), "Ana");
  EXPECT_EQ(first_white_space_word("Souza"), "Souza");
  EXPECT_EQ(first_white_space_word(" \t"), "");
  // Five bytes but three characters: "Ç" and "ã" take two bytes each.
  EXPECT_EQ(text_char_count("Ção"), 3u);
  EXPECT_EQ(text_char_count("a\xC3"), 2u);
  EXPECT_EQ(text_char_count(""), 0u);
}

TEST(guard_word_count, counts_pieces_between_unicode_white_space) {
  EXPECT_EQ(guard_word_count(""), 0u);
  EXPECT_EQ(guard_word_count(" \t\u3000 "), 0u);
  // The no-break space, the double space and the line separator each make one gap, and the comma
  // stays with "lap": four pieces.
  EXPECT_EQ(guard_word_count("Box\u00A0this  lap,\u2028now"), 4u);
}

TEST(guard_text_has_alnum, finds_any_letter_or_digit) {
  EXPECT_FALSE(guard_text_has_alnum(""));
  EXPECT_FALSE(guard_text_has_alnum(" , . !"));
  EXPECT_TRUE(guard_text_has_alnum(", 3."));
  EXPECT_TRUE(guard_text_has_alnum("\u00AA"));
  EXPECT_TRUE(guard_text_has_alnum("é"));
}

TEST(trims, return_the_untrimmed_middle_of_their_input) {
  using Trim = std::string_view (*)(std::string_view);
  // The name is there for the trace, as a function pointer would not tell which trim failed.
  struct Row {
    Trim trim;
    const char* name;
    std::string_view text;
    std::string_view want;
  };
  const Row rows[] = {
      {trim_to_alphanumeric, "alnum", "(P3)", "P3"},
      {trim_to_alphanumeric, "alnum", "«Ébano»,", "Ébano"},
      {trim_to_alphanumeric, "alnum", "a (b) c", "a (b) c"},
      {trim_to_alphanumeric, "alnum", "--", ""},
      {trim_to_alphanumeric, "alnum", "\xC3x\xC3", "x"},  // broken bytes are no letters
      {trim_to_digits, "digits", "P12,", "12"},
      {trim_to_digits, "digits", "lap 3 of 10", "3 of 10"},
      {trim_to_digits, "digits", "no digits", ""},
      {trim_to_digits, "digits", "²3", "3"},  // ASCII digits only
      {trim_punctuation, "punct", "  Box, box!  ", "Box, box"},
      {trim_punctuation, "punct", "\u00A0ok?\u3000", "ok"},
      {trim_punctuation, "punct", "(ok)", "(ok)"},
      {trim_punctuation, "punct", " .,!? ", ""},
      {trim_start_punctuation, "start", ", ok.", "ok."},
      {trim_start_punctuation, "start", "...", ""},
      {trim_start_punctuation, "start", "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.name << " " << row.text);
    const std::string_view got = row.trim(row.text);
    EXPECT_EQ(got, row.want);
    // A view into the input, never a copy.
    EXPECT_GE(got.data(), row.text.data());
    // Equality is allowed because an empty result may sit at the very end of the input, as
    // trim_both returns it when nothing is kept.
    EXPECT_LE(got.data() + got.size(), row.text.data() + row.text.size());
  }
}

}  // namespace
}  // namespace wendivalo::engine
