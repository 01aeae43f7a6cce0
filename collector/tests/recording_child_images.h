// The images and lines the recording child writes, made the same way by the
// child and by the test that checks what a killed child left.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace wendivalo::collector::testing {

// Longer than one 64 KiB block, so every record pushes blocks to the file.
inline constexpr std::size_t kChildImageBytes = 70'000;
inline constexpr std::uint64_t kChildFrameUs = 10'000;
inline constexpr int kChildFlushEvery = 5;

// Frame `i`: its number in the first 8 bytes and a few hundred bytes that
// move with it over a fixed background.
inline std::vector<std::byte> child_image(std::uint64_t i) {
  std::vector<std::byte> image(kChildImageBytes);
  std::uint32_t x = 12345;
  for (std::byte& b : image) {
    x = x * 1103515245u + 12345u;
    b = static_cast<std::byte>((x >> 16) & 0x0F);
  }
  for (int k = 0; k < 8; ++k) image[k] = static_cast<std::byte>(i >> (8 * k));
  for (std::uint64_t k = 0; k < 300; ++k) {
    image[8 + (i * 7919 + k * 131) % (kChildImageBytes - 8)] = static_cast<std::byte>(i + k);
  }
  return image;
}

inline std::string child_api_line(std::uint64_t i) { return "{\"i\":" + std::to_string(i) + "}\n"; }

// The saved file's text for frame `i`: a number and a long filler, so that a
// write takes long enough to be cut by a kill.
inline std::string child_saved_text(std::uint64_t i) {
  return "{\"i\":" + std::to_string(i) + ",\"pad\":\"" + std::string(300'000, 'p') + "\"}";
}

}  // namespace wendivalo::collector::testing
