// The bounds-checked cursor over one F1 datagram. Values are little-endian
// and copied out of the buffer (never read through a cast pointer). A read of
// w bytes at position p yields the value when p + w does not pass the end and
// 0 otherwise (false for a flag), setting an overrun flag that is never
// cleared; the position advances by w either way. A decoder reads a whole body
// and checks `overrun()` once.
//
// Fixed-size records are read through a RecordReader over their bytes:
//
//   RecordReader<60> rec(reader);  // reader moves past the record at once
//   car.speed_kmh = rec.u16();
//
// A record can then never read into its neighbour, and a local record reader
// keeps its position in a register: stores to the byte fields of a decoded
// record may alias a reader held by reference and force a reload per read.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace wendivalo::f1 {

class PacketReader {
 public:
  explicit PacketReader(std::span<const std::byte> bytes, std::size_t position = 0)
      : data_(bytes.data()), size_(bytes.size()), pos_(position), overrun_(position > size_) {}

  std::uint8_t u8() { return read<std::uint8_t>(); }
  std::uint16_t u16() { return read<std::uint16_t>(); }
  std::uint32_t u32() { return read<std::uint32_t>(); }
  std::uint64_t u64() { return read<std::uint64_t>(); }
  std::int8_t i8() { return static_cast<std::int8_t>(u8()); }
  std::int16_t i16() { return static_cast<std::int16_t>(u16()); }
  float f32() { return std::bit_cast<float>(u32()); }
  double f64() { return std::bit_cast<double>(u64()); }
  // An unsigned byte read as a flag: any non-zero value is true.
  bool flag() { return u8() != 0; }

  void skip(std::size_t n) {
    if (!fits(n)) overrun_ = true;
    advance(n);
  }
  // The next n bytes (empty on overrun).
  std::span<const std::byte> bytes(std::size_t n) {
    const bool ok = fits(n);
    const std::byte* p = data_ + (ok ? pos_ : 0);
    skip(n);
    return ok ? std::span<const std::byte>(p, n) : std::span<const std::byte>();
  }

  std::size_t position() const { return pos_; }
  std::size_t size() const { return size_; }
  bool overrun() const { return overrun_; }

 private:
  bool fits(std::size_t n) const { return pos_ <= size_ && n <= size_ - pos_; }
  void advance(std::size_t n) { pos_ = n > SIZE_MAX - pos_ ? SIZE_MAX : pos_ + n; }

  template <class U>
  U read() {
    U v = 0;
    if (fits(sizeof(U))) [[likely]] {
      std::memcpy(&v, data_ + pos_, sizeof(U));
      if constexpr (std::endian::native == std::endian::big) v = byteswap(v);
      pos_ += sizeof(U);
      return v;
    }
    overrun_ = true;
    advance(sizeof(U));
    return v;
  }
  template <std::size_t N>
  friend class RecordReader;

  void set_overrun() { overrun_ = true; }

  template <class U>
  static U byteswap(U v) {
    U out = 0;
    for (std::size_t i = 0; i < sizeof(U); ++i) {
      out = static_cast<U>((out << 8) | ((v >> (8 * i)) & 0xff));
    }
    return out;
  }

  const std::byte* data_;
  std::size_t size_;
  std::size_t pos_;
  bool overrun_;
};

// A reader over the next record of `parent`, whose wire size N is fixed at
// compile time; `parent` moves past the record at once. Every read checks its
// end against the constant N, so in straight-line code the compiler folds the
// checks away. A record that `parent` cannot supply reads as zeros (its
// overrun is already set); a read past N sets `parent`'s overrun flag.
template <std::size_t N>
class RecordReader {
 public:
  explicit RecordReader(PacketReader& parent) : parent_(&parent) {
    static_assert(N <= kZeros.size());
    const std::span<const std::byte> bytes = parent.bytes(N);
    data_ = bytes.size() == N ? bytes.data() : kZeros.data();
  }

  std::uint8_t u8() { return read<std::uint8_t>(); }
  std::uint16_t u16() { return read<std::uint16_t>(); }
  std::uint32_t u32() { return read<std::uint32_t>(); }
  std::uint64_t u64() { return read<std::uint64_t>(); }
  std::int8_t i8() { return static_cast<std::int8_t>(u8()); }
  std::int16_t i16() { return static_cast<std::int16_t>(u16()); }
  float f32() { return std::bit_cast<float>(u32()); }
  double f64() { return std::bit_cast<double>(u64()); }
  bool flag() { return u8() != 0; }
  void skip(std::size_t n) {
    if (n > N - std::min(pos_, N)) parent_->set_overrun();
    pos_ = std::min(pos_ + std::min(n, N + 1), N + 1);
  }
  // The next n bytes of the record (empty past its end).
  std::span<const std::byte> bytes(std::size_t n) {
    const std::size_t at = pos_;
    skip(n);
    return n <= N && at <= N - n ? std::span<const std::byte>(data_ + at, n)
                                 : std::span<const std::byte>();
  }

 private:
  static constexpr std::array<std::byte, 64> kZeros{};

  template <class U>
  U read() {
    U v = 0;
    if (pos_ + sizeof(U) <= N) [[likely]] {
      std::memcpy(&v, data_ + pos_, sizeof(U));
      if constexpr (std::endian::native == std::endian::big) v = PacketReader::byteswap(v);
    } else {
      parent_->set_overrun();
    }
    pos_ = std::min(pos_ + sizeof(U), N + 1);
    return v;
  }

  PacketReader* parent_;
  const std::byte* data_;
  std::size_t pos_ = 0;
};

// A reader over a whole datagram, positioned just behind the 29-byte header
// (an overrun already when the datagram is shorter than that).
inline PacketReader f1_packet_reader(std::span<const std::byte> datagram) {
  return PacketReader(datagram, 29);
}

}  // namespace wendivalo::f1
