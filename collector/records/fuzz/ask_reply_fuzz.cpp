// Feeds arbitrary bytes to the ask reply reader, whole and cut into pieces of
// a size taken from the first byte: both must give the same record or the
// same error, never crash. A record that reads is written in its race-log
// form and read again, and must come back equal.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "base/json_writer.h"
#include "collector/records/ask_reply.h"

namespace {

namespace collector = wendivalo::collector;
namespace json = wendivalo::base::json;
using wendivalo::base::Result;

collector::ReplyStream pieces_of(const std::string& text, std::size_t piece) {
  auto at = std::make_shared<std::size_t>(0);
  collector::ReplyStream reply;
  reply.pull = [&text, piece, at]() -> Result<std::string> {
    std::string next = text.substr(std::min(*at, text.size()), piece);
    *at += next.size();
    return next;
  };
  return reply;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t piece = 1 + data[0] % 16;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);

  collector::ReplyStream whole_reply = pieces_of(text, text.size() + 1);
  const Result<collector::AskAnswer> whole = collector::ask_answer_from_reply(whole_reply);
  collector::ReplyStream cut_reply = pieces_of(text, piece);
  const Result<collector::AskAnswer> cut = collector::ask_answer_from_reply(cut_reply);
  if (whole.has_value() != cut.has_value()) __builtin_trap();
  if (!whole) {
    if (whole.error().empty() || whole.error() != cut.error()) __builtin_trap();
    return 0;
  }
  if (!(*whole == *cut)) __builtin_trap();

  const std::string written = json::write_compact(collector::ask_answer_to_json(*whole));
  collector::ReplyStream again_reply = pieces_of(written, written.size() + 1);
  const Result<collector::AskAnswer> again = collector::ask_answer_from_reply(again_reply);
  if (!again || !(*again == *whole)) __builtin_trap();
  return 0;
}
