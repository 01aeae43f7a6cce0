/*
 * Checks the small lists drawn from guard state and facts: recent lines, lines with their age,
 * clause keys, side drivers and the kinds of covered candidates. Most of the cases sit right on a
 * time limit, because the helpers treat that edge differently. One shared set of said lines serves
 * the first two tests, so changing a time there shifts several expectations.
 */
#include "engine/guard/review/guard_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/guard/claims/topic_severity.h"

namespace wendivalo::engine {
namespace {

std::deque<SaidLine> said() {
  return {{10, "Box this lap."}, {57.5, "Gap 1.4."}, {98.5, "P3."}, {100, "Go."}};
}

TEST(guard_recent_said_texts, strictly_under_120_seconds) {
  // At 130 the line of 10 is exactly 120 s old and falls out. At 219.9 the line of 100 is 119.9 s
  // old and is the last one left.
  EXPECT_EQ(guard_recent_said_texts(said(), 130),
            (std::vector<std::string_view>{"Gap 1.4.", "P3.", "Go."}));
  EXPECT_EQ(guard_recent_said_texts(said(), 219.9), (std::vector<std::string_view>{"Go."}));
  EXPECT_TRUE(guard_recent_said_texts(said(), 220).empty());
}

TEST(guard_said_lines_with_age, keeps_the_window_edge_and_rounds_to_whole_seconds) {
  // 120 s ago is inside the window; 2.5 s rounds to even.
  EXPECT_EQ(guard_said_lines_with_age(said(), 130, 120),
            (std::vector<std::string>{"[120 s ago] Box this lap.", "[72 s ago] Gap 1.4.",
                                      "[32 s ago] P3.", "[30 s ago] Go."}));
  // Half seconds go to the even number: 2.5 becomes 2 here, while above 72.5 becomes 72 and 31.5
  // becomes 32.
  EXPECT_EQ(guard_said_lines_with_age(said(), 101, 3),
            (std::vector<std::string>{"[2 s ago] P3.", "[1 s ago] Go."}));
  EXPECT_TRUE(guard_said_lines_with_age(said(), 130.1, 0).empty());
}

TEST(guard_recent_said_clauses, keys_of_clauses_said_under_600_seconds_ago) {
  const std::deque<SaidLine> lines{{0, "Old news."}, {10, "Watch Dravik closely; box now!"}};
  const std::vector<std::string> names{"dravik"};
  // A line gives one entry per clause, all with the full line as source. The key is lower case and
  // loses the driver's name and the marks. The line of 0 is exactly 600 s old and is left out.
  EXPECT_EQ(guard_recent_said_clauses(lines, 600, names, "heard"),
            (std::vector<SaidClause>{{"watch closely", "heard", "Watch Dravik closely; box now!"},
                                     {"box now", "heard", "Watch Dravik closely; box now!"}}));
  EXPECT_TRUE(guard_recent_said_clauses(lines, 610, names, "heard").empty());
}

TEST(guard_side_driver_facts, ahead_then_behind) {
  EXPECT_EQ(guard_side_driver_facts({{"driver_behind", "Luca Rossi"}, {"driver_ahead", "Ana"}}),
            (std::vector<LineSubject>{{"driver_ahead", "Ana"}, {"driver_behind", "Luca Rossi"}}));
  EXPECT_TRUE(guard_side_driver_facts({}).empty());
}

TEST(guard_covered_claim_kinds, in_candidate_order) {
  std::vector<WaitingCandidate> offered(3);
  offered[0].candidate.id = "e1";
  offered[0].candidate.kind = "tyres_worn";
  offered[1].candidate.id = "e2";
  offered[1].candidate.kind = "puncture_rear";
  offered[2].candidate.id = "e3";
  offered[2].candidate.kind = "tyres_worn";
  // "e9" matches no candidate and adds nothing, while two covered candidates of one kind give two
  // entries.
  const std::vector<std::string> covers{"e3", "e1", "e9"};
  EXPECT_EQ(guard_covered_claim_kinds(offered, covers),
            (std::vector<TopicSeverity>{event_topic_severity("tyres_worn"),
                                        event_topic_severity("tyres_worn")}));
}

}  // namespace
}  // namespace wendivalo::engine
