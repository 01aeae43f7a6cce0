// Feeds arbitrary bytes to the session.json reader. What it reads must come
// back equal after being written and read again, and writing it twice gives
// the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "collector/records/session_record_json.h"

using namespace wendivalo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const base::Result<engine::SessionRecord> record = collector::session_record_from_json(text);
  if (!record) {
    if (record.error().empty()) std::abort();
    return 0;
  }
  const std::string written = collector::session_record_to_json(*record);
  const base::Result<engine::SessionRecord> again = collector::session_record_from_json(written);
  if (!again || !(*again == *record)) std::abort();
  if (collector::session_record_to_json(*again) != written) std::abort();
  return 0;
}
