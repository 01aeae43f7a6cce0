/*
 * Covers two steps on a radio line. repair_after_cut compares a line before and after a cut and
 * drops sentences that lost their meaning, asking a callback whether a lost topic was heard.
 * line_claim_report lists the gap claims with their rivals and gives the line as it would read
 * without them. The report can be built from plain facts or from a context over derived facts, and
 * both must agree.
 */
#include "engine/guard/claims/line_claim_report.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/guard/claims/claim_context.h"
#include "engine/guard/claims/repair_after_cut.h"
#include "engine/guard/text/derived_facts.h"

namespace wendivalo::engine {
namespace {

using K = LineClaimKind;

// There is a driver ahead but none behind, so an unnamed gap ahead resolves to Souza and an
// unnamed gap behind gets an empty rival.
const Facts kField{{"drivers", "Ana Souza\nRui Lima\nX"}, {"driver_ahead", "Ana Souza"}};

struct RepairCase {
  std::string_view before;
  std::string_view after;
  std::string_view want_text;
  std::vector<std::string> want_dropped;
};

TEST(repair_after_cut, drops_sentences_that_no_longer_stand_alone) {
  const RepairCase cases[] = {
      // A pronoun whose car went with the cut.
      {"Souza is 1.2 ahead. He is closing.", "He is closing.", "", {"He is closing."}},
      // A catch phrase whose gap went.
      {"Gap 1.2, you're catching him.", "You're catching him.", "", {"You're catching him."}},
      {"Gap 1.2, closing fast.", "Closing fast.", "Closing fast.", {}},
      // Bare numbers and units; a car named keeps them.
      {"Lima is ahead by 1.5 seconds.", "1.5 seconds.", "", {"1.5 seconds."}},
      {"Gap to Lima, 1.5 seconds.", "Lima 1.5 seconds.", "Lima 1.5 seconds.", {}},
      {"Gap 1.2 ahead, P4 now.", "P4 now.", "P4 now.", {}},
      // A car named elsewhere in what is left keeps the pronoun's meaning.
      {"Souza is fast. Gap 1.2 ahead. He is closing.",
       "Souza is fast. He is closing.",
       "Souza is fast. He is closing.",
       {}},
      // An unchanged sentence is judged only after a change.
      {"He is close. Gap 1.2 ahead.", "He is close.", "He is close.", {}},
      {"Gap 1.2 ahead. He is close. Box now.",
       "He is close. Box now.",
       "Box now.",
       {"He is close."}},
  };
  // Every topic counts as heard, so a drop in these rows comes from the other rules.
  auto yes = [](std::string_view) { return true; };
  for (const RepairCase& c : cases) {
    const RepairedText got = repair_after_cut(c.before, c.after, kField, false, yes);
    EXPECT_EQ(got.text, c.want_text) << c.after;
    EXPECT_EQ(got.dropped, c.want_dropped) << c.after;
  }
}

TEST(repair_after_cut, leaves_an_uncut_line_alone) {
  // Even with no topic heard, equal texts come back untouched: the pronoun without a car, the
  // double blank and the missing full stop all stay.
  auto no = [](std::string_view) { return false; };
  const std::string line = "He is closing.  Box now";
  EXPECT_EQ(repair_after_cut(line, line, kField, false, no), (RepairedText{line, {}}));
}

TEST(repair_after_cut, asks_about_the_topic_a_bare_call_lost) {
  std::vector<std::string> asked;
  bool heard = false;
  // Records each topic asked about and answers from a flag the test flips later, so the same cut
  // gives both outcomes.
  auto still_heard = [&](std::string_view topic) {
    asked.emplace_back(topic);
    return heard;
  };
  const std::string_view before = "Front wing damage, box this lap.";
  const std::string_view after = "Box this lap.";
  EXPECT_EQ(repair_after_cut(before, after, kField, false, still_heard).text, "");
  EXPECT_EQ(asked, std::vector<std::string>{"damage"});
  heard = true;
  EXPECT_EQ(repair_after_cut(before, after, kField, false, still_heard).text, "Box this lap.");
  // A call that still names its topic is not bare.
  asked.clear();
  // The result is ignored, as only the absence of a question matters here.
  repair_after_cut("Gap 1.1, box for damage.", "Box for damage.", kField, false, still_heard);
  EXPECT_TRUE(asked.empty());
}

TEST(line_claim_report, finds_each_gap_claim_and_its_rival) {
  // The rival is spelt as in the drivers fact (LIMA gives Lima), while the number keeps the line's
  // own form, so "1,2" keeps its comma.
  const LineClaimReport named =
      line_claim_report("LIMA is 1.4 ahead, Souza is slower. Gap 0.9 behind.", kField, false, {});
  EXPECT_EQ(named.gap_claims,
            (std::vector<GapClaim>{{"Lima", "1.4", "ahead"}, {"", "0.9", "behind"}}));
  // A surname in another clause of the sentence does not count.
  EXPECT_EQ(line_claim_report("Gap 1.4 ahead, Lima is pitting.", kField, false, {}).gap_claims,
            (std::vector<GapClaim>{{"Souza", "1.4", "ahead"}}));
  EXPECT_EQ(line_claim_report("Souza 1,2 à frente.", kField, true, {}).gap_claims,
            (std::vector<GapClaim>{{"Souza", "1,2", "ahead"}}));
}

TEST(line_claim_report, reads_the_line_without_its_gaps) {
  // What is left gets a new capital. There is no value when nothing is left, when the rest cannot
  // stand alone (He without Souza), or when the line had no gap at all.
  EXPECT_EQ(line_claim_report("Gap 1.2 ahead, keep pushing.", kField, false, {}).without_gaps,
            "Keep pushing.");
  EXPECT_EQ(line_claim_report("Gap 1.2 ahead.", kField, false, {}).without_gaps, std::nullopt);
  EXPECT_EQ(line_claim_report("Souza is 1.2 ahead. He is closing.", kField, false, {}).without_gaps,
            std::nullopt);
  const LineClaimReport none = line_claim_report("Box this lap, P3.", kField, false, {});
  EXPECT_TRUE(none.gap_claims.empty());
  EXPECT_EQ(none.without_gaps, std::nullopt);
}

TEST(line_claim_report, names_the_kinds_and_the_events_ending_a_fine_car) {
  // Kinds keep their order and repeats, but two car_fine entries list the ending events just once.
  const std::vector<K> kinds{K::car_fine, K::gap, K::car_fine};
  const LineClaimReport report = line_claim_report("No damage.", kField, false, kinds);
  EXPECT_EQ(report.kinds, (std::vector<std::string>{"car_fine", "gap", "car_fine"}));
  EXPECT_EQ(report.car_fine_events, (std::vector<std::string>{"damage", "pit"}));
  const std::vector<K> box{K::box};
  EXPECT_TRUE(line_claim_report("Box now.", kField, false, box).car_fine_events.empty());
}

TEST(line_claim_report, names_the_same_rivals_from_a_context_over_derived_facts) {
  // The roster is untidy on purpose: a carriage return, double and trailing blanks, an empty line
  // and a one-letter name must read the same both ways.
  const Facts facts{{"drivers", "Ana Souza\r\nRui  Lima \nX\n\nÉ Vaz"},
                    {"driver_ahead", "Ana Souza"}};
  // The context holds a pointer to this object, so it has to outlive by_rows.
  const DerivedFacts derived{facts};
  const ClaimContext by_facts = claim_context_new(facts, false);
  const ClaimContext by_rows = claim_context_new(derived, false);
  EXPECT_EQ(by_facts.derived, nullptr);
  EXPECT_EQ(by_rows.derived, &derived);
  for (const std::string_view line :
       {"LIMA is 1.4 ahead, Souza is slower. Gap 0.9 behind.", "Gap 1.4 ahead, Lima is pitting.",
        "Vaz 0.8 behind.", "X is 2.0 ahead."}) {
    SCOPED_TRACE(line);
    EXPECT_EQ(line_claim_report(line, by_rows, {}), line_claim_report(line, by_facts, {}));
    EXPECT_EQ(line_claim_report(line, by_rows, {}), line_claim_report(line, facts, false, {}));
  }
  // Pins an actual claim, since the comparisons above would also hold if both reports were empty.
  EXPECT_EQ(line_claim_report("Vaz 0.8 behind.", by_rows, {}).gap_claims,
            (std::vector<GapClaim>{{"Vaz", "0.8", "behind"}}));
}

TEST(drivers_fact_surnames, takes_the_last_word_of_each_line) {
  // X and É are skipped because a surname needs more than one character; É is a single character
  // although it takes two bytes in UTF-8.
  EXPECT_EQ(drivers_fact_surnames("Ana Souza\nRui  Lima \nX\n\nÉ"),
            (std::vector<std::string_view>{"Souza", "Lima"}));
}

}  // namespace
}  // namespace wendivalo::engine
