/*
 * Drives guard_trend_words_check with lines that say a gap is closing, opening or steady, and
 * compares the text it returns and the reasons it logs. The check first ties a clause to the car
 * ahead or behind, by name, placeholder or gap number, then holds its trend phrase against that
 * car's live trend. A wrong phrase is corrected and one without a known trend is cut, both with a
 * log entry; a right one may be reworded without one. Most tests feed a table of cases to one
 * runner.
 */
#include "engine/guard/review/trend_words.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/features/tests/installed_switches.h"
#include "engine/guard/review/tests/review_lines.h"

namespace wendivalo::engine {
namespace {

using Switches = std::vector<std::pair<const char*, bool>>;

const Switches kDefaults{};
// With this off an unknown trend is no longer cut, but a phrase that ends its clause is still
// reworded.
const Switches kCutOff{{"sk.trend_unknown", false}};
// With this off a rewrite can leave the old verb standing, as in "Quorvel is, gap opening."
const Switches kGrammarOff{{"s3.trend_grammar", false}};
// With this off "the gap's" stays in front of the corrected word, and the Portuguese phrase for a
// car dropping back speaks of the car, not the gap.
const Switches kGapWordsOff{{"w2.trend_words", false}};

// Quorvel is ahead at 1.2 s, Brandt behind at 0.8 s.
Facts field(std::vector<std::pair<std::string, std::string>> more = {}) {
  // The driver list mixes "\r\n" and "\n" on purpose, so names must be found with either line end.
  Facts facts{{"drivers", "Ana Quorvel\r\nLeo Brandt\nLi"},
              {"driver_ahead", "Ana Quorvel"},
              {"driver_behind", "Leo Brandt"},
              {"gap_ahead", "1.2"},
              {"gap_behind", "0.8"}};
  // Assignment by key lets a case replace a default, such as gap_ahead "3.0" for "1.2", as well as
  // add a trend.
  for (auto& [key, value] : more) facts[key] = std::move(value);
  return facts;
}

struct TrendCase {
  const char* what;
  std::string text;
  Facts facts;
  Switches switches;
  std::string want;
  // Expected log reasons in order. An empty list also states that a reworded line was not logged
  // as a correction.
  std::vector<std::string_view> reasons;
  bool portuguese = false;
};

void run_trend_cases(const std::vector<TrendCase>& cases) {
  for (const TrendCase& c : cases) {
    // Made anew for each case and gone at the end of the pass, so one case's switches do not carry
    // into the next.
    const InstalledSwitches switches(c.switches);
    GuardState state = guard_state_new(c.portuguese);
    EXPECT_EQ(guard_trend_words_check(state, 42, c.text, c.facts), c.want) << c.what;
    // The views point into state.log, so the state has to outlive this comparison.
    EXPECT_EQ(reasons_of(state), c.reasons) << c.what;
  }
}

const std::string_view kCut = kTrendWordCut;
const std::string_view kFix = kTrendWordCorrected;

// The first letter of the line is raised and leading blanks dropped even when nothing else
// changes. A trend phrase whose car cannot be told is left alone, unlike one whose car is known
// but whose trend is not.
TEST(guard_trend_words_check, lines_without_a_trend_phrase) {
  run_trend_cases({
      {"first clause capitalised",
       "  gap 1.2 seconds.",
       field(),
       kDefaults,
       "Gap 1.2 seconds.",
       {}},
      {"empty text", "", field(), kDefaults, "", {}},
      {"no car named: left alone", "he's closing.", {}, kDefaults, "He's closing.", {}},
      {"a steady word for an unknown car",
       "Steady now, good pace.",
       {},
       kDefaults,
       "Steady now, good pace.",
       {}},
  });
}

// A gap number picks the car when it is less than 0.05 from that car's gap: against 1.2, "1.16" is
// 0.04 off and matches, "1.25" is 0.05 off and does not. It needs a decimal part, with a comma
// accepted only in Portuguese. A car named in one clause carries over to the next, which is why
// gap_ahead is set to 3.0 there: the 1.5 in the line cannot be what picks Quorvel.
TEST(guard_trend_words_check, which_car_a_clause_is_about) {
  const Facts opening = field({{"trend_ahead", "opening"}});
  run_trend_cases({
      // "1.5" stays one clause and the next one is about Quorvel through it.
      {"car carried to the next clause",
       "Gap to Quorvel is 1.5, closing.",
       field({{"trend_ahead", "opening"}, {"gap_ahead", "3.0"}}),
       kDefaults,
       "Gap to Quorvel is 1.5, he's pulling away.",
       {kFix}},
      {"carried, trend already right",
       "Gap to Quorvel is 1.5, closing.",
       field({{"trend_ahead", "closing"}, {"gap_ahead", "3.0"}}),
       kDefaults,
       "Gap to Quorvel is 1.5, you're catching him.",
       {}},
      {"number within 0.05 of gap_ahead",
       "Gap 1.16, closing.",
       opening,
       kDefaults,
       "Gap 1.16, he's pulling away.",
       {kFix}},
      {"exactly 0.05 off is no match",
       "Gap 1.25, closing.",
       opening,
       kDefaults,
       "Gap 1.25, closing.",
       {}},
      {"a bare 2 is no number",
       "Gap 2, closing.",
       field({{"gap_ahead", "2"}}),
       kDefaults,
       "Gap 2, closing.",
       {}},
      {"a decimal comma is no number in English",
       "Gap 1,16, closing.",
       opening,
       kDefaults,
       "Gap 1,16, closing.",
       {}},
      {"Portuguese reads the comma",
       "Diferença 1,16, fechando.",
       opening,
       kDefaults,
       "Diferença 1,16, ele tá abrindo.",
       {kFix},
       true},
      {"placeholder without a driver fact: side known, no trend",
       "{driver_behind}, closing.",
       {{"trend_behind", "closing"}},
       kDefaults,
       "{driver_behind}.",
       {kCut}},
      {"a surname under three characters names nobody",
       "Li is closing.",
       field({{"driver_ahead", "Wu Li"}, {"trend_ahead", "opening"}}),
       kDefaults,
       "Li is closing.",
       {}},
  });
}

// The cut must leave a sentence that can be spoken: a dangling comma or "and he's" goes with the
// phrase, and a sentence cut to nothing takes its own end mark along, so "Gap 1.2. He's closing!"
// ends in one full stop.
TEST(guard_trend_words_check, no_live_trend_cuts_the_phrase) {
  const Facts unknown = field();  // no trend facts at all
  run_trend_cases({
      {"clause cut to nothing closes the line",
       "Watch {driver_ahead}, closing.",
       unknown,
       kDefaults,
       "Watch {driver_ahead}.",
       {kCut}},
      {"rest of the clause kept",
       "{driver_ahead} 1.2 ahead and he's closing.",
       unknown,
       kDefaults,
       "{driver_ahead} 1.2 ahead.",
       {kCut}},
      {"no second full stop", "Gap 1.2. He's closing!", unknown, kDefaults, "Gap 1.2.", {kCut}},
      {"switch off: no cut, no log",
       "Watch {driver_ahead}, closing.",
       unknown,
       kCutOff,
       "Watch {driver_ahead}, you're catching him.",
       {}},
      {"switch off: words after the phrase",
       "Watch {driver_ahead}, closing fast on you.",
       unknown,
       kCutOff,
       "Watch {driver_ahead}, closing fast on you.",
       {}},
  });
}

// How much is rewritten depends on what surrounds the phrase. One word with more text after it is
// swapped in place, "closing on you" to "opening on you". A short clause such as "Quorvel is
// closing now" becomes name and gap phrase, unless it also holds a number. A phrase of several
// words gives way to "gap closing", set off by commas after a name. The phrase is found even
// inside "enclosing", and a live trend of "flat" is spoken as steady.
TEST(guard_trend_words_check, wrong_trend_corrected) {
  const Facts opening = field({{"trend_ahead", "opening"}});
  const Facts closing = field({{"trend_ahead", "closing"}});
  run_trend_cases({
      {"right trend, words after it",
       "Gap 1.2. Quorvel is closing fast on you.",
       closing,
       kDefaults,
       "Gap 1.2. Quorvel is closing fast on you.",
       {}},
      {"one word in place",
       "Gap 1.2. Quorvel is closing on you.",
       opening,
       kDefaults,
       "Gap 1.2. Quorvel is opening on you.",
       {kFix}},
      {"short clause rewritten whole",
       "Gap 1.2. Quorvel is closing now.",
       opening,
       kDefaults,
       "Gap 1.2. Quorvel, gap opening.",
       {kFix}},
      {"short clause, grammar off",
       "Gap 1.2. Quorvel is closing now.",
       opening,
       kGrammarOff,
       "Gap 1.2. Quorvel is, gap opening.",
       {kFix}},
      {"short clause without a name",
       "Gap 1.2, he's closing now.",
       opening,
       kDefaults,
       "Gap 1.2, gap opening.",
       {kFix}},
      {"named with a number keeps its words",
       "Quorvel 1.2 closing now.",
       opening,
       kDefaults,
       "Quorvel 1.2 opening now.",
       {kFix}},
      {"several words, grammar on",
       "Gap 1.2. Quorvel is pulling away from you.",
       closing,
       kDefaults,
       "Gap 1.2. Quorvel, gap closing, from you.",
       {kFix}},
      {"several words, grammar off",
       "Gap 1.2. Quorvel is pulling away from you.",
       closing,
       kGrammarOff,
       "Gap 1.2. Quorvel is gap closing from you.",
       {kFix}},
      {"a joining word before a bare verb keeps its blank",
       "Gap 1.2, and is pulling away from you.",
       closing,
       kDefaults,
       "Gap 1.2, and gap closing from you.",
       {kFix}},
      {"inside a longer word",
       "Gap 1.2, enclosing.",
       opening,
       kDefaults,
       "Gap 1.2, he's pulling away.",
       {kFix}},
      {"live trend steady",
       "Gap 1.2, he's closing.",
       field({{"trend_ahead", "flat"}}),
       kDefaults,
       "Gap 1.2, gap steady.",
       {kFix}},
      {"steady phrase to closing",
       "Gap 1.2, gap steady.",
       closing,
       kDefaults,
       "Gap 1.2, gap closing.",
       {kFix}},
      {"gap word joined",
       "Gap 1.2, the gap's closing on you.",
       opening,
       kDefaults,
       "Gap 1.2, gap opening on you.",
       {kFix}},
      {"gap word not joined",
       "Gap 1.2, the gap's closing on you.",
       opening,
       kGapWordsOff,
       "Gap 1.2, the gap's opening on you.",
       {kFix}},
  });
}

// A phrase that ends its clause is put from the driver's side: the same "closing" is "you're
// catching him" for the car ahead and "he's catching you" for the one behind. When the trend was
// already right this is only a change of words, so no reason is logged.
TEST(guard_trend_words_check, side_phrase_for_a_phrase_ending_its_clause) {
  run_trend_cases({
      {"car ahead closing",
       "Gap 1.2. he's closing.",
       field({{"trend_ahead", "closing"}}),
       kDefaults,
       "Gap 1.2. you're catching him.",
       {}},
      {"car behind closing",
       "Gap 0.8. he's closing.",
       field({{"trend_behind", "closing"}}),
       kDefaults,
       "Gap 0.8. he's catching you.",
       {}},
      {"after a name, a comma",
       "Gap 1.2. Quorvel closing.",
       field({{"trend_ahead", "opening"}}),
       kDefaults,
       "Gap 1.2. Quorvel, he's pulling away.",
       {kFix}},
      {"already the side phrase",
       "Gap 1.2, you're catching him.",
       field({{"trend_ahead", "closing"}}),
       kDefaults,
       "Gap 1.2, you're catching him.",
       {}},
      {"Portuguese behind opening, gap words on",
       "Diferença 0,8. ele tá abrindo.",
       field({{"trend_behind", "opening"}}),
       kDefaults,
       "Diferença 0,8. a diferença tá abrindo.",
       {},
       true},
      {"Portuguese behind opening, gap words off",
       "Diferença 0,8. ele tá abrindo.",
       field({{"trend_behind", "opening"}}),
       kGapWordsOff,
       "Diferença 0,8. ele tá ficando pra trás.",
       {},
       true},
  });
}

TEST(guard_trend_words_check, logs_the_whole_line_once_per_change) {
  GuardState state = guard_state_default();
  const std::string text = "Gap 1.2, he's closing. Gap 0.8, closing now, mate.";
  // The numbers 1.2 and 0.8 tie the two halves to different cars, so each half is corrected
  // against its own trend.
  const Facts facts = field({{"trend_ahead", "opening"}, {"trend_behind", "steady"}});
  EXPECT_EQ(guard_trend_words_check(state, 42, text, facts),
            "Gap 1.2, he's pulling away. Gap 0.8, gap steady, mate.");
  // Both entries hold the line as it came in, so the second does not show the first half already
  // corrected.
  const GuardLogEntry fixed{text, std::string(kTrendWordCorrected), 42};
  EXPECT_EQ(state.log, (std::vector<GuardLogEntry>{fixed, fixed}));
}

}  // namespace
}  // namespace wendivalo::engine
