// XOR of two byte runs, 64 bytes at a time in 16-byte lanes (plain SSE2 on
// x86-64), then eight bytes, then single bytes. `out` may be `a` itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace wendivalo::collector::internal {

inline void xor_bytes(std::byte* out, const std::byte* a, const std::byte* b, std::size_t n) {
  using Lane = std::uint64_t __attribute__((vector_size(16)));
  std::size_t i = 0;
  for (; i + 64 <= n; i += 64) {
    Lane x[4], y[4];
    std::memcpy(x, a + i, 64);
    std::memcpy(y, b + i, 64);
    for (int k = 0; k < 4; ++k) x[k] ^= y[k];
    std::memcpy(out + i, x, 64);
  }
  for (; i + 8 <= n; i += 8) {
    std::uint64_t x, y;
    std::memcpy(&x, a + i, 8);
    std::memcpy(&y, b + i, 8);
    x ^= y;
    std::memcpy(out + i, &x, 8);
  }
  for (; i < n; ++i) out[i] = a[i] ^ b[i];
}

}  // namespace wendivalo::collector::internal
