/*
 * Checks that a line's side words, gaps and calls to defend or attack agree with the cars it
 * names, and returns the line, a corrected line, or nothing when it contradicts itself. A wrong
 * side word is turned when the sentence is clearly about the car the gap belongs to; otherwise the
 * line is rejected. claims_other_drivers lists the field without the cars ahead and behind, and
 * claims_ground_line runs the side checks after it has put placeholders in for names.
 */
#include "engine/guard/claims/rivals/line_side_checks.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/features/tests/installed_switches.h"
#include "engine/guard/claims/rivals/line_car_grounding.h"

namespace wendivalo::engine {
namespace {

struct SideCase {
  std::string_view text;
  std::optional<std::string> checked;  // nothing: rejected
};

void expect_checked(const Facts& facts, const std::vector<SideCase>& cases,
                    bool portuguese = false) {
  for (const SideCase& c : cases)
    EXPECT_EQ(claims_line_side_checks(c.text, facts, phrase_book_for(portuguese), true), c.checked)
        << c.text;
}

// A passing line must come back letter for letter, so an unwanted rewrite fails too.
SideCase passes(std::string_view text) { return {text, std::string(text)}; }
SideCase rejects(std::string_view text) { return {text, std::nullopt}; }

TEST(claims_line_side_checks, rejects_defending_against_the_car_ahead_or_attacking_the_one_behind) {
  // One defends from the car behind and attacks the car ahead. "Under attack from" turns the
  // direction round, and with both cars in the clause, or the call in another sentence, no
  // contradiction can be shown.
  expect_checked({}, {rejects("Defend from {driver_ahead}"), passes("Defend from {driver_behind}"),
                      passes("Under attack from {driver_behind}"),
                      rejects("Attack {driver_behind}"), rejects("Good. Attack {driver_behind}!"),
                      passes("{driver_ahead} and {driver_behind}: defend or attack"),
                      passes("{driver_ahead} 1.2 ahead. Defend")});
}

TEST(claims_line_side_checks, holds_side_phrases_and_side_words_to_the_car_they_name) {
  // A comma ends the clause, so in "ahead, defend" the wrong side stands alone and is rejected;
  // "but defend" stays in the same clause and lets it pass. A clause about a sector is let
  // through.
  expect_checked({}, {
                         rejects("Behind {driver_behind}"),
                         rejects("Ahead of {driver_ahead}"),
                         passes("Behind {driver_ahead}"),
                         passes("Ahead of {driver_behind}"),
                         rejects("{driver_behind} is ahead"),
                         passes("{driver_behind} ahead but defend"),
                         rejects("{driver_behind} ahead, defend"),
                         rejects("{driver_ahead} is behind"),
                         passes("{driver_ahead} is behind in sector two"),
                     });
  expect_checked({}, {rejects("à frente do {driver_ahead}"), passes("atrás do {driver_ahead}")},
                 true);
}

TEST(claims_line_side_checks, rejects_a_gap_said_next_to_another_car) {
  // Vidrel and Ray are neither ahead nor behind, so a gap said to them is wrong. A first name, a
  // surname or a lower-case full name is enough to tell, but a three-letter surname alone is not.
  const Facts facts = {{"driver_ahead", "Ivo Marskell"},
                       {"driver_behind", "Lee Jonas"},
                       {"drivers", "Ivo Marskell\nEdvin Vidrel\nLee Jonas\nTom Ray"}};
  expect_checked(facts, {
                            rejects("{gap_ahead} to {driver_behind}"),
                            rejects("{gap_behind} to {driver_ahead}"),
                            passes("{gap_behind} to {driver_behind}"),
                            rejects("{gap_ahead} to Vidrel"),
                            rejects("{gap_behind} to Vidrel's car"),
                            rejects("{gap_ahead} to Edvin"),
                            rejects("{gap_ahead} to tom ray"),
                            passes("{gap_ahead} to Ray"),  // a three-letter surname
                            passes("{gap_ahead} to {driver_ahead}"),
                        });
  // Edvin fits two drivers here, so the first name points at nobody for certain and the line
  // stands.
  const Facts shared = {{"drivers", "Edvin Vidrel\nEdvin Holm"}};
  expect_checked(shared, {passes("{gap_ahead} to Edvin")});
  // First names of one length and the same end letters are still told apart.
  const Facts alike = {{"drivers", "Edvin Vidrel\nErvin Holm\nEavin Kors\nLee Jonas"}};
  expect_checked(alike, {rejects("{gap_ahead} to Edvin"), rejects("{gap_ahead} to Ervin")});
  // Edvin is shared and passes, while Ervin, one letter away, belongs to Holm alone and is still
  // rejected.
  const Facts alike_shared = {{"drivers", "Edvin Vidrel\nErvin Holm\nEdvin Kors"}};
  expect_checked(alike_shared, {passes("{gap_ahead} to Edvin"), rejects("{gap_ahead} to Ervin")});
  const InstalledSwitches off{{"s3.gap_first_name", false}};
  expect_checked(facts, {passes("{gap_ahead} to Edvin")});
}

TEST(claims_line_side_checks, turns_a_side_word_only_for_the_car_the_sentence_is_about) {
  // The gaps differ, 0.1 ahead and 0.8 behind, so each number belongs to one side. Not const,
  // because the gap behind is changed further down.
  Facts facts = {{"driver_ahead", "Ivo Marskell"},
                 {"driver_behind", "Lee Jonas"},
                 {"drivers", "Ivo Marskell\nEdvin Vidrel\nLee Jonas\nJan Hartmann"},
                 {"gap_ahead", "0.1"},
                 {"gap_behind", "0.8"}};
  // Marskell is the car ahead, so "{gap_ahead} behind you, Marskell" has the right gap and car and
  // one wrong word, which is turned: "behind you" becomes "ahead of you". Jonas does not fit the
  // gap ahead, Hartmann is neither neighbour, and without a name nothing shows which car is meant,
  // so those lines go.
  expect_checked(
      facts,
      {
          // The side word speaks of the car the gap is to.
          passes("{gap_behind} ahead of {driver_behind}"),
          passes("{gap_behind} seconds and more ahead"),  // too far into the tail
          passes("{gap_behind}, ahead"),
          passes("{gap_ahead} to the car ahead"),
          passes("He's {gap_behind} behind you, Jonas"),
          // With the driver as the subject the other car is on the other side.
          passes("You're {gap_behind} ahead"),
          passes("You're {gap_ahead} behind him"),
          // The subject is the car whose side the turned word names: the
          // word turns, and its grammar with it.
          {"He's {gap_ahead} behind you, Marskell", "He's {gap_ahead} ahead of you, Marskell"},
          {"Marskell's {gap_ahead} behind", "Marskell's {gap_ahead} ahead"},
          {"She's {gap_behind} ahead of you, Jonas", "She's {gap_behind} behind you, Jonas"},
          // Otherwise the words are held to the gap and the line goes.
          rejects("He's {gap_ahead} behind you, Hartmann"),
          rejects("He's {gap_ahead} behind you, Jonas"),
          rejects("He's {gap_ahead} behind you"),
          rejects("{gap_behind} ahead"),
          rejects("{gap_ahead} behind. {gap_ahead} behind"),
          rejects("{gap_behind} to the car ahead"),
          rejects("You're {gap_behind} behind"),
      });
  expect_checked(facts,
                 {
                     passes("{gap_ahead} atrás do {driver_ahead}"),
                     passes("Você tá a {gap_behind} do carro atrás"),
                     passes("Você tá {gap_ahead} atrás dele"),
                     {"Ele tá {gap_ahead} atrás de você, Marskell",
                      "Ele tá {gap_ahead} à frente de você, Marskell"},
                     rejects("{gap_ahead} atrás"),
                     rejects("Ele tá {gap_ahead} atrás de você, Jonas"),
                 },
                 true);
  // With both gaps the same the number is kept and bound to the side the
  // words name.
  facts["gap_behind"] = "0.1";
  // At 0.1 on both sides the words win over the placeholder: Jonas is behind, so gap_ahead becomes
  // gap_behind and the number said stays the same.
  expect_checked(facts,
                 {{"He's {gap_ahead} behind you, Jonas", "He's {gap_behind} behind you, Jonas"},
                  {"{gap_behind} ahead", "{gap_ahead} ahead"}});
}

TEST(claims_other_drivers, leaves_out_the_cars_ahead_and_behind) {
  using Names = std::vector<std::string_view>;
  const Facts facts = {{"driver_ahead", "Ivo Marskell"},
                       {"drivers", "Ivo Marskell\nEdvin Vidrel\nIvo marskell"}};
  // Names are compared letter for letter, so "Ivo marskell" is not taken for the car ahead and
  // stays in the list.
  EXPECT_EQ(claims_other_drivers(facts), (Names{"Edvin Vidrel", "Ivo marskell"}));
  EXPECT_TRUE(claims_other_drivers({}).empty());
}

TEST(claims_ground_line, runs_the_side_checks_on_the_grounded_text) {
  const Facts facts = {{"driver_ahead", "Ivo Marskell"},
                       {"driver_behind", "Edvin Vidrel"},
                       {"drivers", "Ivo Marskell\nEdvin Vidrel"}};
  const PhraseBook& book = phrase_book_for(false);
  // Marskell becomes {driver_ahead} first; after that, defending from the car ahead shows as a
  // contradiction.
  EXPECT_EQ(claims_ground_line("Defend from Marskell", facts, book), std::nullopt);
  EXPECT_EQ(claims_ground_line("Vidrel is {gap_behind} ahead", facts, book), std::nullopt);
  // Defending against Vidrel settles that the sentence is about the car behind, so "ahead" is
  // turned and the line is kept.
  EXPECT_EQ(claims_ground_line("Defend Vidrel, {gap_behind} ahead", facts, book),
            "Defend {driver_behind}, {gap_behind} behind");
}

}  // namespace
}  // namespace wendivalo::engine
