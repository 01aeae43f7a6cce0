// Feeds arbitrary bytes as JSON into the push-to-talk settings and saved
// button readers. Nothing may crash; every record that is accepted must read
// back as the same record from both its compact and its pretty form.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/json.h"
#include "collector/ptt/ptt_saved.h"

namespace {

using namespace wendivalo;
using namespace wendivalo::collector;

void check_ptt(const Ptt& ptt) {
  for (const std::string& text : {ptt_to_json(ptt), ptt_to_json_pretty(ptt)}) {
    auto doc = base::json::parse(text);
    if (!doc) std::abort();
    auto again = ptt_from_json(*doc);
    if (!again || !(*again == ptt)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto doc = base::json::parse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!doc) return 0;
  if (auto ptt = ptt_from_json(*doc)) check_ptt(*ptt);
  if (auto button = saved_button_from_json(*doc)) {
    auto text = saved_button_to_json(*button);
    auto back = base::json::parse(text);
    if (!back) std::abort();
    auto again = saved_button_from_json(*back);
    if (!again || !(*again == *button)) std::abort();
    if (*button) check_ptt(Ptt{true, **button, std::nullopt});
  }
  return 0;
}
