// Plain ASCII tests and lower-casing eight bytes at a time: the guard lowers
// the texts of every line many times over, and most of them are ASCII.
//
//   ascii_prefix_size("Pérez")            -> 2
//   is_ascii("Perez")                     -> true
//   ascii_lower_bytes(in, n, out)         // "GT3 Car" -> "gt3 car"
//   ascii_lower_prefix(in, n, out)        // "PÉREZ" -> 1, "p" written
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace wendivalo::base {

// How many bytes the text starts with that are below 0x80.
inline std::size_t ascii_prefix_size(std::string_view text) {
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t chunk = 0;
    std::memcpy(&chunk, text.data() + i, 8);
    if ((chunk & 0x8080808080808080ull) != 0) break;
  }
  while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) ++i;
  return i;
}

// Whether every byte of the text is below 0x80.
inline bool is_ascii(std::string_view text) { return ascii_prefix_size(text) == text.size(); }

// The eight bytes with 'A'..'Z' lowered; every other byte, one above ASCII
// included, stays. No sum carries out of its byte: the high bits are taken
// off first.
inline std::uint64_t ascii_lower_word(std::uint64_t bytes) {
  constexpr std::uint64_t kHigh = 0x8080808080808080ull;
  const std::uint64_t low = bytes & ~kHigh;
  const std::uint64_t from_a = low + 0x3f3f3f3f3f3f3f3full;  // high bit: at least 'A'
  const std::uint64_t past_z = low + 0x2525252525252525ull;  // high bit: past 'Z'
  const std::uint64_t upper = from_a & ~past_z & ~bytes & kHigh;
  return bytes | (upper >> 2);  // 0x80 of a byte becomes its 0x20
}

// `size` bytes of `in` written to `out` (the same place, or not overlapping)
// with 'A'..'Z' lowered and every other byte as it was.
inline void ascii_lower_bytes(const char* in, std::size_t size, char* out) {
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    std::uint64_t chunk = 0;
    std::memcpy(&chunk, in + i, 8);
    chunk = ascii_lower_word(chunk);
    std::memcpy(out + i, &chunk, 8);
  }
  for (; i < size; ++i) {
    const auto byte = static_cast<unsigned char>(in[i]);
    out[i] = static_cast<char>(byte | (static_cast<unsigned char>(byte - 'A') < 26 ? 0x20 : 0));
  }
}

// The ASCII bytes `in` starts with written to `out` (the same place, or not
// overlapping) as ascii_lower_bytes writes them; returns how many there are,
// ascii_prefix_size of the text. One pass where a test and a lowering took two.
inline std::size_t ascii_lower_prefix(const char* in, std::size_t size, char* out) {
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    std::uint64_t chunk = 0;
    std::memcpy(&chunk, in + i, 8);
    if ((chunk & 0x8080808080808080ull) != 0) break;
    chunk = ascii_lower_word(chunk);
    std::memcpy(out + i, &chunk, 8);
  }
  for (; i < size; ++i) {
    const auto byte = static_cast<unsigned char>(in[i]);
    if (byte >= 0x80) break;
    out[i] = static_cast<char>(byte | (static_cast<unsigned char>(byte - 'A') < 26 ? 0x20 : 0));
  }
  return i;
}

}  // namespace wendivalo::base
