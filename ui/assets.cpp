#include "ui/assets.h"

#include <brotli/decode.h>

#include <algorithm>

#include "ui/asset_table.h"

namespace wendivalo::ui {

std::span<const Asset> assets() { return generated_assets(); }

const Asset* asset_find(std::string_view path) {
  const auto table = generated_assets();
  const auto it =
      std::lower_bound(table.begin(), table.end(), path,
                       [](const Asset& asset, std::string_view p) { return asset.path < p; });
  if (it == table.end() || it->path != path) {
    return nullptr;
  }
  return &*it;
}

std::string asset_bytes(const Asset& asset) {
  std::string out(asset.size, '\0');
  std::size_t written = out.size();
  const auto result = BrotliDecoderDecompress(
      asset.brotli.size(), reinterpret_cast<const std::uint8_t*>(asset.brotli.data()), &written,
      reinterpret_cast<std::uint8_t*>(out.data()));
  // The table is made by the build from the same bytes: a stream that does not
  // decode to its recorded size is a broken build, never the driver's input.
  if (result != BROTLI_DECODER_RESULT_SUCCESS || written != asset.size) {
    return {};
  }
  return out;
}

std::string_view content_security_policy() { return generated_content_security_policy(); }

}  // namespace wendivalo::ui
