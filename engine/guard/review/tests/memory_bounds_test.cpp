// A 24-hour race with a line every 10 s, through the functions that record
// what was said, as the engineer calls them each step: nothing the guard
// remembers may grow with the length of the race.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>

#include "engine/guard/review/named_drivers.h"
#include "engine/guard/review/played_memory.h"
#include "engine/guard/review/remember_said.h"
#include "engine/guard/review/said_lines.h"

namespace wendivalo::engine {
namespace {

constexpr double kRaceS = 86400;
constexpr double kStepS = 10;

TEST(guard_memory_bounds, stays_bounded_over_a_24_hour_race) {
  GuardState state = guard_state_default();
  const Facts facts{{"class_place", "4"}, {"driver_ahead", "Ana Souza"}, {"gap_ahead", "0.8"}};
  std::size_t most_said = 0, most_named = 0, most_played = 0, forgotten = 0;
  for (double now = 0; now <= kRaceS; now += kStepS) {
    guard_prune_said_lines(state, now);
    guard_prune_named_drivers(state.proactive_keys, now);

    const SaidMemory before = guard_said_memory_snapshot(state);
    guard_remember_said_line(state, now, "Souza, 0.8 ahead. P4.");
    guard_place_heard_now(state, now, facts);
    state.unasked_said_at = now;
    guard_played_memory_push(state, PlayedMemory{before, now, guard_said_memory_snapshot(state)});
    state.proactive_keys.push_back(TimedText{now, "Ana Souza"});
    guard_log_push(state, now, "Souza, 0.8 ahead. P4.", "spoken: info");
    // Now and then the pages drop a line unplayed.
    if (static_cast<long>(now / kStepS) % 7 == 3 && guard_forget_unplayed_line(state, now - kStepS))
      ++forgotten;

    EXPECT_LE(guard_recent_said_lines(state, now, 120).size(), 13u);
    most_said = std::max(most_said, state.said.size());
    most_named = std::max(most_named, state.proactive_keys.size());
    most_played = std::max(most_played, state.played_memory.size());
    guard_log_take(state);
    ASSERT_TRUE(state.log.empty()) << now;
  }
  EXPECT_LE(most_said, 61u) << "600 s of lines, one every 10 s";
  EXPECT_LE(most_named, 30u) << "300 s of names";
  EXPECT_EQ(most_played, kPlayedMemoryMax);
  EXPECT_GT(forgotten, 1000u);
}

}  // namespace
}  // namespace wendivalo::engine
