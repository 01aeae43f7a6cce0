/*
 * Pins the exact texts and numbers that the shared radio-wording helpers return, in English and
 * Portuguese. Some tests call a helper directly with literals, others loop over a local table of
 * inputs and expected values. The results depend on the arguments alone, except for the corner
 * location, which also reads a feature switch that one nested block installs as off. Texts are
 * compared character for character, so a change of wording has to be made here too.
 */
#include "engine/words/words_conventions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/features/tests/installed_switches.h"

namespace wendivalo::engine {
namespace {

// The fields go by position, language_pt before multiclass, so {false, true} is English with
// places said in class.
constexpr WordsContext kEn{false, false};
constexpr WordsContext kPt{true, false};
constexpr WordsContext kEnClass{false, true};
constexpr WordsContext kPtClass{true, true};

TEST(place_word, says_the_class_only_in_a_multiclass_session) {
  EXPECT_EQ(place_word(kEnClass, 7), "P7 in class");
  EXPECT_EQ(place_word(kPtClass, 7), "P7 na classe");
  EXPECT_EQ(place_word(kEn, 7), "P7");
  // 255 and 0 are the two ends of std::uint8_t; neither is treated as a missing place.
  EXPECT_EQ(place_word(kPt, 255), "P255");
  EXPECT_EQ(place_word(kEn, 0), "P0");
}

TEST(words_surname, takes_the_last_word_or_the_name_whole) {
  EXPECT_EQ(words_surname("Ana de Souza Lima"), "Lima");
  // Three spaces hold no word, so the input comes back whole instead of as an empty text.
  EXPECT_EQ(words_surname("   "), "   ");
  EXPECT_EQ(words_surname(""), "");
  EXPECT_EQ(words_surname("Max"), "Max");
  // The no-break space separates words as well, and the trailing space adds no empty last word.
  EXPECT_EQ(words_surname("Jean\u00A0Lemoine "), "Lemoine");
  EXPECT_EQ(words_surname("ivo bexley"), "bexley");  // case as written
}

TEST(words_numbers, round_halves_to_even_and_write_a_portuguese_comma) {
  // 2.5, 3.5 and 1.25 are exact in binary, so they are real ties; 12.36 is not one and simply goes
  // to the nearer 12.4.
  EXPECT_EQ(words_number0(2.5), "2");
  EXPECT_EQ(words_number0(3.5), "4");
  EXPECT_EQ(words_number1(false, 1.25), "1.2");
  EXPECT_EQ(words_number1(true, 1.25), "1,2");
  EXPECT_EQ(words_number1(true, 12.36), "12,4");
}

// 75 / 50 = 1.5 rounds to 2 steps, so 100; 124.9 / 50 = 2.498 also gives 2. 24.9 rounds to 0 steps
// and is raised to 50, as is -300, while infinity is clamped to the largest 32-bit count.
TEST(words_meters, rounds_to_fifty_halves_away_and_never_below_fifty) {
  const struct {
    double in;
    std::uint32_t want;
  } rows[] = {
      {0, 50},        {20, 50},       {24.9, 50},       {25, 50},          {74.9, 50},
      {75, 100},      {124.9, 100},   {125, 150},       {1234, 1250},      {1000, 1000},
      {-300, 50},     {std::nan(""), 50},
      {std::numeric_limits<double>::infinity(), 4294967295u},
  };
  for (const auto& row : rows) EXPECT_EQ(words_meters(row.in), row.want) << row.in;
}

TEST(words_rounded_count, rounds_away_and_takes_negative_as_zero) {
  EXPECT_EQ(words_rounded_count(2.5), 3u);
  EXPECT_EQ(words_rounded_count(0.49), 0u);
  EXPECT_EQ(words_rounded_count(-4), 0u);
  EXPECT_EQ(words_rounded_count(std::nan("")), 0u);
  EXPECT_EQ(words_rounded_count(1e12), 4294967295u);
}

// The singular is chosen after rounding: 0.5 and 1.49 both become 1, while 0.49 becomes 0 and
// takes the plural.
TEST(words_minutes, rounds_away_from_zero_and_says_one_minute_alone) {
  const struct {
    float in;
    const char* en;
    const char* pt;
  } rows[] = {
      {1.49f, "1 minute", "1 minuto"},   {0.5f, "1 minute", "1 minuto"},
      {1.5f, "2 minutes", "2 minutos"},  {0.49f, "0 minutes", "0 minutos"},
      {60.0f, "60 minutes", "60 minutos"}, {std::nanf(""), "0 minutes", "0 minutos"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(words_minutes(false, row.in), row.en) << row.in;
    EXPECT_EQ(words_minutes(true, row.in), row.pt) << row.in;
  }
}

TEST(words_session_name, compares_the_kind_word_exactly) {
  const struct {
    const char *kind, *en, *pt;
  } rows[] = {
      {"race", "Race", "Corrida"},
      {"warmup", "Warm-up", "Warm-up"},
      {"testday", "Test day", "Dia de testes"},
      {"practice", "Practice", "Treino"},
      {"qualifying", "Qualifying", "Classificação"},
      {"Race", "Session", "Sessão"},
      {"", "Session", "Sessão"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(words_session_name(false, row.kind), row.en);
    EXPECT_EQ(words_session_name(true, row.kind), row.pt);
  }
}

TEST(words_class_display_name, finds_the_class_word_in_the_key) {
  EXPECT_EQ(words_class_display_name("GTE Pro"), "GTE");
  // The class word may sit anywhere in the key: "LMGT3" becomes "lmgt3", which holds "gt3".
  EXPECT_EQ(words_class_display_name("LMGT3"), "GT3");
  EXPECT_EQ(words_class_display_name("lmu_lmgt3"), "GT3");
  EXPECT_EQ(words_class_display_name("Hypercar"), "Hypercar");
  EXPECT_EQ(words_class_display_name("LMP2 Pro"), "LMP2");
  EXPECT_EQ(words_class_display_name("lmp3"), "LMP3");
  EXPECT_EQ(words_class_display_name("gt4"), std::nullopt);
  EXPECT_EQ(words_class_display_name(""), std::nullopt);
}

TEST(words_small_words, side_count_and_capitals) {
  EXPECT_EQ(words_side(SpotSide::left), (WordsPair{"on the left", "à esquerda"}));
  EXPECT_EQ(words_side(SpotSide::right), (WordsPair{"on the right", "à direita"}));
  EXPECT_EQ(words_side(SpotSide::none), std::nullopt);
  EXPECT_EQ(words_count(2), "two");
  EXPECT_EQ(words_count(3), "three");
  EXPECT_EQ(words_count(1), "1");
  EXPECT_EQ(words_count(12), "12");
  EXPECT_EQ(words_capitalize("slow car on the left"), "Slow car on the left");
  // One character may grow into two, so the result can be longer than the input.
  EXPECT_EQ(words_capitalize("ßx"), "SSx");
  EXPECT_EQ(words_capitalize("élan"), "Élan");
  EXPECT_EQ(words_capitalize(""), "");
  // A lone first byte of a two-byte UTF-8 character cannot be decoded and is returned untouched.
  EXPECT_EQ(words_capitalize("\xC3"), "\xC3");
}

TEST(words_incident_location, names_the_corner_or_its_turn) {
  IncidentSpot spot{"Hairpin", "5", true, SpotPlacement::before, SpotSide::none, false};
  EXPECT_EQ(words_incident_location(spot), (WordsPair{"before Hairpin", "antes de Hairpin"}));
  spot.placement = SpotPlacement::at;
  EXPECT_EQ(words_incident_location(spot), (WordsPair{"Hairpin", "Hairpin"}));
  spot.named = false;
  // Expecting the turn here relies on the corner switch being on without this test installing it.
  EXPECT_EQ(words_incident_location(spot), (WordsPair{"turn 5", "curva 5"}));
  spot.placement = SpotPlacement::before;
  EXPECT_EQ(words_incident_location(spot), (WordsPair{"before turn 5", "antes da curva 5"}));
  spot.turn.clear();
  EXPECT_EQ(words_incident_location(spot), std::nullopt);
  {
    // The spot is still unnamed and has no turn label; with the switch off the corner name is used
    // all the same.
    InstalledSwitches off{{"s1.incident_corner_known", false}};
    EXPECT_EQ(words_incident_location(spot), (WordsPair{"before Hairpin", "antes de Hairpin"}));
  }
  // A placement of none outranks even a proper name.
  spot.placement = SpotPlacement::none;
  spot.named = true;
  EXPECT_EQ(words_incident_location(spot), std::nullopt);
}

TEST(words_time_of_day, says_a_twelve_hour_time_or_the_text_unchanged) {
  const struct {
    const char *clock, *en;
  } rows[] = {
      {"19:05", "Your 7:05 p.m. alarm."}, {"0:00", "Your 12 a.m. alarm."},
      {"12:30", "Your 12:30 p.m. alarm."}, {"7:5", "Your 7:05 a.m. alarm."},
      {"+7:+00", "Your 7 a.m. alarm."},   {"11:59", "Your 11:59 a.m. alarm."},
      {"24:00", "Your 24:00 alarm."},     {"7:60", "Your 7:60 alarm."},
      {"7:", "Your 7: alarm."},           {"seven", "Your seven alarm."},
      {"-1:00", "Your -1:00 alarm."},     {"+:00", "Your +:00 alarm."},
      {"7:00:00", "Your 7:00:00 alarm."}, {" 7:00", "Your  7:00 alarm."},
  };
  // Whatever fails to parse or leaves the 24-hour day is quoted as given: "7:00:00" is cut at the
  // first colon, and "00:00" is no minute.
  for (const auto& row : rows) EXPECT_EQ(words_time_of_day(false, row.clock), row.en) << row.clock;
  EXPECT_EQ(words_time_of_day(true, "19:05"), "Hora do seu alarme: 19:05.");
  EXPECT_EQ(words_time_of_day(true, "seven"), "Hora do seu alarme: seven.");
}

}  // namespace
}  // namespace wendivalo::engine
