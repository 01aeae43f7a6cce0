/*
 * Feeds short English and Portuguese radio lines to the text guard's line functions and compares
 * the answers with hand-written ones. Most tests hold a table of rows and loop over it; the checks
 * are non-fatal and the loops trace their text, so one run reports each failing row by its words.
 * The tests range from yes-or-no questions and number reading to looking up names and rewriting
 * whole lines. No state passes between them: a test that needs Facts builds its own.
 */
#include "engine/guard/text/line_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace wendivalo::engine {
namespace {

// A hit counts only if no digit stands right before the value. In "12 minutes, then 2 minutes" the
// value "2" first hits inside "12" and is refused, then hits at offset 17 after a blank and is
// accepted.
TEST(text_says_minutes, the_value_and_a_minutes_word_with_no_digit_before_it) {
  struct Row {
    std::string_view text;
    std::string_view minutes;
    bool want;
  };
  const Row rows[] = {
      {"2 minutes left", "2", true},
      {"Faltam 2 minutos", "2", true},
      {"Just 2 MINUTES", "2", true},
      {"12 minutes left", "2", false},
      {"22 minutes", "2", false},
      {"2 min", "2", false},
      {"2  minutes", "2", false},                 // one blank only
      {"12 minutes, then 2 minutes", "2", true},  // the search goes on past a digit
      {"about 12 minutos", "12", true},
      {"T-2 minutes", "2", true},
      {"2 minutes", "02", false},  // compared as written
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(text_says_minutes(row.text, row.minutes), row.want);
  }
}

// Neither side of the token may touch a letter or digit, but a hyphen, bracket or full stop may
// stand there, so "P3-P4" passes. A refused "SP3" does not end the search: the later "P4" still
// counts.
TEST(text_has_place_token, a_capital_p_then_ascii_digits_standing_alone) {
  struct Row {
    std::string_view text;
    bool want;
  };
  const Row rows[] = {
      {"You're P3.", true},
      {"up to P10", true},
      {"(P12)", true},
      {"P3-P4 fight", true},
      {"SP3", false},
      {"P3rd", false},
      {"p3", false},
      {"P", false},
      {"P\u0663", false},   // a non-ASCII digit after the P
      {"ÉP3", false},       // a non-ASCII letter before it
      {"P3\u00BD", false},  // a non-ASCII number right after the digits
      {"SP3 now, P4 next", true},
      {"P3a P", false},
      {"", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(text_has_place_token(row.text), row.want);
  }
}

// Punctuation around a word is dropped, but a separator in front of a digit stays. So "1.5." is
// read as "1.5" and passes, "3." is left without a separator and fails, and ".5" passes with no
// whole part. The unit in "1.5s" is accepted, the letter in front of "v1.5" is not.
TEST(text_has_decimal_number, a_word_of_digits_around_one_separator) {
  struct Row {
    std::string_view text;
    char separator;
    bool want;
  };
  const Row rows[] = {
      {"gap 1.5s", '.', true},
      {"gap 1.5.", '.', true},
      {"lap 3.", '.', false},  // the point is stripped
      {"1:23.4", '.', false},
      {"1.2.3", '.', false},
      {".5 off", '.', true},
      {"gained 1.5s!", '.', true},
      {"v1.5", '.', false},
      {"1,5", '.', false},
      {"1,5 segundos", ',', true},
      {",5", ',', true},
      {"1.5", ',', false},
      {"1,5.", ',', true},
      {"ganhou 1,\u00A05", ',', false},  // the separator ends one word
      {"", '.', false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(text_has_decimal_number(row.text, row.separator), row.want);
  }
}

TEST(first_decimal_number, the_first_such_word_read_with_its_separator) {
  // "P3," and "2" hold no separator and are passed over, and 0.7 comes too late. Exact comparison
  // works because 1.5 and 0.5 have exact binary forms; an empty optional is unequal to any number,
  // so finding nothing fails too.
  EXPECT_EQ(first_decimal_number("P3, 2 laps, gap 1.5s then 0.7", '.'), 1.5);
  EXPECT_EQ(first_decimal_number("diferença ,5 e 1,2", ','), 0.5);
  EXPECT_EQ(first_decimal_number("lap 1:23.4, 1.2.3 or 2", '.'), std::nullopt);
  EXPECT_EQ(first_decimal_number("1,5", '.'), std::nullopt);
}

TEST(text_has_open_brace, any_brace_that_opens) {
  EXPECT_TRUE(text_has_open_brace("Gap {gap_ahead"));
  EXPECT_TRUE(text_has_open_brace("{x}"));
  EXPECT_FALSE(text_has_open_brace("gap}"));
}

TEST(fact_subject_entry, the_key_and_a_copy_of_its_value) {
  const Facts facts{{"driver_ahead", "Ana Souza"}, {"driver_behind", ""}};
  using Entry = std::pair<std::string, std::string>;
  // The parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(fact_subject_entry(facts, "driver_ahead"), (Entry{"driver_ahead", "Ana Souza"}));
  // A key with an empty value still gives an entry; only a key that is absent gives none.
  EXPECT_EQ(fact_subject_entry(facts, "driver_behind"), (Entry{"driver_behind", ""}));
  EXPECT_EQ(fact_subject_entry(facts, "leader_driver"), std::nullopt);
}

TEST(text_names_driver_line, the_whole_line_or_its_last_word_with_case_kept) {
  struct Row {
    std::string_view text;
    std::string_view driver_line;
    bool want;
  };
  const Row rows[] = {
      {"Souza is close", "Ana Souza", true},
      {"souza is close", "Ana Souza", false},
      {"Ana Souza ahead", "Ana Souza", true},
      {"Ana is close", "Ana Souza", false},
      {"Souza again", "Souza", true},
      {"Souza again", "Ana Souza\u00A0", true},
      {"any text", "", false},
      {"two  blanks", "  ", false},  // a line without a word names nobody
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(text_names_driver_line(row.text, row.driver_line), row.want);
  }
}

// A known name keeps its spelling and trades the colon for a comma, even if its case differs, as
// with "Eau rouge". A topic label such as "Tyres:" is dropped and the next word gets a capital.
// The first name "Ana" alone is no known name, so its colon stays.
TEST(guard_strip_line_labels, rewords_headed_sentences_with_the_facts_names) {
  const Facts facts = {{"drivers", "Ana Souza\nLee Jonas\nX"}, {"corners", "Eau Rouge\nXy"}};
  struct Row {
    std::string_view text;
    std::string_view want;
  };
  const Row rows[] = {
      {"Jonas: 2.4 ahead.  Tyres: fronts hot. Eau rouge: flat.",
       "Jonas, 2.4 ahead. Fronts hot. Eau rouge, flat."},
      {"Lee Jonas: closing. Ana: pushing.", "Lee Jonas, closing. Ana: pushing."},
      {"Xy: flat out. X: go.", "Xy, flat out. X: go."},  // a one-character name is none
      {"Box now.   Push!", "Box now. Push!"},            // rejoined even when nothing changed
      {"  ", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(guard_strip_line_labels(row.text, facts), row.want);
  }
  EXPECT_EQ(guard_strip_line_labels("Souza: close.", Facts{}), "Souza: close.");
}

// The fixes work on the filled text: "Faltam {laps_left} voltas" has to hold its 1 before it can
// become "Falta 1 volta".
TEST(guard_spoken_form, fills_then_fixes_the_wording_or_leaves_the_text_as_given) {
  const Facts facts{{"gap_ahead", "1.4"}, {"laps_left", "1"}};
  struct Row {
    bool portuguese;
    std::string_view text;
    std::string_view want;
  };
  const Row rows[] = {
      {true, "Diferença {gap_ahead} seconds na turn 3", "Diferença 1,4 segundos na curva 3"},
      {true, "Faltam {laps_left} voltas", "Falta 1 volta"},
      {false, "Gap {gap_ahead} seconds,, {laps_left} laps", "Gap 1.4 seconds, 1 lap"},
      {true, "1 segundos", "1 segundo"},  // nothing to fill is no failure
      // A fact the facts lack: word for word, with no fix at all.
      {true, "Diferença {gap_behind} seconds, 1.5 na turn 3,, 1 segundos",
       "Diferença {gap_behind} seconds, 1.5 na turn 3,, 1 segundos"},
      {false, "Gap {gap_ahead} seconds,, {places_lost} laps",
       "Gap {gap_ahead} seconds,, {places_lost} laps"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(guard_spoken_form(row.portuguese, row.text, facts), row.want);
  }
}

}  // namespace
}  // namespace wendivalo::engine
