// The body of a server reply as it arrives, and the one way every reply
// reader takes its JSON from it.
//
//   ReplyStream reply{.pull = [&] { return http_next_chunk(call); }};
//   auto answer = answer_from_reply(reply);
//   if (!answer && !reply.transport_error) report("Failed to read JSON: " + answer.error());
#pragma once

#include <optional>
#include <string>

#include "base/json.h"
#include "base/result.h"

namespace wendivalo::collector {

struct ReplyStream {
  // The next bytes, an empty string at the end of the body, or the
  // transport's own error (such as a time-out while the body arrives).
  base::json::ChunkSource pull;
  // Set when `pull` failed, so a caller can tell the transport's error from a
  // reading error, which it reports as "Failed to read JSON: " and the text.
  std::optional<std::string> transport_error;
};

// One JSON value parsed as the bytes arrive, members in document order; only
// white space may follow it up to the end of the body.
base::Result<base::json::Value> reply_read_value(ReplyStream& reply);

}  // namespace wendivalo::collector
