#include "engine/guard/answers/answer_queue.h"

#include <utility>

namespace wendivalo::engine {

std::string_view answer_honest_fallback(bool portuguese) {
  return portuguese ? "Ainda não tenho isso." : "Don't have that yet.";
}

QueuedLine answer_line_new(const GuardState& state, double now, std::string text) {
  QueuedLine line;
  line.text = std::move(text);
  line.kind = "answer";
  line.made_at = now;
  line.expires_at = now + 15;
  line.made_flag = state.session_flag;
  line.topic_severity = TopicSeverity{.topics = {}, .outside = true, .severity = 3};
  line.asked = true;
  line.must_say = true;
  queued_line_set_priority(line, Priority::engineer);
  return line;
}

void guard_driver_talking(GuardState&, double, bool) {}

bool guard_line_survives_question(const QueuedLine&) { return false; }

std::vector<PendingLine> answer_pending_lines_text(const GuardState&, const Facts&) { return {}; }

std::size_t answer_drop_lines_driver_changed(GuardState&, double,
                                             const std::vector<PendingLine>&) {
  return 0;
}

void answer_enqueue_local(GuardState&, double, std::string) {}

void answer_enqueue_repeat(GuardState&, double) {}

void answer_enqueue_none_came_back(GuardState&, double) {}

std::optional<std::vector<AnswerCut>> answer_take_retry(GuardState&, double) {
  return std::nullopt;
}

}  // namespace wendivalo::engine
