#include "engine/guard/claims/rivals/rival_numbers_check.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "engine/features/tests/installed_switches.h"
#include "engine/guard/text/digit_marks.h"
#include "engine/guard/text/phrase_book.h"

namespace wendivalo::engine {
namespace {

// name, gap, place, last lap, best lap, and the sector gaps in columns 12 to 14.
std::string row(std::string_view name, std::string_view gap, std::string_view place,
                std::string_view last, std::string_view best, std::string_view sectors) {
  return std::string(name) + "\t" + std::string(gap) + "\t\t" + std::string(place) + "\t" +
         std::string(last) + "\t" + std::string(best) + "\t\t\t\t\t\t\t" + std::string(sectors);
}

// Souza leads, Dorvane runs second, Kessick third right ahead of us in fourth.
Facts field() {
  return {{"field_gaps", row("Lia Souza", "6.2", "1", "91.5", "91.2", "") + "\n" +
                             row("Teo Dorvane", "1.4", "2", "92.80", "91.92", "-0.30\t0.02\t0.4") +
                             "\n" + row("Rui Kessick", "0.8", "3", "92.30", "92.10", "") + "\n"},
          {"driver_ahead", "Rui Kessick"},
          {"class_place", "4"},
          {"two_ahead_driver", "Teo Dorvane"},
          {"two_ahead_place", "2"},
          {"two_ahead_gap", "4.1"},
          {"two_ahead_gain", "0.3"}};
}

// The hidden form of a number: each digit as its mark.
std::string hidden(std::string_view number) {
  std::string out;
  text_mask_digits(number, out);
  return out;
}

struct RivalNumberCase {
  std::string_view sentence;
  std::string_view question;
  std::optional<std::string> want;  // nothing: the sentence is cut
};

void expect_cases(const Facts& facts, std::initializer_list<RivalNumberCase> cases) {
  for (const RivalNumberCase& c : cases)
    EXPECT_EQ(claims_rival_numbers_check(c.sentence, c.question, facts), c.want)
        << c.sentence << " | " << c.question;
}

TEST(claims_rival_numbers_check, numbers_said_of_a_named_rival) {
  expect_cases(
      field(),
      {
          {"Dorvane is 1.4 back.", "", "Dorvane is " + hidden("1.4") + " back."},
          {"Dorvane is 2.5 back.", "", std::nullopt},
          {"Kessick is 2.5 ahead.", "", "Kessick is 2.5 ahead."},  // beside us: grounded later
          {"Dorvane is 1.26 back.", "", "Dorvane is " + hidden("1.26") + " back."},  // 0.14 off
          {"Dorvane is 1.25 back.", "", std::nullopt},  // 0.15 off: past a gap's margin
          {"Dorvane did 1:32.75 there.", "", "Dorvane did " + hidden("1:32.75") + " there."},
          {"Dorvane did 1:32.74 there.", "", std::nullopt},  // 0.06 from his last lap
          {"O Dorvane está a 1,4.", "", "O Dorvane está a " + hidden("1,4") + "."},
          {"O Dorvane está a 1,8.", "", std::nullopt},
          {"Souza is P1.", "", "Souza is P" + hidden("1") + "."},  // the full stop stays
          {"Dorvane is 1.2.3 back.", "", std::nullopt},            // no number to read
          {"Dorvane in #7 is close.", "", "Dorvane in #7 is close."},
          // The clause ends at ". ": the number after it is nobody's.
          {"Dorvane pits. Gap is 9.9 now.", "", "Dorvane pits. Gap is 9.9 now."},
          // A name right before a digit is still named; a longer word is not.
          {"Dorvane2 is 9.9 back.", "", std::nullopt},
          {"Dorvaneson is 9.9 back.", "", "Dorvaneson is 9.9 back."},
          {"The leader is 6.2 ahead.", "", "The leader is " + hidden("6.2") + " ahead."},
          {"The leader is 3.0 ahead.", "", std::nullopt},
      });
}

TEST(claims_rival_numbers_check, places_car_numbers_and_race_maths) {
  Facts facts = field();
  expect_cases(facts,
               {
                   // His own place, and places that name nobody.
                   {"Você está em P4.", "", "Você está em P4."},
                   {"AP2 is 9.9 back.", "", "AP2 is 9.9 back."},
                   {"5P2 is 9.9 back.", "", "5P2 is 9.9 back."},
                   {"p2 is 9.9 back.", "", "p2 is 9.9 back."},
                   {"P2 is 9.9 back.", "", std::nullopt},
                   // The race-math target's place stays for the place grounding;
                   // the gap is then his.
                   {"P2 is 4.1 s ahead.", "", "P2 is " + hidden("4.1") + " s ahead."},
                   {"P2 is 5.0 s ahead.", "", std::nullopt},
                   {"You're 1.8 up on P5 Dorvane.", "", std::nullopt},
                   // Said of the driver, a rival's place is not his: it stays
                   // for the number check, which cuts it.
                   {"You're P2.", "", "You're P2."},
                   {"Okay, you're in P1 now.", "", "Okay, you're in P1 now."},
                   {"You're up to P2.", "", "You're up to P2."},
                   {"Você tá em P3.", "", "Você tá em P3."},
                   {"Tamo em P2, segue.", "", "Tamo em P2, segue."},
                   {"P2 for you now.", "", "P2 for you now."},
                   {"Nice, P3 for us.", "", "Nice, P3 for us."},
                   {"P3 pra você agora.", "", "P3 pra você agora."},
                   // Said of a rival or beside the driver, it is still the rival's.
                   {"You're 0.8 behind P3.", "", "You're 0.8 behind P" + hidden("3") + "."},
                   {"You're close to P3.", "", "You're close to P" + hidden("3") + "."},
                   {"Souza, the leader, is P1.", "", "Souza, the leader, is P" + hidden("1") + "."},
               });
  facts["class_place"] = "2";  // his place, but a rival's too: the rival decides
  expect_cases(facts, {{"P2 is 9.9 back.", "", std::nullopt}});
  const InstalledSwitches off{{"s3.rival_race_math", false}};
  expect_cases(field(), {
                            {"P2 is 4.1 s ahead.", "", std::nullopt},
                            {"P2 is 1.4 s ahead.", "",
                             "P" + hidden("2") + " is " + hidden("1.4") + " s ahead."},
                        });
}

TEST(claims_rival_numbers_check, a_name_after_the_number) {
  expect_cases(
      field(),
      {
          {"A gap of 1.4 to Dorvane.", "", "A gap of " + hidden("1.4") + " to Dorvane."},
          {"A gap of 1.8 to Dorvane.", "", std::nullopt},
          {"Faltam 1,4 do Dorvane.", "", "Faltam " + hidden("1,4") + " do Dorvane."},
          // A comparison is no figure of his; too many words between are no tie.
          {"You're 1.8 quicker than Dorvane.", "", "You're 1.8 quicker than Dorvane."},
          {"A gap of 1.8 to the car of Dorvane.", "", "A gap of 1.8 to the car of Dorvane."},
          // An ordinal place is tied even in a comparison.
          {"Você está a 1,8 pro segundo, mais rápido.", "", std::nullopt},
          {"Você está a 1,4 pro segundo, mais rápido.", "",
           "Você está a " + hidden("1,4") + " pro segundo, mais rápido."},
      });
  const InstalledSwitches off{{"s3.ground_by_meaning", false}};
  expect_cases(field(), {{"A gap of 1.8 to Dorvane.", "", "A gap of 1.8 to Dorvane."}});
}

TEST(claims_rival_numbers_check, numbers_answering_a_question_about_a_rival) {
  expect_cases(field(),
               {
                   {"He is 9.9 back.", "Where is the leader?", "He is 9.9 back."},
                   {"He is 6.2 back.", "Where is the leader?", "He is " + hidden("6.2") + " back."},
                   {"Falta 1,4.", "Quanto falta pro Dorvane?", "Falta " + hidden("1,4") + "."},
                   {"He is 6.2 back.", "How am I doing?", "He is 6.2 back."},
                   {"It reads 1.2.3 now.", "And Dorvane?", "It reads 1.2.3 now."},
               });
}

TEST(claims_rival_numbers_check, sector_labels_and_sector_claims) {
  expect_cases(field(), {
                            // His sector 2 gap is 0.02: he is not quicker there.
                            {"Dorvane is quicker in sector 2.", "", std::nullopt},
                            {"Dorvane is quicker in sector 1.", "",
                             "Dorvane is quicker in sector " + hidden("1") + "."},
                            {"He gains in S2.", "What about Dorvane?", std::nullopt},
                            {"Dorvane loses 0.4 in sector 3.", "",
                             "Dorvane loses " + hidden("0.4") + " in sector " + hidden("3") + "."},
                        });
}

// What the driver hears once the answer guard says the marks.
std::string as_said(std::string text, const PhraseBook& book) {
  for (std::size_t at = text.find(kBestMark); at != std::string::npos;
       at = text.find(kBestMark, at))
    text.replace(at, kBestMark.size(), std::string(book.best_word) + " ");
  return text_unmasked(text);
}

TEST(claims_rival_numbers_check, a_best_lap_said_without_the_word_gets_it) {
  const Facts facts = field();
  struct Said {
    std::string_view sentence;
    std::string_view question;
    bool portuguese;
    std::string_view heard;
  };
  const Said cases[] = {
      {"Dorvane did 1:31.9.", "", false, "Dorvane did best 1:31.9."},
      {"O Dorvane fez 1:31,9.", "", true, "O Dorvane fez melhor 1:31,9."},
      {"His lap was 1:31.9.", "How fast is Dorvane?", false, "His lap was best 1:31.9."},
      {"Dorvane's best is 1:31.9.", "", false, "Dorvane's best is 1:31.9."},
  };
  for (const Said& c : cases) {
    const std::optional<std::string> kept =
        claims_rival_numbers_check(c.sentence, c.question, facts);
    ASSERT_TRUE(kept) << c.sentence;
    EXPECT_NE(*kept, c.sentence);  // the time is hidden either way
    EXPECT_EQ(as_said(*kept, phrase_book_for(c.portuguese)), c.heard);
  }
}

TEST(claims_rival_numbers_check, without_a_field_nothing_is_checked) {
  const std::string_view sentence = "Dorvane is 9.9 back, P2 at 1:40.0.";
  EXPECT_EQ(claims_rival_numbers_check(sentence, "And Dorvane?", {}), sentence);
  EXPECT_EQ(claims_rival_numbers_check(sentence, "", {{"class_place", "2"}}), sentence);
}

}  // namespace
}  // namespace wendivalo::engine
