#include "engine/guard/grounding/spoken_grounding.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wendivalo::engine {
namespace {

std::vector<std::string> split(std::string_view words) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < words.size()) {
    std::size_t end = words.find(' ', start);
    if (end == std::string_view::npos) end = words.size();
    out.emplace_back(words.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

TEST(spoken_number_candidates, reads_whole_numbers_decimals_tenths_and_lap_times) {
  struct Row {
    std::string_view words;
    std::vector<std::string> want;
  };
  const Row rows[] = {
      {"one twenty three point four", {"1:23.4"}},
      {"twenty five", {"25"}},
      {"one twenty", {"1:20"}},
      {"one oh five", {"1:05"}},
      {"one oh oh", {"1:00"}},
      {"one fifteen", {"1:15"}},
      {"twenty point five", {"20.5"}},
      {"point five", {"0.5"}},
      {"point oh five", {"0.05"}},
      {"two tenths", {"0.2"}},
      {"tenth", {"0.1"}},
      {"twenty tenths", {}},  // tenths take one digit
      {"half", {"0.5"}},
      {"three", {"3"}},
      {"one", {"1"}},
      {"one twenty one", {"1:21"}},
      {"vinte one", {"21"}},  // "vinte e um", the joiner gone
      {"one two", {}},        // neither a number nor a time
      {"twenty", {"20"}},     // a minute must be 1 to 9
      {"one five", {}},       // seconds of one word are 10 to 59
      {"one sixty", {}},      // nor 60
      {"oh five", {}},        // a first word that is no number
      {"twenty point", {}},   // no decimals
      {"point", {}},
      {"one point twenty", {}},  // a decimal word above nine spoils them
      {"one twenty point five", {"1:20.5"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.words);
    EXPECT_EQ(spoken_number_candidates(split(row.words)), row.want);
  }
  EXPECT_EQ(spoken_decimal_digits(split("four oh two")), "402");
  EXPECT_EQ(spoken_decimal_digits({}), std::nullopt);
  EXPECT_EQ(spoken_decimal_digits(split("blank")), std::nullopt);
}

TEST(spoken_number_words, lowers_words_and_reads_um_as_one) {
  const std::vector<TextToken> tokens = text_tokens("Vinte e Um");
  ASSERT_EQ(tokens.size(), 5u);
  EXPECT_EQ(spoken_number_words(tokens, true), (std::vector<std::string>{"vinte", "one"}));
  EXPECT_EQ(spoken_number_words(tokens, false), (std::vector<std::string>{"vinte", "e", "one"}));
  EXPECT_EQ(text_tokens("P3, três-quatro"),
            (std::vector<TextToken>{
                {"P", true}, {"3, ", false}, {"três", true}, {"-", false}, {"quatro", true}}));
}

TEST(first_backed_number_candidate, takes_fact_texts_exactly_and_field_gaps_near) {
  const std::vector<std::string> candidates{"1:23.4", "23.4"};
  const std::vector<std::string_view> texts{"23.4", "1.40"};
  EXPECT_EQ(first_backed_number_candidate(candidates, texts, {}), "23.4");
  const std::vector<double> gaps{83.43};
  EXPECT_EQ(first_backed_number_candidate(candidates, texts, gaps), "1:23.4");
  EXPECT_EQ(first_backed_number_candidate(std::vector<std::string>{"1.4"}, texts, {}),
            std::nullopt);  // text, not number: "1.40" is not "1.4"
  const std::vector<double> far{1.46};
  EXPECT_EQ(first_backed_number_candidate(std::vector<std::string>{"1.4"}, texts, far),
            std::nullopt);
}

TEST(ground_spoken_numbers, writes_backed_runs_as_digits) {
  const Facts facts{{"class_place", "3"},
                    {"last_lap", "1:23.4"},
                    {"laps_left", "21"},
                    {"gap_ahead", "0.1 seconds"},
                    {"laps_done", "1"},
                    {"front_tyre_c", "5"},
                    {"field_gaps", "Ivo Bexley\t0.52\t3\nTom Quist\t\t12.5"}};
  struct Row {
    std::string_view line;
    std::string_view want;
  };
  const Row rows[] = {
      {"You're P three", "You're P3"},
      {"GP three", "GP 3"},  // the "P" does not begin a word: the blank stays
      {"Half a second ahead", "0.5 seconds ahead"},  // the unit with it: "a second" is one
      {"half of it", "half of it"},
      {"Last lap one twenty three point four", "Last lap 1:23.4"},
      {"vinte e um voltas", "21 voltas"},
      {"Vinte E Uma", "21"},
      {"a tenth up", "0.1 up"},          // not "a 0.1"
      {"Gamma tenth", "Gamma 0.1"},      // only the article "a" goes
      {"one more lap", "one more lap"},  // a bare "one" stays a word
      {"lap one done", "lap 1 done"},
      {"one lap to go", "1 lap to go"},
      {"sector two is slow", "sector 2 is slow"},   // a label, backed or not
      {"twelve point five behind", "12.5 behind"},  // a field gap
      {"three-three", "three-3"},                   // the run backs nothing; the later "three" does
      {"One Twenty", "One Twenty"},
      {"seven point", "seven point"},
      {"", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    EXPECT_EQ(ground_spoken_numbers(row.line, facts), row.want);
  }

  const Facts other_lap{{"last_lap", "1:23.5"}, {"laps_left", "23.4"}};
  // The whole run backs nothing, so the words from "twenty" are tried alone.
  EXPECT_EQ(ground_spoken_numbers("one twenty three point four", other_lap), "one 23.4");
  EXPECT_EQ(ground_spoken_numbers("You're P three", Facts{{"laps_left", "4"}}), "You're P three");
  // Field gaps in any form a number is read in, their sign kept.
  const Facts gaps{{"field_gaps", "Ivo Bexley\t1e-1\t-12.52\nTom Quist\t+3.96"}};
  EXPECT_EQ(ground_spoken_numbers("a tenth up, twelve point five", gaps),
            "0.1 up, twelve point five");
  EXPECT_EQ(ground_spoken_numbers("four seconds", gaps), "4 seconds");
  EXPECT_EQ(field_gap_numbers(gaps), (std::vector<double>{0.1, -12.52, 3.96}));
  // Only the numeric facts and the places back a run.
  const Facts words{{"gap_ahead", "3 seconds"}, {"my_class", "4"}};
  EXPECT_EQ(fact_number_texts(words), std::vector<std::string_view>{"3"});
  EXPECT_EQ(ground_spoken_numbers("three or four", words), "3 or four");
  // Unbacked, a joined run stays whole and is not retried from "e".
  EXPECT_EQ(ground_spoken_numbers("vinte e um", Facts{{"laps_left", "1"}}), "vinte e um");
}

// An amount said with its unit and an article or a half is read whole: its
// digits and unit when a fact backs it, else every word as written, so no
// part of it is grounded alone.
TEST(ground_spoken_numbers, amounts_with_an_article_or_a_half) {
  const Facts facts{{"gap_ahead", "1.5"},  {"gap_behind", "1.0"}, {"laps_left", "1"},
                    {"fuel_laps", "2.5"},  {"tread_pct", "0.5"},  {"class_place", "10"},
                    {"corner_loss", "0.1"}};
  struct Row {
    std::string_view line;
    std::string_view want;
  };
  const Row rows[] = {
      {"Dahl a um segundo e meio à frente.", "Dahl a 1.5 segundos à frente."},
      {"A second and a half to Dahl", "1.5 seconds to Dahl"},
      {"One and a half seconds up", "1.5 seconds up"},
      {"Dois segundos e meio", "2.5 segundos"},
      {"two and a half laps of fuel", "2.5 laps of fuel"},
      {"He's a second behind", "He's 1 second behind"},  // the laps left back "1"
      {"Um segundo atrás", "1 segundo atrás"},
      {"A lap to go", "1 lap to go"},
      {"Falta uma volta", "Falta 1 volta"},
      {"Half a lap of fuel", "0.5 laps of fuel"},
      {"meio segundo", "0.5 segundos"},
      // "a" as "per": after a number, a placeholder or a unit.
      {"Gaining {close_rate_ahead} a lap", "Gaining {close_rate_ahead} a lap"},
      {"Gaining {close_rate_ahead} s a lap", "Gaining {close_rate_ahead} s a lap"},
      {"Needs 0.4 a lap", "Needs 0.4 a lap"},
      {"We need a second stop", "We need a second stop"},  // an ordinal
      {"You're tenth, hold it", "You're tenth, hold it"},  // a place, not 0.1
      {"a tenth up", "0.1 up"},
      {"uma boa volta", "uma boa volta"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    EXPECT_EQ(ground_spoken_numbers(row.line, facts), row.want);
  }
  // Backed by no fact, the amount stays whole: the "1" of the laps left
  // backs no "um" of "um segundo e meio".
  const Facts other{{"gap_ahead", "1.4"}, {"laps_left", "1"}};
  EXPECT_EQ(ground_spoken_numbers("Dahl a um segundo e meio à frente.", other),
            "Dahl a um segundo e meio à frente.");
  EXPECT_EQ(ground_spoken_numbers("two and a half seconds", other), "two and a half seconds");
  EXPECT_EQ(ground_spoken_numbers("a second up", Facts{{"gap_ahead", "1.1"}}), "a second up");
  // A whole number of seconds is also read in tenths, as gaps are written.
  EXPECT_EQ(ground_spoken_numbers("He’s a second behind", Facts{{"gap_behind", "1.0"}}),
            "He’s 1.0 second behind");
}

}  // namespace
}  // namespace wendivalo::engine
