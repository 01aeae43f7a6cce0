// Feeds arbitrary bytes to the ask reply reader, whole and cut into pieces of
// a size taken from the first byte: both must give the same record or the
// same error, never crash. A record that reads is written in its race-log
// form and read again, and must come back equal.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "base/json_writer.h"
#include "collector/testing/reply_pieces.h"
#include "collector/records/ask_reply.h"

namespace {

namespace collector = wendivalo::collector;
namespace json = wendivalo::base::json;
using wendivalo::base::Result;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t piece = 1 + data[0] % 16;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);

  const auto read = [](collector::ReplyStream& reply) { return collector::ask_answer_from_reply(reply); };
  const std::optional<collector::AskAnswer> whole =
      collector::testing::read_alike_whole_and_in_pieces<collector::AskAnswer>(text, piece, read);
  if (!whole) return 0;

  const std::string written = json::write_compact(collector::ask_answer_to_json(*whole));
  collector::ReplyStream again_reply = collector::testing::reply_in_pieces(written);
  const Result<collector::AskAnswer> again = collector::ask_answer_from_reply(again_reply);
  if (!again || !(*again == *whole)) __builtin_trap();
  return 0;
}
