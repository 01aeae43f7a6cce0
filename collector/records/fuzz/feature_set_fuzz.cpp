// Feeds arbitrary bytes to the feature-set reader: it must read or refuse,
// never crash, and whatever it reads must survive being written and read again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/features/feature_json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace wendivalo::engine;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto set = feature_set_from_json(bytes);
  if (!set) {
    if (set.error().empty()) std::abort();
    return 0;
  }
  auto again = feature_set_from_json(feature_set_to_json_pretty(*set));
  if (!again || again->version != set->version || again->title != set->title ||
      again->flags != set->flags || again->values != set->values) {
    std::abort();
  }
  return 0;
}
