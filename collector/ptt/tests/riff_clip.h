// A small reader of the push-to-talk WAV clips, for the tests: the header's
// fields and the 16-bit samples, read byte by byte as little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace wendivalo::collector {
namespace {

// Tags and numbers are kept as found in the bytes, with no check, so a test compares them with
// what it expects.
struct RiffClip {
  std::string riff, wave, fmt, data;
  std::uint32_t riff_size = 0, fmt_size = 0, rate = 0, byte_rate = 0, data_size = 0;
  std::uint16_t pcm = 0, channels = 0, block = 0, bits = 0;
  std::vector<std::int16_t> samples;
};

// The caller keeps at + 3 inside `b`, since the indexing checks no bounds. Bytes 44 AC 00 00 give
// 0xAC44, which is 44100.
std::uint32_t riff_u32(const std::vector<std::byte>& b, std::size_t at) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i) v |= std::to_integer<std::uint32_t>(b[at + i]) << (8 * i);
  return v;
}

std::uint16_t riff_u16(const std::vector<std::byte>& b, std::size_t at) {
  return static_cast<std::uint16_t>(std::to_integer<std::uint16_t>(b[at]) |
                                    (std::to_integer<std::uint16_t>(b[at + 1]) << 8));
}

std::string riff_tag(const std::vector<std::byte>& b, std::size_t at) {
  std::string out;
  for (std::size_t i = 0; i < 4; ++i) out.push_back(static_cast<char>(b[at + i]));
  return out;
}

std::optional<RiffClip> read_riff_clip(const std::vector<std::byte>& b) {
  // The fixed offsets below reach up to byte 43, so this one check covers them all.
  if (b.size() < 44) return std::nullopt;
  RiffClip c;
  c.riff = riff_tag(b, 0);
  c.riff_size = riff_u32(b, 4);
  c.wave = riff_tag(b, 8);
  c.fmt = riff_tag(b, 12);
  c.fmt_size = riff_u32(b, 16);
  c.pcm = riff_u16(b, 20);
  c.channels = riff_u16(b, 22);
  c.rate = riff_u32(b, 24);
  c.byte_rate = riff_u32(b, 28);
  c.block = riff_u16(b, 32);
  c.bits = riff_u16(b, 34);
  // Byte 36 follows a 16-byte fmt body that starts at 20; fmt_size does not move it.
  c.data = riff_tag(b, 36);
  c.data_size = riff_u32(b, 40);
  // Samples run to the end of the buffer, whatever data_size says. An odd last byte is dropped: 47
  // bytes give one sample.
  for (std::size_t at = 44; at + 1 < b.size(); at += 2) {
    c.samples.push_back(static_cast<std::int16_t>(riff_u16(b, at)));
  }
  return c;
}

}  // namespace
}  // namespace wendivalo::collector
