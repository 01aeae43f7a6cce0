/*
 * Cuts a body into strings and wraps them in a pull function that hands out one string a call,
 * then the error if one was given, else an empty string as the end.
 */
#include "collector/testing/reply_pieces.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace wendivalo::collector::testing {

ReplyStream reply_in_pieces(std::string body, std::size_t piece,
                            std::optional<std::string> then_error) {
  std::vector<std::string> pieces;
  const std::size_t size = piece == 0 ? std::max<std::size_t>(body.size(), 1) : piece;
  for (std::size_t at = 0; at < body.size(); at += size) pieces.push_back(body.substr(at, size));
  return reply_of(std::move(pieces), std::move(then_error));
}

ReplyStream reply_of(std::vector<std::string> pieces, std::optional<std::string> then_error) {
  // The position lives behind a shared pointer, so copies of the pull function go on from one
  // another.
  auto at = std::make_shared<std::size_t>(0);
  ReplyStream reply;
  reply.pull = [pieces = std::move(pieces), then_error = std::move(then_error),
                at]() -> base::Result<std::string> {
    if (*at < pieces.size()) return pieces[(*at)++];
    if (then_error) return base::fail(*then_error);
    return std::string();
  };
  return reply;
}

}  // namespace wendivalo::collector::testing
