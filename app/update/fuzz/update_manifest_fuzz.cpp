// Bytes as the update manifest, through the reader, the version order and the
// offer decision: no crash; a release is announced only with a version that
// reads and orders after the running one, and the offer then names it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/update/semver.h"
#include "app/update/update_manifest.h"
#include "app/update/update_offer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace wendivalo::app;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto v = semver_parse(text)) {
    auto again = semver_parse(semver_text(*v));
    if (!again || semver_compare(*again, *v) != 0) std::abort();
  }
  auto release = update_manifest_read(text, "0.13.8");
  if (!release || !*release) return 0;
  const auto version = semver_parse((*release)->version);
  if (!version || semver_compare(*version, *semver_parse("0.13.8")) <= 0) std::abort();
  const bool mandatory = update_is_mandatory("0.13.8", (*release)->mandatory_since);
  Updates updates;
  PendingUpdate pending;
  pending.running_version = "0.13.8";
  pending.version = (*release)->version;
  update_offer_take(updates, std::move(pending), mandatory, {});
  const auto offer = update_offer_copy(updates);
  if (!offer || offer->version != (*release)->version || offer->mandatory != mandatory ||
      offer->state != (mandatory ? "waiting" : "ask")) {
    std::abort();
  }
  return 0;
}
