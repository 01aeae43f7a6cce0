/*
 * Checks how facts, held as strings, become advice text: the penalty sentence, the braking words
 * for a corner, and the filling of templates. The first two leave {name} placeholders in their
 * result, and the last test shows how such placeholders are replaced. The penalty sentence also
 * depends on two switches, which each case sets up before it makes the call.
 */
#include "engine/skills/penalty_finding.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/features/tests/installed_switches.h"
#include "engine/skills/corner_braking_words.h"
#include "engine/verdicts/fact_templates.h"

namespace wendivalo::engine {
namespace {

// Opens with a semicolon because it is joined straight onto a finished clause, as kStopGoSteps is
// with its colon.
const std::string kInPits =
    "; in the pits: limiter on before the entry line, stop in the box, limiter on to the exit line";
const std::string kStopGoSteps =
    ": box, limiter on before the entry line, stop {stop_go_s} s in your box with no work done, "
    "limiter on to the exit line";

TEST(penalty_finding, needs_a_positive_count) {
  // Both switches are on, so the empty results below are down to the count and not to a switch.
  InstalledSwitches on{{"s1.penalty_pit", true}, {"s1.penalty_everywhere", true}};
  EXPECT_EQ(penalty_finding(Facts{}), std::nullopt);
  // The entire string must read as a number above zero: a leading space spoils " 1", and nan does
  // not count as positive.
  for (const char* count : {"0", "-1", "two", "", " 1", "nan"}) {
    SCOPED_TRACE(count);
    EXPECT_EQ(penalty_finding(Facts{{"penalties", count}, {"stop_go_s", "10"}}), std::nullopt);
  }
  EXPECT_EQ(penalty_finding(Facts{{"stop_go_s", "10"}, {"penalty_s", "5"}}), std::nullopt);
}

TEST(penalty_finding, text_by_facts_and_switches) {
  struct Row {
    const char* name;
    Facts facts;
    bool pit;
    bool everywhere;
    std::string want;
  };
  // With penalty_s and stop_go_s both present the time wording wins and keeps the general pit
  // steps. The stop-go steps need both switches on, otherwise the on-screen wording returns. A
  // count of 0.5 passes because it is above zero, and an empty penalty_what still adds its clause
  // because presence decides.
  const std::vector<Row> rows{
      {"count only",
       {{"penalties", "1"}},
       true,
       true,
       "a penalty to serve: what to serve is on your screen" + kInPits},
      {"stop-go step by step",
       {{"penalties", "1"}, {"stop_go_s", "10"}},
       true,
       true,
       "a penalty to serve" + kStopGoSteps},
      {"stop-go, not everywhere",
       {{"penalties", "1"}, {"stop_go_s", "10"}},
       true,
       false,
       "a penalty to serve: what to serve is on your screen" + kInPits},
      {"stop-go, no pit steps",
       {{"penalties", "1"}, {"stop_go_s", "10"}},
       false,
       true,
       "a penalty to serve: what to serve is on your screen"},
      {"time penalty beats stop-go",
       {{"penalties", "2"}, {"stop_go_s", "10"}, {"penalty_s", "5"}},
       true,
       true,
       "a penalty to serve: it costs {penalty_s} s stationary at your next stop" + kInPits},
      {"what, stop-go",
       {{"penalties", "0.5"}, {"stop_go_s", "10"}, {"penalty_what", "x"}},
       true,
       true,
       "a penalty to serve, {penalty_what}" + kStopGoSteps},
      {"what, time, no pit steps",
       {{"penalties", "1"}, {"penalty_what", ""}, {"penalty_s", "5"}},
       false,
       false,
       "a penalty to serve, {penalty_what}: it costs {penalty_s} s stationary at your next stop"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    InstalledSwitches switches{{"s1.penalty_pit", row.pit},
                               {"s1.penalty_everywhere", row.everywhere}};
    EXPECT_EQ(penalty_finding(row.facts), row.want);
  }
}

TEST(corner_braking_words, one_template_per_kind) {
  struct Row {
    DiffKind kind;
    bool wet;
    std::string want;
  };
  // For brake_early the wet flag reverses the advice: the same early braking is then right.
  const std::vector<Row> rows{
      {DiffKind::brake_early, false,
       "braking {corner_delta} m earlier than on your best lap there, brake later"},
      {DiffKind::brake_early, true,
       "braking {corner_delta} m earlier than on your best lap there, and the track is wet: that "
       "is right, do not brake later"},
      {DiffKind::brake_late, true,
       "braking {corner_delta} m later than your best and overshooting, brake at your marker"},
      {DiffKind::slow_middle, true,
       "{corner_delta} km/h slower through the corner, carry more speed in"},
      {DiffKind::throttle_late, false,
       "full throttle {corner_delta} m later than on your best: pick up the throttle sooner"},
      {DiffKind::slow_exit, false,
       "{corner_delta} km/h slower onto the next straight, the exit is the problem"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(diff_kind_name(row.kind));
    EXPECT_EQ(corner_braking_words(row.kind, "corner_delta", row.wet), row.want);
  }
}

TEST(fill_template_from_facts, fills_known_facts_and_keeps_the_rest) {
  // race_corner is a prefix of the other two names, so a match has to cover everything between the
  // braces.
  const Facts facts{{"race_corner", "the hairpin"}, {"race_corner_loss", "0.4"}};
  EXPECT_EQ(fill_template_from_facts(
                "{race_corner}: {race_corner_loss} s, {race_corner_delta} m; {race_corner}", facts),
            "the hairpin: 0.4 s, {race_corner_delta} m; the hairpin");
  EXPECT_EQ(fill_template_from_facts("{race_corner}", Facts{}), "{race_corner}");
}

}  // namespace
}  // namespace wendivalo::engine
