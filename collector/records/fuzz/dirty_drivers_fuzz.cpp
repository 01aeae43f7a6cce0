// Feeds arbitrary bytes to the dirty-drivers.json reader; the names it reads
// must come back the same once written as a JSON array and read again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "base/json_writer.h"
#include "collector/records/small_files.h"

using namespace wendivalo;
namespace json = base::json;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const base::Result<std::vector<std::string>> names = collector::dirty_drivers_json_read(text);
  if (!names) {
    if (names.error().empty()) std::abort();
    return 0;
  }
  std::vector<json::Value> items;
  for (const std::string& name : *names) items.push_back(json::make_text(name));
  const std::string written = json::write_compact(json::make_array(std::move(items)));
  const base::Result<std::vector<std::string>> again = collector::dirty_drivers_json_read(written);
  if (!again || *again != *names) std::abort();
  return 0;
}
