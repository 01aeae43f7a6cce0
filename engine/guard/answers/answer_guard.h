// The review of the server's answer to a driver's question before any of it
// reaches the radio: held to the question, to what the driver has heard and to
// the facts, sentence by sentence. What stands is queued as one answer line;
// when nothing stands the driver hears an honest "Don't have that yet." and a
// retry is left with every cut, so the server can be asked once more.
//
//   answer_guard(guard, now, "what's my gap", {"Gap is 1.4 to Rossi."}, facts);
//   if (feature_on("s3.answer_retry")) if (auto cuts = answer_take_retry(guard, now)) ...
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "engine/guard/review/guard_state.h"
#include "engine/records/facts.h"

namespace wendivalo::engine {

// Logs every decision, queues the answer line (or the honest fallback with a
// pending retry, or nothing for an empty answer that nothing stands in for)
// and notes the damage when the driver says he stays out.
void answer_guard(GuardState& state, double t_s, std::string_view question,
                  std::span<const std::string> answer, const Facts& facts);

}  // namespace wendivalo::engine
