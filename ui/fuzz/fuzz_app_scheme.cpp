// Arbitrary request paths through the page asset lookup, as the app:// scheme
// and the test bridge answer them: only a table entry is ever answered, with
// exactly its own bytes, and nothing else leaves the table.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/testing/ui_bridge.h"
#include "ui/assets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view path(reinterpret_cast<const char*>(data), size);
  const wendivalo::ui::Asset* asset = wendivalo::ui::asset_find(path);
  bool in_table = false;
  for (const auto& entry : wendivalo::ui::assets()) in_table = in_table || entry.path == path;
  if ((asset != nullptr) != in_table) std::abort();
  if (asset && asset->path != path) std::abort();

  const auto file = wendivalo::app::bridge_asset(path, size % 2 == 0);
  if ((file.status == 200) != in_table) std::abort();
  if (!in_table && (!file.body.empty() || file.policy)) std::abort();
  if (in_table && !path.ends_with(".html") && file.body != wendivalo::ui::asset_bytes(*asset))
    std::abort();
  return 0;
}
