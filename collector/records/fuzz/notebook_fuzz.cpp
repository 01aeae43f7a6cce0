// Feeds arbitrary bytes to the notebook.json reader: it must read or refuse,
// never crash, and whatever it reads must survive being written and read again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "collector/records/notebook_json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace wendivalo::collector;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto disk = notebook_on_disk_from_json(bytes);
  if (!disk) {
    if (disk.error().empty()) std::abort();
    return 0;
  }
  auto again = notebook_on_disk_from_json(notebook_on_disk_to_json(*disk));
  if (!again || !(*again == *disk)) std::abort();
  return 0;
}
