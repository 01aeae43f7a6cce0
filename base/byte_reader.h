// Bounds-checked little-endian reading of binary records. Values are copied
// out of the buffer, never read through a cast pointer; reading past the end sets a
// sticky flag (the value read is 0), so a decoder reads a whole record and
// checks `overrun()` once.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

namespace wendivalo::base {

class ByteReader {
 public:
  explicit ByteReader(std::span<const std::byte> bytes) : bytes_(bytes) {}

  std::uint8_t u8() { return read<std::uint8_t>(); }
  std::uint16_t u16() { return read<std::uint16_t>(); }
  std::uint32_t u32() { return read<std::uint32_t>(); }
  std::uint64_t u64() { return read<std::uint64_t>(); }
  std::int8_t i8() { return static_cast<std::int8_t>(u8()); }
  std::int16_t i16() { return static_cast<std::int16_t>(u16()); }
  std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
  std::int64_t i64() { return static_cast<std::int64_t>(u64()); }
  float f32() { return std::bit_cast<float>(u32()); }
  double f64() { return std::bit_cast<double>(u64()); }

  // The next n bytes (empty on overrun).
  std::span<const std::byte> bytes(std::size_t n) {
    const std::byte* p = take(n);
    return p ? std::span<const std::byte>(p, n) : std::span<const std::byte>();
  }
  void skip(std::size_t n) { take(n); }
  // Moves to an absolute offset; past the end counts as an overrun.
  void seek(std::size_t pos) {
    if (pos > bytes_.size()) {
      overrun_ = true;
      return;
    }
    pos_ = pos;
  }

  std::size_t position() const { return pos_; }
  std::size_t remaining() const { return bytes_.size() - pos_; }
  bool overrun() const { return overrun_; }

 private:
  const std::byte* take(std::size_t n) {
    if (overrun_ || n > bytes_.size() - pos_) {
      overrun_ = true;
      return nullptr;
    }
    pos_ += n;
    return bytes_.data() + pos_ - n;
  }
  template <class U>
  U read() {
    const std::byte* p = take(sizeof(U));
    U v = 0;
    if (!p) return v;
    if constexpr (std::endian::native == std::endian::little) {
      // One load instead of a byte loop; memcpy is safe for unaligned data.
      std::memcpy(&v, p, sizeof(U));
    } else {
      for (std::size_t i = 0; i < sizeof(U); ++i) {
        v = static_cast<U>(v | static_cast<U>(static_cast<U>(p[i]) << (8 * i)));
      }
    }
    return v;
  }

  std::span<const std::byte> bytes_;
  std::size_t pos_ = 0;
  bool overrun_ = false;
};

inline std::span<const std::byte> as_bytes(std::string_view s) {
  return std::as_bytes(std::span<const char>(s.data(), s.size()));
}

}  // namespace wendivalo::base
