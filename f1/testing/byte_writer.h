// Builds little-endian binary records field by field, for test datagrams.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace wendivalo::f1::testing {

// Appends each value to one growing byte vector, so the order of the calls is the record's layout.
// Wider integers go through put, and signed and floating values are first recast to the unsigned
// type of their width, keeping their bits.
class ByteWriter {
 public:
  void u8(std::uint8_t v) { bytes_.push_back(std::byte{v}); }
  void u16(std::uint16_t v) { put(v, 2); }
  void u32(std::uint32_t v) { put(v, 4); }
  void u64(std::uint64_t v) { put(v, 8); }
  void i8(std::int8_t v) { u8(static_cast<std::uint8_t>(v)); }
  void i16(std::int16_t v) { u16(static_cast<std::uint16_t>(v)); }
  void f32(float v) { u32(std::bit_cast<std::uint32_t>(v)); }
  void f64(double v) { u64(std::bit_cast<std::uint64_t>(v)); }
  void flag(bool v) { u8(v ? 1 : 0); }
  void zeros(std::size_t n) { bytes_.insert(bytes_.end(), n, std::byte{0}); }
  // `text`'s bytes in a field of `width` bytes, cut or padded with zeros.
  void text(std::string_view text, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i) {
      u8(i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0);
    }
  }

  std::size_t size() const { return bytes_.size(); }
  const std::vector<std::byte>& bytes() const& { return bytes_; }
  // Chosen only for an rvalue, as in std::move(w).bytes(); it hands the vector over without
  // copying.
  std::vector<std::byte> bytes() && { return std::move(bytes_); }

 private:
  // Lowest byte first whatever the host's order: u16(0x1234) appends 0x34, then 0x12.
  void put(std::uint64_t v, int n) {
    for (int i = 0; i < n; ++i)
      bytes_.push_back(std::byte{static_cast<std::uint8_t>(v >> (8 * i))});
  }

  std::vector<std::byte> bytes_;
};

}  // namespace wendivalo::f1::testing
