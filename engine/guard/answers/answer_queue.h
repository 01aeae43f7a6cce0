// The small queue operations the radio engineer runs around a driver's
// question: holding the lines while he talks, listing the lines his question
// may change and dropping those the server says it did, queueing answers
// worked out here, a repeat or the honest fallback, and taking that fallback
// back out while the server is asked once more.
//
//   guard_driver_talking(guard, now, ptt_down);
//   auto sent = answer_pending_lines_text(guard, facts);  // goes with the question
//   ... answer_guard(...); if (auto cuts = answer_take_retry(guard, now)) ask_again(*cuts);
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/guard/review/answer_retry.h"
#include "engine/guard/review/guard_state.h"
#include "engine/guard/review/honest_fallback.h"
#include "engine/guard/review/queued_line.h"
#include "engine/records/facts.h"

namespace wendivalo::engine {

// One waiting line as it goes with the driver's question; found again by
// `text` and `made_at` together.
struct PendingLine {
  std::string text;    // as queued, placeholders unfilled
  std::string filled;  // filled from the facts, or `text` when it can't be
  double made_at = 0;

  bool operator==(const PendingLine&) const = default;
};

// An answer line as every answer is queued: kind "answer", asked, made `now`,
// expiring 15 s later, engineer priority, must-say, said whatever the levels
// at high importance, with the state's session flag; no maker's reason, place
// or clip.
QueuedLine answer_line_new(const GuardState& state, double now, std::string text);

// Sets the driver-talking flag; logs only a change.
void guard_driver_talking(GuardState& state, double now, bool talking);

// Whether a line stands whatever the driver's question: answers, the rule
// lines of penalties, pit exit and requests, low fuel, the flag and the
// leader's flag, penalty placeholders, and (s3.verdict_kept) lap verdicts.
bool guard_line_survives_question(const QueuedLine& line);

// The waiting lines the question may change, in queue order.
std::vector<PendingLine> answer_pending_lines_text(const GuardState& state, const Facts& facts);

// Drops the waiting lines named in `changed` (same text and made_at) that do
// not survive the question, logging each; the number dropped.
std::size_t answer_drop_lines_driver_changed(GuardState& state, double now,
                                             const std::vector<PendingLine>& changed);

// Queues an answer worked out here (pit box, fuel, time of day).
void answer_enqueue_local(GuardState& state, double now, std::string text);

// Queues the newest said line again as an answer; nothing when none was said.
void answer_enqueue_repeat(GuardState& state, double now);

// Queues the honest fallback when the second ask brought no answer.
void answer_enqueue_none_came_back(GuardState& state, double now);

// Empties the retry slot. Gives the cuts when the retry was left in this very
// step and its honest fallback still waits, which then leaves the queue.
std::optional<std::vector<AnswerCut>> answer_take_retry(GuardState& state, double now);

}  // namespace wendivalo::engine
