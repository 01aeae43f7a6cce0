// Arbitrary bytes and mutations of the default file through the settings
// reader: no crash, and an accepted file written and read again is the same
// record, written a second time the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/settings/settings.h"
#include "platform/secret_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace wendivalo;
  static const platform::SecretStore fake = platform::secret_store_fake();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto settings = app::settings_from_json(text, fake);
  if (!settings) return 0;
  auto first = app::settings_to_json(*settings, fake);
  if (!first) std::abort();
  auto again = app::settings_from_json(*first, fake);
  if (!again || !(*again == *settings)) std::abort();
  auto second = app::settings_to_json(*again, fake);
  if (!second || *second != *first) std::abort();
  return 0;
}
