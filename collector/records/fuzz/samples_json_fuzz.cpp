// Feeds arbitrary bytes to the samples.json reader, then writes what it read
// and reads that back: every float must return bit for bit. The same bytes
// also serve as raw floats for the writer, NaN and infinities included, which
// must read back as written (a value that is not finite as 0).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "collector/records/small_files.h"

using namespace wendivalo;

namespace {

std::uint32_t bits(float f) {
  std::uint32_t b = 0;
  std::memcpy(&b, &f, sizeof b);
  return b;
}

// Written, then read back: equal to `samples` with non-finite values as +0.
void check_round_trip(const collector::SessionSamples& samples) {
  const std::string written = collector::samples_to_json(samples);
  const base::Result<collector::SessionSamples> again = collector::samples_json_read(written);
  if (!again || again->size() != samples.size()) std::abort();
  for (std::size_t a = 0; a < samples.size(); ++a) {
    if ((*again)[a].size() != samples[a].size()) std::abort();
    for (std::size_t r = 0; r < samples[a].size(); ++r) {
      for (std::size_t i = 0; i < samples[a][r].size(); ++i) {
        const float want = std::isfinite(samples[a][r][i]) ? samples[a][r][i] : 0.0f;
        if (bits((*again)[a][r][i]) != bits(want)) std::abort();
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const base::Result<collector::SessionSamples> samples = collector::samples_json_read(text);
  if (samples) {
    check_round_trip(*samples);
  } else if (samples.error().empty()) {
    std::abort();
  }

  // Raw floats: one attempt, a row per 44 bytes; the first byte, when the
  // input is not a multiple of a row, splits the rows into two attempts.
  constexpr std::size_t kRowBytes = sizeof(engine::TrackerSample);
  collector::SessionSamples raw(size % kRowBytes != 0 ? 2 : 1);
  const std::size_t split = size % kRowBytes != 0 ? data[0] % 8 : 0;
  for (std::size_t at = size % kRowBytes, row = 0; at + kRowBytes <= size; at += kRowBytes, ++row) {
    engine::TrackerSample sample{};
    std::memcpy(sample.data(), data + at, kRowBytes);
    raw[row < split ? 0 : raw.size() - 1].push_back(sample);
  }
  check_round_trip(raw);
  return 0;
}
