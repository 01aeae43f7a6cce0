// Server replies for tests and fuzz targets: a body handed over in pieces, as
// a network read would, then its end or a transport error.
//
//   ReplyStream reply = reply_in_pieces(body, 1);  // one byte a call
//   auto answer = answer_from_reply(reply);
#pragma once

#include <cstddef>
#include <cstdlib>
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

// Reads `body` with `read` twice, whole and in pieces of `piece` bytes (0:
// whole). Both must give the same record, or the same error that says why;
// anything else aborts the process (the fuzz targets' check). The record,
// when it read.
template <class T, class Read>
std::optional<T> read_alike_whole_and_in_pieces(const std::string& body, std::size_t piece,
                                                Read&& read) {
  ReplyStream whole_reply = reply_in_pieces(body);
  base::Result<T> whole = read(whole_reply);
  ReplyStream cut_reply = reply_in_pieces(body, piece);
  base::Result<T> cut = read(cut_reply);
  if (whole.has_value() != cut.has_value()) std::abort();
  if (!whole) {
    if (whole.error().empty() || whole.error() != cut.error()) std::abort();
    return std::nullopt;
  }
  if (!(*whole == *cut)) std::abort();
  return std::move(*whole);
}

}  // namespace wendivalo::collector::testing
