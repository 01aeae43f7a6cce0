/*
 * Pins the time limits in the guard's memory of spoken lines: which are listed as recent, when a
 * heard place is replaced, how long a queued place line lives and when old lines are forgotten.
 * Times are plain seconds passed in, so each edge is hit exactly.
 */
#include "engine/guard/review/said_lines.h"

#include <gtest/gtest.h>

namespace wendivalo::engine {
namespace {

TEST(guard_recent_said_lines, the_window_edge_is_inside) {
  GuardState state = guard_state_default();
  state.said = {{9.5, "Box this lap."}, {10, "Gap 1.4."}, {100, "P3."}};
  // The window opens at 130 - 120 = 10: the line said at 10 is listed, the one at 9.5 is not.
  EXPECT_EQ(guard_recent_said_lines(state, 130, 120),
            (std::vector<std::string>{"[120 s ago] Gap 1.4.", "[30 s ago] P3."}));
  EXPECT_TRUE(guard_recent_said_lines(guard_state_default(), 130, 120).empty());
}

TEST(guard_place_heard_now, takes_the_class_place_or_leaves_it) {
  GuardState state = guard_state_default();
  state.place_heard = TimedText{50, "4"};
  // An overall "place" is no class place, so both the old text and its time stay.
  guard_place_heard_now(state, 60, {{"place", "2"}});
  EXPECT_EQ(state.place_heard, (TimedText{50, "4"}));
  guard_place_heard_now(state, 70, {{"class_place", "3"}});
  EXPECT_EQ(state.place_heard, (TimedText{70, "3"}));
}

TEST(guard_queue_line_keep_lap_time, a_place_line_lives_45_s) {
  struct Case {
    const char* text;
    std::optional<std::string> place;
    double expires_at;
    double want;
  };
  // At time 100 a place line gets until at least 145. A lap time in the text keeps the given
  // expiry, and a later one, 160, is not shortened.
  const Case cases[] = {
      {"P{class_place}.", "3", 120, 145},
      {"P{class_place}, {last_lap}.", "3", 120, 120},
      {"Gap {gap_ahead}.", std::nullopt, 120, 120},
      {"P{class_place}.", "3", 160, 160},
  };
  GuardState state = guard_state_default();
  for (const Case& c : cases) {
    QueuedLine line;
    line.text = c.text;
    line.place_said = c.place;
    line.expires_at = c.expires_at;
    guard_queue_line_keep_lap_time(state, 100, line);
    EXPECT_EQ(state.queue.back().expires_at, c.want) << c.text;
  }
  EXPECT_EQ(state.queue.size(), std::size(cases)) << "every line is queued, in order";
  EXPECT_EQ(state.queue.front().text, "P{class_place}.");
}

TEST(guard_prune_said_lines, forgets_lines_more_than_600_s_old) {
  GuardState state = guard_state_default();
  state.said = {{100, "a"}, {150, "b"}, {700, "c"}};
  guard_prune_said_lines(state, 750);
  EXPECT_EQ(state.said, (std::deque<SaidLine>{{150, "b"}, {700, "c"}}));
  // The line said at 150 was exactly 600 s old at 750 and stayed; half a second more removes it.
  guard_prune_said_lines(state, 750.5);
  EXPECT_EQ(state.said, (std::deque<SaidLine>{{700, "c"}}));
}

}  // namespace
}  // namespace wendivalo::engine
