#include "engine/guard/claims/near_repeat.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/guard/text/derived_facts.h"
#include "engine/guard/text/phrase_match.h"

namespace wendivalo::engine {
namespace {

struct Pair {
  std::string_view a;
  std::string_view b;
  bool want;
};

TEST(text_word_set, lower_cases_and_splits_at_anything_but_letters_and_digits) {
  using Set = std::unordered_set<std::string>;
  EXPECT_EQ(text_word_set("Pneus FRIOS, já! pneus"), (Set{"pneus", "frios", "já"}));
  EXPECT_EQ(text_word_set("P3-P4 it's ÚLTIMA"), (Set{"p3", "p4", "it", "s", "última"}));
  EXPECT_EQ(text_word_set("  ... "), Set{});
}

TEST(guard_text_words_similar, measures_the_overlap_of_the_smaller_set) {
  const Pair rows[] = {
      {"Box this lap", "Box this lap for fresh tyres", true},  // 3 of 3
      {"Box this lap for fresh tyres", "Box this lap", true},
      {"Gap 1.2", "Gap 1.9", true},                              // "gap" and "1" of three words
      {"one two three four five", "one two three x y z", true},  // 3 of 5
      {"one two three four five", "one two x y z", false},       // 2 of 5
      {"BOX, box this LAP", "box this lap", true},
      {"", "", false},  // no words: 0 of 1
      {"...", "box", false},
  };
  for (const Pair& row : rows) {
    SCOPED_TRACE(std::string(row.a) + " | " + std::string(row.b));
    EXPECT_EQ(guard_text_words_similar(row.a, row.b), row.want);
  }
}

TEST(guard_text_numbers_differ, is_true_when_the_second_says_a_new_number) {
  const Pair rows[] = {
      {"Gap 1.2", "Gap 1.9", true},  // 0.7 apart
      {"Gap 1.2", "Gap 1.4", false},
      {"Gap 1.0", "Gap 1.5", true},  // half a unit apart is already news
      {"Gap 1,4", "Gap 1.4", false},
      {"P3", "P4", true},
      {"P3 now", "P3", false},
      {"P3.", "P3", false},        // the full stop is not part of the number
      {"Gap 1", "Gap 1.2", true},  // a decimal matches only a number with a point
      {"Gap 1.2", "Gap 1", true},  // whole numbers must be written alike
      {"Best 1:23.4", "Best 1:23.5", true},
      {"Best 1:23.45", "Best 1:23.5", false},  // lap times compared at tenths
      {"Five minutes left", "5 minutes left", false},
      {"10 minutes left", "5 min left", false},  // a minute count is never news
      {"5 left", "5 minutes, P3", true},
      {"box this lap, 3 laps of fuel", "box this lap, 2 laps of fuel", true},
      {"box, 3 laps of fuel, P4", "box, 3 laps of fuel", false},
      {"box, 3 laps of fuel", "box, 3 laps of fuel, P4", true},  // not symmetric
      {"P3", "no numbers here", false},
  };
  for (const Pair& row : rows) {
    SCOPED_TRACE(std::string(row.a) + " | " + std::string(row.b));
    EXPECT_EQ(guard_text_numbers_differ(row.a, row.b), row.want);
  }
}

TEST(guard_text_names_differ, looks_for_a_surname_only_the_second_names) {
  const Facts facts{{"drivers", "Ana Souza\r\nBo Li\nX\nJoão Grão\n"}};
  const Pair rows[] = {
      {"Souza is closing", "Li is closing", true},
      {"Souza and Li", "Li is closing", false},
      {"Gap 1.2", "GRÃO is closing", true},  // the surname is lower-cased like the text
      {"Gap 1.2", "x is closing", false},    // one-letter names do not count
      {"Gap 1.2", "Ana is closing", false},  // only the last word of a name
      {"Gap 1.2", "Gap 1.2", false},
  };
  for (const Pair& row : rows) {
    SCOPED_TRACE(std::string(row.a) + " | " + std::string(row.b));
    EXPECT_EQ(guard_text_names_differ(row.a, row.b, facts), row.want);
  }
  EXPECT_FALSE(guard_text_names_differ("Gap 1.2", "Li is closing", Facts{}));
}

// One new line held against many heard lines with the surnames the derived
// facts give answers as the test that reads the facts for each pair, whatever
// the rows hold: carriage returns, a blank and a one-letter row, a
// non-breaking space, letters outside ASCII, a byte that is no UTF-8.
TEST(name_news_in, answers_as_guard_text_names_differ_line_against_many) {
  const Facts field{{"drivers",
                     "Ana Souza\r\nBo Li\nX\n\nJoão Grão\nLia de\u00A0Moss\nÍcaro "
                     "ÁVILA\nZé K\xC3\nTom Wu\r"}};
  const std::string_view lines[] = {"Li is closing",    "Souza and Li, then Moss",
                                    "GRÃO is closing",  "Ávila leads, Wu behind",
                                    "x is closing",     "Gap 1.2",
                                    "K\xC3 is closing", ""};
  const std::string_view heard[] = {
      "Souza is closing", "Souza and Li", "Gap 1.2",        "grão, li",
      "Moss, Wu",         "ávila",        "K\xC3 is close", "",
  };
  for (const Facts& facts : {field, Facts{}, Facts{{"drivers", ""}}}) {
    const DerivedFacts derived{facts};
    const std::vector<std::string_view> surnames = derived_driver_surnames_lower(derived, 2);
    NameNews news;  // one for every line: its buffers are reused
    for (const std::string_view b : lines) {
      name_news_fill(news, b, surnames);
      for (const std::string_view a : heard) {
        SCOPED_TRACE(std::string(a) + " | " + std::string(b));
        EXPECT_EQ(name_news_in(news, a), guard_text_names_differ(a, b, facts));
      }
    }
  }
  NameNews news;
  const DerivedFacts derived{field};
  name_news_fill(news, "Li is closing, Grão too", derived_driver_surnames_lower(derived, 2));
  EXPECT_EQ(news.named, (std::vector<std::string_view>{"li", "grão"}));
  EXPECT_TRUE(name_news_in(news, "Grão is closing"));
  EXPECT_FALSE(name_news_in(news, "Li and Grão"));
}

TEST(guard_cut_phrase_clause, cuts_the_phrase_with_its_lead_in_and_keeps_the_rest) {
  const struct {
    std::string_view text;
    std::string_view phrase;
    std::string_view want;
  } rows[] = {
      {"Good pace and you're catching him.", "you're catching him", "Good pace."},
      {"The gap's closing, he's catching you.", "he's catching you", "The gap's closing,."},
      {"He's catching you", "he's catching you", ""},
      {"He's catching you!", "he's catching you", ""},
      {"Box now.", "he's catching you", "Box now."},
      // the gap lead-in goes with the phrase, then the joiner left dangling
      {"Fuel is fine but the gap's closing fast, keep pushing.", "closing fast",
       "Fuel is fine keep pushing."},
      {"Pneus bons e a diferença tá caindo.", "caindo", "Pneus bons."},
      {"The gap is steady.", "steady", ""},
      {"Box now, the gap is steady.", "steady", "Box now,."},
      {"A diferença é estável.", "estável", ""},
      {"Ele tá vindo, defende a linha.", "tá vindo", " defende a linha."},  // callers tidy
      // a subject is only taken when it ends right at the phrase
      {"He is, he's pulling away", "pulling away", "He is,"},
      {"ÚLTIMA volta and he's pulling away", "pulling away", "ÚLTIMA volta"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    const std::string lowered = lowercase_same_length(row.text);
    EXPECT_EQ(guard_cut_phrase_clause(row.text, lowered, row.phrase), row.want);
  }
}

TEST(guard_near_repeat, needs_the_same_words_and_no_new_number) {
  const Pair rows[] = {
      {"Box this lap", "Box this lap for fresh tyres", true},
      {"Gap 1.2 to Rossi", "Gap 1.9 to Rossi", false},
      {"Gap 1.2 to Rossi", "Gap 1.3 to Rossi", true},
      {"Box this lap", "Tyres look good", false},
  };
  for (const Pair& row : rows) {
    SCOPED_TRACE(std::string(row.a) + " | " + std::string(row.b));
    EXPECT_EQ(guard_near_repeat(row.a, row.b), row.want);
  }
}

}  // namespace
}  // namespace wendivalo::engine
