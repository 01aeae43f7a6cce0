#include "engine/guard/review/queue_sweeps.h"

#include <utility>

namespace wendivalo::engine {

QueueSplit queue_split_rewound(std::vector<QueuedLine> lines, double cut_s) {
  QueueSplit split;
  split.staying.reserve(lines.size());
  for (QueuedLine& line : lines) {
    const bool goes = !line.must_say && line.kind != "answer" && line.made_at > cut_s;
    (goes ? split.going : split.staying).push_back(std::move(line));
  }
  return split;
}

}  // namespace wendivalo::engine
