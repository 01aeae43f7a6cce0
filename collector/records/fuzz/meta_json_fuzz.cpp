// Feeds arbitrary bytes to the meta.json reader and its two lookups. What it
// reads must come back equal through the generic writer, and the generic
// reader must take the same text to the same object.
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

namespace {

json::Value as_object(const collector::MetaJson& meta) {
  std::vector<json::Member> members;
  for (const auto& [key, value] : meta) members.push_back({key, value});
  return json::make_object(std::move(members));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const base::Result<collector::MetaJson> meta = collector::meta_json_read(text);
  const base::Result<json::Value> generic = collector::json_text_to_value(text);
  if (!meta) {
    if (meta.error().empty()) std::abort();
    // Only a text that is no object at all is left to the generic reader.
    if (generic && generic->kind == json::Kind::object) std::abort();
    return 0;
  }
  if (!generic || !json::equal(*generic, as_object(*meta))) std::abort();
  (void)collector::meta_started_unix(*meta);
  (void)collector::meta_collector_version(*meta);

  const std::string written = json::write_compact(as_object(*meta));
  const base::Result<collector::MetaJson> again = collector::meta_json_read(written);
  if (!again || again->size() != meta->size()) std::abort();
  for (const auto& [key, value] : *meta) {
    const auto it = again->find(key);
    if (it == again->end() || !json::equal(it->second, value)) std::abort();
  }
  return 0;
}
