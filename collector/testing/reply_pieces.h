// Server replies for tests and fuzz targets: a body handed over in pieces, as
// a network read would, then its end or a transport error.
//
//   ReplyStream reply = reply_in_pieces(body, 1);  // one byte a call
//   auto answer = answer_from_reply(reply);
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "collector/records/reply_stream.h"

namespace wendivalo::collector::testing {

// `body` in pieces of `piece` bytes (0: all of it in one), then the end, or
// `then_error` as the transport's error.
ReplyStream reply_in_pieces(std::string body, std::size_t piece = 0,
                            std::optional<std::string> then_error = std::nullopt);

// The given pieces in order, then the end or `then_error`.
ReplyStream reply_of(std::vector<std::string> pieces,
                     std::optional<std::string> then_error = std::nullopt);

}  // namespace wendivalo::collector::testing
