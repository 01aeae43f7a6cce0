// Feeds arbitrary bytes to the decide-reply reader, whole and cut into chunks
// whose size the first byte picks: both must give the same answer or both an
// error. An answer that reads is written to its log form and read again; it
// must come back equal.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "base/json_writer.h"
#include "collector/records/decision_reply.h"

namespace {

using wendivalo::collector::Answer;
using wendivalo::collector::ReplyStream;

ReplyStream stream_of(std::string body, std::size_t chunk) {
  auto at = std::make_shared<std::size_t>(0);
  ReplyStream reply;
  reply.pull = [body = std::move(body), chunk, at]() -> wendivalo::base::Result<std::string> {
    const std::size_t n = std::min(chunk, body.size() - *at);
    std::string piece = body.substr(*at, n);
    *at += n;
    return piece;
  };
  return reply;
}

wendivalo::base::Result<Answer> read(const std::string& body, std::size_t chunk) {
  ReplyStream reply = stream_of(body, chunk == 0 ? body.size() + 1 : chunk);
  return wendivalo::collector::answer_from_reply(reply);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t chunk = data[0];
  const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);

  const auto whole = read(body, 0);
  const auto chunked = read(body, chunk);
  if (whole.has_value() != chunked.has_value()) std::abort();
  if (!whole) {
    // An error always says why, and the same however the bytes came.
    if (whole.error().empty() || whole.error() != chunked.error()) std::abort();
    return 0;
  }
  if (!(*whole == *chunked)) std::abort();

  const std::string written = wendivalo::base::json::write_compact(wendivalo::collector::answer_to_json(*whole));
  const auto again = read(written, chunk);
  if (!again || !(*again == *whole)) std::abort();
  return 0;
}
