// The server's reply to a decide call: the decision, the usage counts, notes
// for the notebook and items for the digest to look at more closely.
//
//   ReplyStream reply{.pull = [&] { return http_next_chunk(call); }};
//   auto answer = answer_from_reply(reply);   // whole or an error, never half
//   if (!answer && !reply.transport_error) report("Failed to read JSON: " + answer.error());
//   race_log("brain_decision", json::generic(answer_to_json(*answer)));
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/json.h"
#include "base/result.h"
#include "collector/records/note.h"
#include "collector/records/reply_stream.h"
#include "collector/records/typed_lines.h"

namespace wendivalo::collector {

struct Usage {
  std::uint64_t input = 0;
  std::uint64_t output = 0;

  bool operator==(const Usage&) const = default;
};

struct Answer {
  BrainDecision decision;
  Usage usage;
  std::vector<Note> notes;
  std::vector<std::string> look;  // corner items, "track", "car", "fight"
  bool cached = false;            // only logged
  std::uint64_t ms = 0;           // only logged

  bool operator==(const Answer&) const = default;
};

// Reads the body as it arrives. An object, or an array of the fields in
// declaration order with at least `decision` and `usage`; `decision` and
// `usage` (and both counts of the usage) are required; null is no value of
// any field.
base::Result<Answer> answer_from_reply(ReplyStream& reply);

// {"input", "output"}.
base::json::Value usage_to_json(const Usage& usage);

// The answer written back out, as the pages show it: every object in the
// order its record declares its fields, `notes` and `look` left out when
// empty, a number that is not finite as null. The race log takes it sorted
// into byte order (json::generic) where its event is built.
base::json::Value answer_to_json(const Answer& answer);

}  // namespace wendivalo::collector
