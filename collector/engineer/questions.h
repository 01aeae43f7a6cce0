// The driver's push-to-talk questions: the start, which sends a question
// with the lines he heard and the lines still waiting, and the reply, which
// logs the answer, withdraws the waiting lines his words changed, carries out
// his command, has the answer guard review what to say and, when the guard
// threw it all away, asks the server once more. A failed ask gets the honest
// fallback at once.
//
//   engineer_ask_question(state, t, snapshot, std::move(question));  // from the tick
//   engineer_question_reply(state, t, snapshot);                     // stage 19
//
// One question is in flight at a time; a second ask in flight gives way to a
// new question, a first ask does not. Without a client nothing is asked.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "collector/engineer/engineer_state.h"
#include "collector/ptt/ptt_take.h"
#include "collector/records/ask_request_items.h"
#include "engine/guard/answers/answer_queue.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::collector {

// The guard's reason for a feed line the driver's words withdrew.
inline constexpr std::string_view kFeedLineDriverChanged =
    "dropped from the radio queue: the driver's words changed it";

// A waiting line with its label.
struct LabeledLine {
  std::string label;  // "w{start + 1 + i}"
  engine::PendingLine line;
};

// Labels the i-th entry "w{start + 1 + i}": with start 0, w1, w2, w3 ...
std::vector<LabeledLine> label_waiting_lines(std::vector<engine::PendingLine> entries,
                                             std::uint64_t start);

// Sends the question, or drops it and says why (no client, switched off, a
// first ask in flight, no context): none when it went.
std::optional<std::string> engineer_ask_question(EngineerState& state, double t,
                                                 const snapshot::GameSnapshot& snapshot,
                                                 PttQuestion question);

// A question dropped, for the driver to read: logged, and kept as the
// push-to-talk error the pages show.
void engineer_question_not_asked(EngineerState& state, const std::string& why);

// Takes the answer of the question in flight when it is there.
void engineer_question_reply(EngineerState& state, double t,
                             const snapshot::GameSnapshot& snapshot);

}  // namespace wendivalo::collector
