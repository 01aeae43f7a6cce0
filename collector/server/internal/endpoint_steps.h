// The last steps the endpoints share: a reply read as one JSON value or as
// bytes, or only its success.
#pragma once

#include <string>
#include <utility>

#include "base/json.h"
#include "collector/server/backend_client.h"

namespace wendivalo::collector::endpoint_steps {

// The body as one JSON value with its keys in byte order; a reading failure
// in the context "backend JSON" when `json_context`.
inline BackendResult<base::json::Value> read_value(BackendResult<platform::HttpReply> reply,
                                                   bool json_context) {
  if (!reply) return reply.error();
  ReplyStream stream = backend_reply_stream(*reply);
  auto value = reply_read_value(stream);
  if (!value) return backend_reading_error(stream, value.error(), json_context);
  return base::json::generic(std::move(*value));
}

// The whole body; a reading failure is its own root, in the URL's context.
inline BackendResult<std::string> read_bytes(platform::HttpReply& reply, const std::string& url) {
  std::string out;
  while (true) {
    auto piece = reply.read(1 << 16);
    if (!piece) return backend_error_context(backend_error(piece.error()), url);
    if (piece->empty()) return out;
    out += *piece;
  }
}

// The exchange's success; the body is not read.
inline BackendResult<void> sent(const BackendResult<platform::HttpReply>& reply) {
  if (!reply) return reply.error();
  return {};
}

}  // namespace wendivalo::collector::endpoint_steps
