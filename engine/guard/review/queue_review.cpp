#include "engine/guard/review/queue_review.h"

namespace wendivalo::engine {

std::optional<CheckedLine> guard_next_line(GuardState&, double, const snapshot::GameSnapshot&,
                                           const Facts&) {
  return std::nullopt;
}

std::optional<CheckedLine> answer_check_queued_line(GuardState&, double, QueuedLine, bool,
                                                    std::string_view, const Facts&) {
  return std::nullopt;
}

}  // namespace wendivalo::engine
