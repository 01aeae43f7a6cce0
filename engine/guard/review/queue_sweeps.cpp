#include "engine/guard/review/queue_sweeps.h"

#include <algorithm>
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

QueueSplit queue_split_knowledge(std::vector<QueuedLine> lines, bool knowledge_guard,
                                 std::span<const std::string> knowledge_texts) {
  QueueSplit split;
  split.staying.reserve(lines.size());
  for (QueuedLine& line : lines) {
    const bool knowledge =
        knowledge_guard && std::find(knowledge_texts.begin(), knowledge_texts.end(), line.text) !=
                               knowledge_texts.end();
    const bool goes = line.kind == "brain" && !line.must_say && !knowledge;
    (goes ? split.going : split.staying).push_back(std::move(line));
  }
  return split;
}

}  // namespace wendivalo::engine
