/*
 * Checks ground_line_numbers(), which replaces a number in a spoken line by the braced key of the
 * fact that backs it, and leaves the number as written when no fact fits. A match needs more than
 * an equal value: the words around the number decide which car, unit and meaning it may bind to.
 * Digits inside labels are held out under private marks while this happens, and label_mask_token()
 * builds those marks. The cases run with an English or a Portuguese phrase book.
 */
#include "engine/guard/grounding/line_grounding.h"

#include <gtest/gtest.h>

#include <span>
#include <string_view>

#include "engine/guard/grounding/tests/grounding_rows.h"

namespace wendivalo::engine {
namespace {

// Runs the rows with the English book only; Portuguese rows call the grounding directly.
void expect_rows(std::span<const GroundingRow> rows, const Facts& facts) {
  for (const GroundingRow& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(ground_line_numbers(row.text, facts, kPhraseBookEnglish), row.want);
  }
}

TEST(ground_line_numbers, reads_places_in_class_and_fuel_as_energy) {
  // Keys already in the line are corrected too. A bare {place} becomes {class_place}, but a line
  // that says "overall" keeps it. {fuel_laps} becomes {energy_laps} when only the energy fact
  // exists.
  const Facts energy{{"class_place", "2"}, {"energy_laps", "6"}};
  const GroundingRow rows[] = {
      {"You're P4 overall, {place}", "You're P4 overall, {place}"},
      {"You're {place}", "You're {class_place}"},
      {"{fuel_laps} laps left", "{energy_laps} laps left"},
  };
  expect_rows(rows, energy);
  const Facts both{{"fuel_laps", "5"}, {"energy_laps", "6"}};
  EXPECT_EQ(ground_line_numbers("{fuel_laps} laps left", both, kPhraseBookEnglish),
            "{fuel_laps} laps left");
  // With neither fuel nor energy among the facts there is nothing to swap to, so the key stays.
  EXPECT_EQ(
      ground_line_numbers("{fuel_laps} laps left", Facts{{"class_place", "4"}}, kPhraseBookEnglish),
      "{fuel_laps} laps left");
  EXPECT_EQ(ground_line_numbers("{fuel_laps} laps left", Facts{}, kPhraseBookEnglish),
            "{fuel_laps} laps left");
}

// Numbers said in words and places said as ordinals reach the grounding by
// meaning as digits and places do; "'s" before a small number is no sector.
TEST(ground_line_numbers, numbers_in_words_ordinals_and_apostrophe_s) {
  // The values are chosen to compete: "He's 2 behind" could match the 2 laps done, but "behind"
  // leads it to the gap of 2.0.
  const Facts facts{{"gap_ahead", "1.5"}, {"driver_ahead", "Lars Dahl"},
                    {"class_place", "5"}, {"gap_behind", "2.0"},
                    {"laps_done", "2"},   {"sector_no", "1"}};
  const GroundingRow portuguese[] = {
      {"Dahl a um segundo e meio à frente.", "Dahl a {gap_ahead} segundos à frente."},
      {"Você é quinto, segura o ritmo.", "Você é P{class_place}, segura o ritmo."},
      {"Você é terceiro, segura o ritmo.", "Você é terceiro, segura o ritmo."},
  };
  // "terceiro" matches no place, as the class place is 5, and the word then comes back unchanged
  // instead of as "P3".
  for (const GroundingRow& row : portuguese) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(ground_line_numbers(row.text, facts, kPhraseBookPortuguese), row.want);
  }
  const GroundingRow english[] = {
      {"You're fifth, Dahl a second and a half up.",
       "You're P{class_place}, Dahl {gap_ahead} seconds up."},
      {"He's 2 behind", "He's {gap_behind} behind"},
      {"That's 2 laps completed", "That's {laps_done} laps completed"},
  };
  expect_rows(english, facts);
  // One and a half seconds is 1.5, which a gap of 1.4 does not back. The "um" must not bind to the
  // one lap left either, and the line returns in its own words.
  const Facts slower{{"gap_ahead", "1.4"}, {"driver_ahead", "Lars Dahl"}, {"laps_left", "1"}};
  EXPECT_EQ(
      ground_line_numbers("Dahl a um segundo e meio à frente.", slower, kPhraseBookPortuguese),
      "Dahl a um segundo e meio à frente.");
}

TEST(ground_line_numbers, keeps_the_digits_of_labels_whole) {
  // The 10 laps left share their digits with "Turn 10", so a label not held out would turn into a
  // lap count.
  const Facts facts{{"class_place", "3"},
                    {"classes", "GT3\nLMP2"},
                    {"track_turns", "Turn 1\nTurn 10"},
                    {"laps_left", "10"},
                    {"gap_behind", "0.8"}};
  const GroundingRow rows[] = {
      {"LMP2 car behind, P3", "LMP2 car behind, P{class_place}"},
      // "Losing" names no gap: the gap behind reading 0.8 backs nothing.
      {"Turn 10 is where he's losing 0.8", "Turn 10 is where he's losing 0.8"},
      {"Turn 10 is where he's 0.8 behind", "Turn 10 is where he's {gap_behind} behind"},
      {"Turn 1, then 10 laps left", "Turn 1, then {laps_left} laps left"},
      {"GT3 traffic ahead", "GT3 traffic ahead"},
  };
  expect_rows(rows, facts);

  // A car number is a label where it stands alone, never glued to a letter or
  // inside another number.
  const Facts numbers{{"drivers", "Ana Reis 7\nTom Quist 3"},
                      {"class_place", "3"},
                      {"last_lap", "1:37.3"},
                      {"gap_ahead", "0.3"},
                      {"laps_left", "7"}};
  // Ana Reis has number 7, so "7 laps left" stays as written even with 7 laps left: a lone 7 is
  // taken for her number. The 3 in "1:37.3" sits inside a longer number and does not hide the lap
  // time.
  const GroundingRow number_rows[] = {
      {"Last lap 1:37.3. Car 7 ahead by 0.3", "Last lap {last_lap}. Car 7 ahead by {gap_ahead}"},
      {"7 laps left", "7 laps left"},
      {"3.", "3."},
      {"P3 now, car #3 behind", "P{class_place} now, car #3 behind"},
  };
  expect_rows(number_rows, numbers);
}

TEST(ground_line_numbers, runs_every_step_in_order) {
  // Matching allows for speech: 95 is read as 60 + 35 seconds, 1:34.63 matches 1:34.6, "1,4"
  // matches 1.4, and 87 degrees still matches 86.0.
  const Facts facts{{"class_place", "3"},    {"last_lap", "1:35.0"}, {"gap_ahead", "1.4"},
                    {"laps_left", "12"},     {"podium_place", "3"},  {"best_lap", "1:34.6"},
                    {"front_tyre_c", "86.0"}};
  const GroundingRow rows[] = {
      {"You're P three", "You're P{class_place}"},
      {"Last lap 95", "Last lap {last_lap}"},  // read as 1:35.0
      {"Gap 1,4, best 1:34.63", "Gap {gap_ahead}, best {best_lap}"},
      {"twelve laps left", "{laps_left} laps left"},
      {"You're up to P3", "You're up to P{class_place}"},
      {"Fronts at 87°", "Fronts at {front_tyre_c}°"},
  };
  expect_rows(rows, facts);

  // A place binds only to the car spoken of: the podium's place is not his.
  Facts p5 = facts;
  // Now only the podium's place is 3, so an equal value alone must not bind.
  p5["class_place"] = "5";
  EXPECT_EQ(ground_line_numbers("You're up to P3", p5, kPhraseBookEnglish), "You're up to P3");
  EXPECT_EQ(ground_line_numbers("The podium is P3", p5, kPhraseBookEnglish),
            "The podium is P{podium_place}");
}

// A fuel sentence binds the fuel's laps only: what lasts there is the tank,
// never the tyres whose life has the same words.
TEST(ground_line_numbers, a_fuel_sentence_binds_fuel_laps_only) {
  const Facts facts{{"fuel_laps", "3"}, {"tyre_laps", "11"}};
  const GroundingRow rows[] = {
      {"Fuel is good for 11 laps.", "Fuel is good for 11 laps."},
      {"Fuel is good for 3 laps.", "Fuel is good for {fuel_laps} laps."},
      {"The tank lasts 11 laps.", "The tank lasts 11 laps."},
      {"Tyres are good for 11 laps.", "Tyres are good for {tyre_laps} laps."},
      {"They're good for 11 laps.", "They're good for {tyre_laps} laps."},
  };
  expect_rows(rows, facts);
  // The subject words must work in Portuguese as well: "combustível" shuts out the tyre life of
  // 11, "pneu" lets it in.
  EXPECT_EQ(ground_line_numbers("O combustível dura 11 voltas.", facts, kPhraseBookPortuguese),
            "O combustível dura 11 voltas.");
  EXPECT_EQ(ground_line_numbers("O pneu aguenta 11 voltas.", facts, kPhraseBookPortuguese),
            "O pneu aguenta {tyre_laps} voltas.");
}

// The player's class named by its name with a best lap is the class's best,
// also where the class is a label ("classes") with digits; with no best-lap
// word it names no car.
TEST(ground_line_numbers, a_class_named_by_its_name_is_the_class) {
  // leader_best_lap equals class_best_lap, so the value cannot settle the choice and the class
  // name has to. The player's own 1:39.9 must not bind once the class is named.
  Facts facts{{"my_class", "GT3"},        {"class_best_lap", "1:39.1"}, {"best_lap", "1:39.9"},
              {"leader_best_lap", "1:39.1"}, {"last_lap", "1:40.2"},    {"gap_behind", "1.4"}};
  for (const bool labelled : {false, true}) {
    SCOPED_TRACE(labelled ? "a label" : "no label");
    // The second pass adds the label fact, so "GT3" is now held out from the number search; the
    // results must stay the same.
    if (labelled) facts["classes"] = "GT3\nHypercar";
    const GroundingRow rows[] = {
        {"Best lap in GT3 is 1:39.1.", "Best lap in GT3 is {class_best_lap}."},
        {"The GT3 best is 1:39.1.", "The GT3 best is {class_best_lap}."},
        {"The GT3 best is 1:39.9.", "The GT3 best is 1:39.9."},
        {"GT3 car behind, 1.4 back.", "GT3 car behind, {gap_behind} back."},
    };
    expect_rows(rows, facts);
    EXPECT_EQ(ground_line_numbers("A melhor volta da GT3 é 1:39.1.", facts, kPhraseBookPortuguese),
              "A melhor volta da GT3 é {class_best_lap}.");
  }
}

TEST(ground_line_numbers, never_unmasks_marks_that_came_with_the_line) {
  const Facts facts{{"classes", "GT3"}, {"class_place", "3"}};
  // The line brings the very mark that stands for label 0. Its mark characters are dropped and the
  // "a" stays, so it does not turn into "GT3". The literals are split because a hex escape would
  // swallow the following "a" as another digit.
  EXPECT_EQ(ground_line_numbers("\xEE\x80\x80"
                                "a\xEE\x80\x81 P3",
                                facts, kPhraseBookEnglish),
            "a P{class_place}");
  // A token is U+E000, letters, U+E001. Having no digits, it cannot be read as a number.
  EXPECT_EQ(label_mask_token(0),
            "\xEE\x80\x80"
            "a\xEE\x80\x81");
  EXPECT_EQ(label_mask_token(25),
            "\xEE\x80\x80"
            "z\xEE\x80\x81");
  // The letters count in base 26 with the lowest place first: 26 is 0 + 1 * 26, hence "ab", and 27
  // is "bb".
  EXPECT_EQ(label_mask_token(26),
            "\xEE\x80\x80"
            "ab\xEE\x80\x81");
  EXPECT_EQ(label_mask_token(27),
            "\xEE\x80\x80"
            "bb\xEE\x80\x81");
}

}  // namespace
}  // namespace wendivalo::engine
