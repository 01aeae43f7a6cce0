#include "iracing/view_cache.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace wendivalo::iracing {
namespace {

bool inside(std::uint64_t offset, std::uint64_t length, std::uint64_t image_length) {
  return offset <= image_length && length <= image_length - offset;
}

// Whether the text of `area` (its bytes up to the first NUL) is `text`, which
// holds no NUL: the same bytes, then a NUL or the end of the area. Cheaper
// than finding the NUL first in a long text.
bool same_text(std::span<const std::byte> area, const std::vector<std::byte>& text) {
  if (area.size() < text.size()) return false;
  if (area.size() > text.size() && area[text.size()] != std::byte{0}) return false;
  return text.empty() || std::memcmp(area.data(), text.data(), text.size()) == 0;
}

std::span<const std::byte> up_to_nul(std::span<const std::byte> bytes) {
  const void* nul = std::memchr(bytes.data(), 0, bytes.size());
  if (nul == nullptr) return bytes;
  return bytes.first(static_cast<std::size_t>(static_cast<const std::byte*>(nul) - bytes.data()));
}

bool same_bytes(std::span<const std::byte> a, const std::vector<std::byte>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size()) == 0);
}

const IracingView* parse_afresh(IracingViewCache& cache, std::span<const std::byte> image) {
  auto parsed = iracing_parse_image(image);
  if (!parsed) return nullptr;
  const IracingHeader& h = parsed->header;
  const auto table = image.subspan(h.variable_header_offset, kVariableHeaderSize * h.variable_count);
  cache.variable_headers.assign(table.begin(), table.end());
  const auto info = up_to_nul(image.subspan(h.session_info_offset, h.session_info_length));
  cache.session_info.assign(info.begin(), info.end());
  cache.view = std::move(*parsed);
  return &*cache.view;
}

}  // namespace

const IracingView* iracing_parse_image_cached(IracingViewCache& cache,
                                              std::span<const std::byte> image) {
  auto parsed = iracing_parse_header(image);
  if (!parsed) return nullptr;
  const IracingHeader& h = *parsed;
  if (!cache.view || cache.view->header.row_length != h.row_length) {
    return parse_afresh(cache, image);
  }

  // The same checks, in the same order, as a full parse; the variable table is
  // the cached one only when its bytes (and the row length they were checked
  // against) are the same.
  const IracingBuffer& newest = h.buffers[iracing_newest_buffer(h)];
  if (!inside(newest.buffer_offset, h.row_length, image.size())) return nullptr;
  const std::uint64_t table_length = static_cast<std::uint64_t>(kVariableHeaderSize) * h.variable_count;
  if (!inside(h.variable_header_offset, table_length, image.size())) return nullptr;
  const auto table = image.subspan(h.variable_header_offset, static_cast<std::size_t>(table_length));
  if (!same_bytes(table, cache.variable_headers)) return parse_afresh(cache, image);
  if (!inside(h.session_info_offset, h.session_info_length, image.size())) return nullptr;

  IracingView& view = *cache.view;
  const auto area = image.subspan(h.session_info_offset, h.session_info_length);
  if (!same_text(area, cache.session_info)) {
    const auto info = up_to_nul(area);
    view.session_info = iracing_text_from_bytes(info);
    cache.session_info.assign(info.begin(), info.end());
  }
  view.row = image.subspan(newest.buffer_offset, h.row_length);
  view.header = h;
  return &view;
}

}  // namespace wendivalo::iracing
