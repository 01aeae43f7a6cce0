// Feeds arbitrary bytes to the decide-reply reader, whole and cut into chunks
// whose size the first byte picks: both must give the same answer or both an
// error. An answer that reads is written to its log form and read again; it
// must come back equal.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "base/json_writer.h"
#include "collector/records/decision_reply.h"
#include "collector/testing/reply_pieces.h"

namespace {

using wendivalo::collector::Answer;
using wendivalo::collector::ReplyStream;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t chunk = data[0];
  const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);

  const auto read = [](ReplyStream& reply) { return wendivalo::collector::answer_from_reply(reply); };
  const std::optional<Answer> whole =
      wendivalo::collector::testing::read_alike_whole_and_in_pieces<Answer>(body, chunk, read);
  if (!whole) return 0;

  const std::string written = wendivalo::base::json::write_compact(wendivalo::collector::answer_to_json(*whole));
  ReplyStream again_reply = wendivalo::collector::testing::reply_in_pieces(written, chunk);
  const auto again = wendivalo::collector::answer_from_reply(again_reply);
  if (!again || !(*again == *whole)) std::abort();
  return 0;
}
