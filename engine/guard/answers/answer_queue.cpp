/*
 * Builds the answer lines for the radio queue and decides which waiting lines give way when the
 * driver speaks. Pending lines are handed out as copies and found again by their text and time, so
 * neither may be altered in between. A retry works the same way: the fallback line is found by
 * kind, time and text and taken back out of the queue. Changes to the queue are logged in the
 * guard state that owns it.
 */
#include "engine/guard/answers/answer_queue.h"

#include <algorithm>
#include <array>
#include <utility>

#include "engine/features/feature_registry.h"
#include "engine/guard/grounding/placeholders.h"

namespace wendivalo::engine {
namespace {

// Matched as prefixes of a line's why, so an origin with more text after it still counts.
constexpr std::array<std::string_view, 6> kSurvivingOrigins = {
    "rule: penalty",  "rule: pit_exit",  "rule: pit_request",
    "rule: fuel_low", "rule: checkered", "rule: leader_flag"};

bool holds(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

}  // namespace

std::string_view answer_honest_fallback(bool portuguese) {
  return portuguese ? "Ainda não tenho isso." : "Don't have that yet.";
}

QueuedLine answer_line_new(const GuardState& state, double now, std::string text) {
  QueuedLine line;
  line.text = std::move(text);
  line.kind = "answer";
  line.made_at = now;
  // An answer not spoken within 15 s of being made is out of date.
  line.expires_at = now + 15;
  line.made_flag = state.session_flag;
  line.topic_severity = TopicSeverity{.topics = {}, .outside = true, .severity = 3};
  line.asked = true;
  line.must_say = true;
  queued_line_set_priority(line, Priority::engineer);
  return line;
}

void guard_driver_talking(GuardState& state, double now, bool talking) {
  // Repeated calls with the same value do nothing, so the log gets one entry per change of turn.
  if (talking == state.driver_talking) return;
  guard_log_push(state, now, "the driver's turn",
                 talking ? "lines wait: the driver is talking" : "the driver's turn ended");
  state.driver_talking = talking;
}

bool guard_line_survives_question(const QueuedLine& line) {
  if (line.kind == "answer") return true;
  if (line.why && std::ranges::any_of(kSurvivingOrigins, [&](std::string_view origin) {
        return line.why->starts_with(origin);
      })) {
    return true;
  }
  // The open ends are deliberate prefixes: any placeholder that starts this way matches, whatever
  // follows.
  if (holds(line.text, "{penalt") || holds(line.text, "{stop_go")) return true;
  return feature_on("s3.verdict_kept") &&
         (holds(line.text, "{last_lap}") || holds(line.text, "{pole_gap}") ||
          holds(line.text, "{best_lap}"));
}

std::vector<PendingLine> answer_pending_lines_text(const GuardState& state, const Facts& facts) {
  std::vector<PendingLine> pending;
  for (const QueuedLine& line : state.queue) {
    if (guard_line_survives_question(line)) continue;
    std::optional<std::string> filled = fill_placeholders_from_facts(line.text, facts);
    // The raw text is kept beside the filled one because it is the key for a later drop. When the
    // facts cannot fill the line, the raw text stands in for both.
    pending.push_back(
        PendingLine{line.text, filled ? std::move(*filled) : line.text, line.made_at});
  }
  return pending;
}

std::size_t answer_drop_lines_driver_changed(GuardState& state, double now,
                                             const std::vector<PendingLine>& changed) {
  if (changed.empty()) return 0;
  std::vector<QueuedLine> kept;
  std::vector<QueuedLine> dropped;
  for (QueuedLine& line : state.queue) {
    // Time and text must both match exactly; two lines with the same words made at different times
    // stay distinct.
    const bool named = std::ranges::any_of(changed, [&](const PendingLine& entry) {
      return entry.made_at == line.made_at && entry.text == line.text;
    });
    (named && !guard_line_survives_question(line) ? dropped : kept).push_back(std::move(line));
  }
  // Every line was moved out in the loop, so the queue must be replaced even when nothing was
  // dropped. The kept lines stay in their order.
  state.queue = std::move(kept);
  for (QueuedLine& line : dropped) {
    guard_log_push(state, now, std::move(line.text), "dropped: the driver's words changed it");
  }
  return dropped.size();
}

void answer_enqueue_local(GuardState& state, double now, std::string text) {
  // The log takes the text first, because the next statement moves it away.
  guard_log_push(state, now, text, "answer: worked out on the PC");
  state.queue.push_back(answer_line_new(state, now, std::move(text)));
}

void answer_enqueue_repeat(GuardState& state, double now) {
  // With nothing said yet there is nothing to repeat, and neither a log entry nor a line is made.
  if (state.said.empty()) return;
  std::string text = state.said.back().text;
  guard_log_push(state, now, text, "said again: the driver asked");
  state.queue.push_back(answer_line_new(state, now, std::move(text)));
}

void answer_enqueue_none_came_back(GuardState& state, double now) {
  std::string text(answer_honest_fallback(state.portuguese));
  guard_log_push(state, now, text, "answer: none came back");
  state.queue.push_back(answer_line_new(state, now, std::move(text)));
}

std::optional<std::vector<AnswerCut>> answer_take_retry(GuardState& state, double now) {
  // Taken out of the state before any check, so a retry that turns out too old is used up as well
  // and cannot fire later.
  std::optional<AnswerRetry> retry = std::exchange(state.answer_retry, std::nullopt);
  // Only a retry the answer guard left in this very step counts.
  if (!retry || retry->question_t_s != now) return std::nullopt;
  const std::string_view fallback = answer_honest_fallback(state.portuguese);
  // Goes from the newest line back; the test lowers i before the body runs, so an empty queue ends
  // at once without the unsigned index wrapping into use.
  for (std::size_t i = state.queue.size(); i-- > 0;) {
    const QueuedLine& line = state.queue[i];
    if (line.kind != "answer" || line.made_at != retry->question_t_s || line.text != fallback) {
      continue;
    }
    guard_queue_remove_at(state.queue, i);
    guard_log_push(state, now, std::string(fallback), "held: the brain answers once more");
    return std::move(retry->cuts);
  }
  // The fallback is no longer waiting in the queue, so no second answer is asked for and the cuts
  // are discarded.
  return std::nullopt;
}

}  // namespace wendivalo::engine
