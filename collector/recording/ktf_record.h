// The frame recording's format (`shm.ktf`, `iracing.ktf`, `f1.ktf`): one LZ4
// frame whose content is a sequence of records, with no file header and no
// trailer. A record is a 13-byte little-endian header {time_us u64, kind u8,
// length u32} followed by `length` payload bytes:
//   key    the full image; it becomes the reference
//   delta  image XOR reference, as long as the image; the result is the reference
//   reset  no payload; the source went away and the reference is dropped
// `time_us` counts microseconds from the collector run's start instant, the
// same origin as the timeline's `t_ms`.
#pragma once

#include <cstddef>
#include <cstdint>

namespace wendivalo::collector {

enum class KtfFrameKind : std::uint8_t { key = 0, delta = 1, reset = 2 };

inline constexpr std::size_t kKtfHeaderBytes = 13;

// A length above this is damaged data: readers refuse it instead of
// allocating it, and the writer never writes a record that long.
inline constexpr std::uint32_t kKtfMaxRecordBytes = 64u * 1024 * 1024;

// A key frame falls due this long after the previous one.
inline constexpr std::uint64_t kKtfKeyEveryUs = 10'000'000;

}  // namespace wendivalo::collector
