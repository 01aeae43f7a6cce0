#pragma once

// The page assets embedded in the program: every file the two windows load,
// each stored as one Brotli stream and looked up by its exact path.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace wendivalo::ui {

struct Asset {
  std::string_view path;          // "/app.js": the path under the page origin
  std::string_view content_type;  // the Content-Type of the file's kind
  std::string_view brotli;        // the file's bytes as one Brotli stream
  std::size_t size = 0;           // the decompressed size
};

// Every asset, in path order.
std::span<const Asset> assets();

// The asset of exactly that path (no query, no normalising); null otherwise.
const Asset* asset_find(std::string_view path);

// The asset's bytes, decompressed.
std::string asset_bytes(const Asset& asset);

// The Content-Security-Policy header every page is served with: the fixed
// sources and one 'sha256-…' source per script asset, in path order.
std::string_view content_security_policy();

}  // namespace wendivalo::ui
