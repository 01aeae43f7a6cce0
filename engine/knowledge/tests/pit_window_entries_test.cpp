/*
 * Checks how briefing lines become ranked candidates for the current moment. Each kind of line has
 * its own rule, which either gives it a rank or drops it. The lower ranks go to the more pressing
 * lines, but the function does not sort: candidates come out in the order the lines went in.
 */
#include "engine/knowledge/pit_window_entries.h"

#include <gtest/gtest.h>

#include <vector>

namespace wendivalo::engine {
namespace {

BriefingLine line(BriefingKind kind, bool offer, bool lost_here = false, double distance_m = 0) {
  return BriefingLine{"line", kind, lost_here, distance_m, offer};
}

// Keeps the ranks alone, in output order. An empty result means the line was dropped.
std::vector<std::uint8_t> ranks(std::vector<BriefingLine> lines, const PitWindowConditions& now) {
  std::vector<std::uint8_t> out;
  for (const KnowledgeCandidate& c : pit_window_entry_codes(std::move(lines), now))
    out.push_back(c.rank);
  return out;
}

TEST(pit_window_entry_codes, ranks_each_kind_by_its_rule) {
  // The values are positional: in a race, pit window open, situation word, quiet moment, parked.
  // Swapping two of the flags would still compile, so check the order when adding a row.
  const PitWindowConditions race{true, false, "fight", false, false};
  const PitWindowConditions practice{false, false, "practice", true, false};
  const PitWindowConditions parked{false, false, "pit", false, true};
  struct Row {
    const char* name;
    BriefingLine line;
    PitWindowConditions now;
    std::vector<std::uint8_t> want;
  };
  // The offer flag does not decide for every kind. A pit lane line needs a race plus an open
  // window or a caution, and a next corner needs lost time, a quiet moment and a distance from 450
  // to 1300 m, both ends included. A track line has two ranks, 0 when parked and 5 when merely
  // offered. Braking zones are dropped even when all of this fits.
  const Row rows[] = {
      {"track offered in a race", line(BriefingKind::track, true), race, {5}},
      {"track parked", line(BriefingKind::track, false), parked, {0}},
      {"track not offered", line(BriefingKind::track, false), practice, {}},
      {"first lap", line(BriefingKind::first_lap, true), race, {0}},
      {"pit lane, window shut", line(BriefingKind::pit_lane, true), race, {}},
      {"pit lane, window open",
       line(BriefingKind::pit_lane, false),
       {true, true, "fight", false, false},
       {1}},
      {"pit lane, caution",
       line(BriefingKind::pit_lane, false),
       {true, false, "caution", false, false},
       {1}},
      {"pit lane outside a race",
       line(BriefingKind::pit_lane, true),
       {false, true, "pit", false, true},
       {}},
      {"weather", line(BriefingKind::weather, true), race, {3}},
      {"fuel", line(BriefingKind::fuel, true), race, {4}},
      {"fuel not offered", line(BriefingKind::fuel, false), race, {}},
      {"corner at 1300", line(BriefingKind::next_corner, false, true, 1300), practice, {2}},
      {"corner at 1300.5", line(BriefingKind::next_corner, false, true, 1300.5), practice, {}},
      {"corner at 450", line(BriefingKind::next_corner, false, true, 450), practice, {2}},
      {"corner at 449.9", line(BriefingKind::next_corner, false, true, 449.9), practice, {}},
      {"corner not lost", line(BriefingKind::next_corner, true, false, 800), practice, {}},
      {"corner, not quiet", line(BriefingKind::next_corner, true, true, 800), race, {}},
      {"braking zone", line(BriefingKind::braking_zone, true, true, 800), practice, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ranks({row.line}, row.now), row.want);
  }
}

TEST(pit_window_entry_codes, keeps_the_input_order_and_texts) {
  // The dropped braking zone sits in the middle, so the test shows that the texts stay with their
  // own ranks when a line falls out.
  std::vector<BriefingLine> lines = {line(BriefingKind::fuel, true),
                                     line(BriefingKind::braking_zone, true),
                                     line(BriefingKind::first_lap, true)};
  lines[0].text = "fuel line";
  lines[2].text = "first lap line";
  const std::vector<KnowledgeCandidate> kept = pit_window_entry_codes(lines, PitWindowConditions{});
  // Ends the test on a wrong count, so the indexing below cannot run past the end. Rank 4 ahead of
  // rank 0 is right here, since ordering by rank is left to the caller.
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].rank, 4);
  EXPECT_EQ(kept[0].text, "fuel line");
  EXPECT_EQ(kept[1].rank, 0);
  EXPECT_EQ(kept[1].text, "first lap line");
}

}  // namespace
}  // namespace wendivalo::engine
