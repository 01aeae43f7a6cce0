// Typed reads at fixed offsets of one record of the image. The record must lie
// wholly inside the image, or the view is empty; a field that would run past
// the record reads as 0 (or the empty text), never past the bytes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/byte_reader.h"
#include "base/utf.h"

namespace wendivalo::lmu::internal {

class RecordView {
 public:
  RecordView(std::span<const std::byte> image, std::size_t at, std::size_t size) {
    if (at <= image.size() && size <= image.size() - at) bytes_ = image.subspan(at, size);
  }

  bool valid() const { return !bytes_.empty(); }
  std::span<const std::byte> bytes() const { return bytes_; }

  std::uint8_t u8(std::size_t at) const { return reader(at).u8(); }
  std::int8_t i8(std::size_t at) const { return reader(at).i8(); }
  std::int16_t i16(std::size_t at) const { return reader(at).i16(); }
  std::int32_t i32(std::size_t at) const { return reader(at).i32(); }
  std::uint32_t u32(std::size_t at) const { return reader(at).u32(); }
  std::uint64_t u64(std::size_t at) const { return reader(at).u64(); }
  float f32(std::size_t at) const { return reader(at).f32(); }
  double f64(std::size_t at) const { return reader(at).f64(); }
  bool flag(std::size_t at) const { return u8(at) != 0; }
  // A fixed-width character field: up to its first zero byte, lossy UTF-8,
  // trimmed. Valid text (nearly always) is trimmed in place and copied once.
  std::string text(std::size_t at, std::size_t width) const {
    const std::string_view raw = raw_text(at, width);
    if (base::utf8_valid(raw)) return std::string(base::trim_white_space(raw));
    return base::fixed_text_field(raw);
  }
  // The field's bytes up to its first zero byte, not decoded.
  std::string_view raw_text(std::size_t at, std::size_t width) const {
    if (at > bytes_.size()) return {};
    std::string_view raw(reinterpret_cast<const char*>(bytes_.data()) + at,
                         std::min(width, bytes_.size() - at));
    return raw.substr(0, raw.find('\0'));
  }

 private:
  base::ByteReader reader(std::size_t at) const {
    base::ByteReader r(bytes_);
    r.seek(at);
    return r;
  }

  std::span<const std::byte> bytes_;
};

}  // namespace wendivalo::lmu::internal
