/*
 * Checks that ByteReader reads values little-endian and that a read or seek past the end sets a
 * flag which stays set.
 */
#include "base/byte_reader.h"

#include <gtest/gtest.h>

#include <array>

namespace wendivalo::base {
namespace {

// Takes at most eight values. Fewer leave zeros behind, so tests cut the span to the real length.
std::array<std::byte, 8> bytes_of(std::initializer_list<int> v) {
  std::array<std::byte, 8> out{};
  std::size_t i = 0;
  for (int b : v) out[i++] = static_cast<std::byte>(b);
  return out;
}

TEST(byte_reader, reads_little_endian_values) {
  auto b = bytes_of({0x01, 0x02, 0xff, 0xff, 0x00, 0x00, 0x80, 0x3f});
  ByteReader r(b);
  EXPECT_EQ(r.u16(), 0x0201);
  EXPECT_EQ(r.i16(), -1);
  // 00 00 80 3f reads as 0x3f800000, the float 1.0.
  EXPECT_EQ(r.f32(), 1.0f);
  EXPECT_FALSE(r.overrun());
  EXPECT_EQ(r.remaining(), 0u);
}

TEST(byte_reader, overrun_is_sticky_and_reads_zero) {
  auto b = bytes_of({0xaa, 0xbb, 0xcc});
  ByteReader r(std::span<const std::byte>(b.data(), 3));
  EXPECT_EQ(r.u16(), 0xbbaa);
  EXPECT_EQ(r.u16(), 0);  // only one byte left
  EXPECT_TRUE(r.overrun());
  EXPECT_EQ(r.u8(), 0);  // still refused although a byte remains
  EXPECT_TRUE(r.bytes(1).empty());
}

TEST(byte_reader, seek_past_the_end_is_an_overrun) {
  auto b = bytes_of({1, 2, 3, 4});
  ByteReader r(std::span<const std::byte>(b.data(), 4));
  // Offset 4 equals the size: a valid end position.
  r.seek(4);
  EXPECT_FALSE(r.overrun());
  r.seek(5);
  EXPECT_TRUE(r.overrun());
}

}  // namespace
}  // namespace wendivalo::base
