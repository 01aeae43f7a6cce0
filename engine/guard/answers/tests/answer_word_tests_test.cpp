/*
 * Checks the small text tests that tell whether an answer is a bare yes or no, a bare
 * acknowledgement, an echo of the question, or Portuguese with an English word in it. Each
 * function is driven by a table of short texts, and near misses mark where a match stops.
 */
#include "engine/guard/answers/answer_word_tests.h"

#include <gtest/gtest.h>

#include <string_view>

namespace wendivalo::engine {
namespace {

struct WordCase {
  std::string_view text;
  bool yes_no;
  bool ack;
};

TEST(answer_word_tests, bare_yes_no_and_acknowledgements) {
  // Numbers and punctuation don't count as words, so "Yes, 3." is still bare, but "laps" makes it
  // a real answer. An acknowledgement must be one known phrase by itself: joining two fails, and
  // "OK" passes where "okay" does not.
  const WordCase cases[] = {
      {"", false, false},
      {"3.4, 12!", false, false},
      {"No.", true, false},
      {"no, not yet", true, false},
      {"Sim, ainda NÃO.", true, false},
      {"Yes, 3.", true, false},
      {"Yes, 3 laps.", false, false},
      {"Copy that.", false, true},
      {"Got it", false, true},
      {"OK", false, true},
      {"Entendido!", false, true},
      {"Roger and copy", false, false},
      {"Copy, got it", false, false},
      {"okay", false, false},
  };
  for (const WordCase& c : cases) {
    EXPECT_EQ(guard_answer_is_bare_yes_no(c.text), c.yes_no) << c.text;
    EXPECT_EQ(guard_answer_is_bare_ack(c.text), c.ack) << c.text;
  }
}

TEST(answer_word_tests, echo_needs_three_words_in_the_same_order) {
  struct Case {
    std::string_view sentence;
    std::string_view question;
    bool echoed;
  };
  // Case and punctuation are ignored, and an apostrophe splits a word, so "what's" equals "what
  // s". The sentence must then match the question from end to end: "to him" breaks it, and the two
  // words of "my gap" are too few even when equal.
  const Case cases[] = {
      {"What's my gap?", "what's my gap", true},
      {"WHAT S MY GAP", "what's my gap", true},
      {"What's my gap to him?", "what's my gap", false},
      {"My gap what's?", "what's my gap", false},
      {"my gap", "my gap", false},
      {"Gap to P3.", "gap to p3", true},
      {"Gap to P4.", "gap to p3", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(guard_answer_echoes_question(c.sentence, c.question), c.echoed) << c.sentence;
}

TEST(answer_word_tests, english_word_in_a_portuguese_answer) {
  // Names in these facts contain English words on purpose: push, last, corner and window must be
  // excused when they are part of a driver's or corner's name.
  const Facts facts{{"drivers", "Ana Push\r\nTeo Lima"},
                    {"corners", "Last Corner"},
                    {"other_corners", "Window Bend"}};
  struct Case {
    std::string_view text;
    bool english;
  };
  // Racing terms such as "Stop and go" and "Drive-through" pass in Portuguese, and the push inside
  // {last_push} is not read as a word.
  const Case cases[] = {
      {"Push agora, tá bom.", true},
      {"Motor overheating, cuidado.", true},
      {"Stop and go por excesso de velocidade.", false},
      {"Drive-through pra você.", false},
      {"Ana Push tá perto.", false},
      {"Cuidado na Last Corner e na Window Bend.", false},
      {"Gap {last_push} pro carro.", false},
      {"Volta boa, segue assim.", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(guard_answer_has_english_word(c.text, facts, kPhraseBookPortuguese), c.english)
        << c.text;
  // The same name without the drivers fact counts as English, so it is the fact that excuses it.
  EXPECT_TRUE(guard_answer_has_english_word("Ana Push", {}, kPhraseBookPortuguese));
}

}  // namespace
}  // namespace wendivalo::engine
