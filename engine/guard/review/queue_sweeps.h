// Sweeps over the waiting lines: each takes the whole list and splits it
// into the lines that go and those that stay, both in queue order. A sweep
// never changes a line.
//
//   auto [going, staying] = queue_split_rewound(std::move(state.queue), cut_s);
#pragma once

#include <span>
#include <string>
#include <vector>

#include "engine/guard/review/queued_line.h"

namespace wendivalo::engine {

struct QueueSplit {
  std::vector<QueuedLine> going;
  std::vector<QueuedLine> staying;
};

// A line goes when it is not a must-say line, not an answer, and was made
// after `cut_s` (one made exactly then stays).
QueueSplit queue_split_rewound(std::vector<QueuedLine> lines, double cut_s);

// The brain lines a newer server decision may replace go: those that are not
// must-say lines, except, with `knowledge_guard`, those whose text is one of
// `knowledge_texts`.
QueueSplit queue_split_knowledge(std::vector<QueuedLine> lines, bool knowledge_guard,
                                 std::span<const std::string> knowledge_texts);

}  // namespace wendivalo::engine
