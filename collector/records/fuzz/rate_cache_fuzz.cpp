// Feeds arbitrary bytes to the rate-cache.json reader: it must read or refuse,
// never crash, and whatever it reads must survive being written and read again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "collector/records/rate_cache.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace wendivalo::collector;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto cache = rate_cache_from_json(bytes);
  if (!cache) {
    if (cache.error().empty()) std::abort();
    return 0;
  }
  auto again = rate_cache_from_json(rate_cache_to_json(*cache));
  if (!again || !(*again == *cache)) std::abort();
  return 0;
}
