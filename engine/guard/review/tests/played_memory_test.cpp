/*
 * Checks that a line the radio never played can be taken back out of the guard's memory. say()
 * stores a snapshot from before and after each line together with its time, and
 * guard_forget_unplayed_line finds the entry by that time and undoes what the line changed. Later
 * lines may have written the same fields, so the tests forget lines in different orders and
 * compare what is left.
 */
#include "engine/guard/review/played_memory.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>

#include "engine/features/tests/installed_switches.h"
#include "engine/guard/review/remember_said.h"
#include "engine/guard/review/said_lines.h"

namespace wendivalo::engine {
namespace {

// A line passing the final check, as the answer guard records it.
void say(GuardState& state, double t_s, const char* text, const Facts& facts, bool info) {
  // Has to come before the calls that change the state; taken later it would already hold the new
  // line, leaving nothing to go back to.
  const SaidMemory before = guard_said_memory_snapshot(state);
  guard_remember_said_line(state, t_s, text);
  guard_place_heard_now(state, t_s, facts);
  if (info) state.unasked_said_at = t_s;
  state.said_times.push_back(t_s);
  guard_played_memory_push(state, PlayedMemory{before, t_s, guard_said_memory_snapshot(state)});
}

TEST(guard_forget_unplayed_line, takes_back_only_what_nothing_changed_since) {
  GuardState state = guard_state_default();
  say(state, 10, "P5.", {{"class_place", "5"}}, true);
  say(state, 20, "P4, nice move.", {{"class_place", "4"}}, false);

  // The times need not be equal: 10.0004 finds the line said at 10. The line at 20 has since
  // written the place, so that stays, while unasked_said_at still holds this line's 10 and goes
  // back to empty.
  EXPECT_TRUE(guard_forget_unplayed_line(state, 10.0004));
  EXPECT_EQ(state.place_heard, (TimedText{20, "4"})) << "the later place stays";
  EXPECT_EQ(state.unasked_said_at, std::nullopt) << "no later info line changed it";
  EXPECT_EQ(state.last_said_at, 20);
  EXPECT_EQ(state.said, (std::deque<SaidLine>{{20, "P4, nice move."}}));
  EXPECT_EQ(state.said_times, (std::deque<double>{20}));
  EXPECT_EQ(state.played_memory.size(), 1u);
  EXPECT_EQ(state.log, (std::vector<GuardLogEntry>{
                           {"the radio never played it", "forgotten: its memory taken back", 10}}));
}

TEST(guard_forget_unplayed_line, two_unplayed_lines_leave_no_trace_in_either_order) {
  const SaidMemory fresh = guard_said_memory_snapshot(guard_state_default());
  for (const auto& order : {std::array{10.0, 20.0}, std::array{20.0, 10.0}}) {
    GuardState state = guard_state_default();
    say(state, 10, "P5.", {{"class_place", "5"}}, true);
    say(state, 20, "P4, nice move.", {{"class_place", "4"}}, false);
    for (const double t : order) EXPECT_TRUE(guard_forget_unplayed_line(state, t));
    EXPECT_EQ(guard_said_memory_snapshot(state), fresh) << "first forgotten: " << order[0];
    EXPECT_TRUE(state.said.empty() && state.said_times.empty() && state.played_memory.empty());
  }
}

TEST(guard_forget_unplayed_line, the_older_of_two_close_lines_goes_first) {
  GuardState state = guard_state_default();
  say(state, 30, "Box this lap.", {}, true);
  say(state, 30.0005, "Last lap.", {}, true);
  // 30.0005 is nearer to 30.0004 than 30 is, yet the entry at 30 goes: among entries that match,
  // age decides and not distance.
  EXPECT_TRUE(guard_forget_unplayed_line(state, 30.0004));
  ASSERT_EQ(state.played_memory.size(), 1u);
  EXPECT_EQ(state.played_memory.front().t_s, 30.0005);
  EXPECT_EQ(state.said, (std::deque<SaidLine>{{30.0005, "Last lap."}}));
  EXPECT_TRUE(state.last_lap_said);
}

TEST(guard_forget_unplayed_line, unknown_old_or_switched_off_changes_nothing) {
  GuardState state = guard_state_default();
  // One line more than the 24 kept, so the entry for 1 drops out and 2 to 25 remain. 2.0011 is 1.1
  // ms from a kept entry, which is already too far.
  for (int i = 1; i <= 25; ++i) say(state, i, "Gap 1.4.", {{"class_place", "3"}}, true);
  const GuardState kept = state;
  EXPECT_FALSE(guard_forget_unplayed_line(state, 1)) << "no longer among the last 24";
  EXPECT_FALSE(guard_forget_unplayed_line(state, 2.0011));
  EXPECT_FALSE(guard_forget_unplayed_line(state, std::numeric_limits<double>::quiet_NaN()));
  {
    const InstalledSwitches off{{"pe.played_memory", false}};
    EXPECT_FALSE(guard_forget_unplayed_line(state, 5));
  }
  EXPECT_EQ(state, kept);
  GuardState fresh = guard_state_default();
  EXPECT_FALSE(guard_forget_unplayed_line(fresh, 5)) << "empty played memory";
}

}  // namespace
}  // namespace wendivalo::engine
