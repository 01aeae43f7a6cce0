/*
 * Runs one shared six-line queue through guard_rewind and queue_split_rewound to pin which lines
 * outlive a jump back in game time. The cut is the current time less the seconds taken back. The
 * tests compare what stays in the queue, in order, with what the log says of the rest.
 */
#include "engine/guard/review/rewind.h"

#include <gtest/gtest.h>

#include "engine/features/tests/installed_switches.h"
#include "engine/guard/review/queue_sweeps.h"
#include "engine/guard/review/tests/review_lines.h"

namespace wendivalo::engine {
namespace {

QueuedLine line(const char* text, const char* kind, double made_at, bool must_say = false) {
  QueuedLine l;
  l.text = text;
  l.kind = kind;
  l.made_at = made_at;
  l.must_say = must_say;
  return l;
}

// The times sit around a cut at 90 (100 less 10): one line before it, one on it and four after, of
// which the answer and the must-say line are exempt.
const std::vector<QueuedLine> kQueue{
    line("before the cut", "brain", 89),   line("at the cut", "brain", 90),
    line("box for the hit", "brain", 95),  line("answer", "answer", 96),
    line("must say", "spotter", 97, true), line("gap", "fallback", 99),
};

TEST(guard_rewind, drops_lines_made_in_the_time_taken_back) {
  GuardState state = guard_state_default();
  state.queue = kQueue;
  guard_rewind(state, 100, 10);
  EXPECT_EQ(texts(state.queue),
            (std::vector<std::string>{"before the cut", "at the cut", "answer", "must say"}));
  EXPECT_EQ(state.log, (std::vector<GuardLogEntry>{
                           {"box for the hit", "dropped: the game took that time back", 100},
                           {"gap", "dropped: the game took that time back", 100}}));
}

TEST(guard_rewind, nothing_taken_back_switched_off_or_empty) {
  GuardState state = guard_state_default();
  state.queue = kQueue;
  guard_rewind(state, 99, 0);
  EXPECT_EQ(state.queue, kQueue) << "no line made after now";
  // With nothing taken back the cut is now itself, 99. This line is later and goes, while "gap",
  // made at exactly 99, stays.
  state.queue.push_back(line("later", "brain", 99.5));
  guard_rewind(state, 99, 0);
  EXPECT_EQ(state.queue, kQueue);
  EXPECT_EQ(state.log.size(), 1u);
  {
    const InstalledSwitches off{{"rv.rewind_quiet", false}};
    // The cut would be 0, earlier than every line here, so an unchanged queue shows that the
    // switch stops the drop.
    guard_rewind(state, 100, 100);
    EXPECT_EQ(state.queue, kQueue);
    EXPECT_EQ(state.log.size(), 1u);
  }
  GuardState empty = guard_state_default();
  guard_rewind(empty, 100, 100);
  EXPECT_TRUE(empty.queue.empty() && empty.log.empty());
}

TEST(queue_split_rewound, answers_and_must_say_lines_survive_any_rewind) {
  const QueueSplit split = queue_split_rewound(kQueue, -1e9);
  EXPECT_EQ(texts(split.staying), (std::vector<std::string>{"answer", "must say"}));
  EXPECT_EQ(texts(split.going),
            (std::vector<std::string>{"before the cut", "at the cut", "box for the hit", "gap"}));
}

}  // namespace
}  // namespace wendivalo::engine
