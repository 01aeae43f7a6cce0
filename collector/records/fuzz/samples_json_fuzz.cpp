// Feeds arbitrary bytes to the samples.json reader, then writes what it read
// and reads that back: every float must return bit for bit. The same bytes
// also serve as raw floats for the writer, NaN and infinities included, which
// must read back as written (a value that is not finite as 0). The reader
// scans the text itself (a long session's file is too large for a tree), so
// it is also held to the strict tree reader's verdict on the same bytes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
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

// The tree reader's samples of `text`: none when the text or its shape does
// not read, or a number is beyond a 32-bit float.
std::optional<collector::SessionSamples> samples_by_tree(std::string_view text) {
  auto doc = base::json::parse(text);
  if (!doc || doc->kind != base::json::Kind::array) return std::nullopt;
  collector::SessionSamples out;
  for (const base::json::Value& attempt : doc->items) {
    if (attempt.kind != base::json::Kind::array) return std::nullopt;
    engine::SampleRows& rows = out.emplace_back();
    for (const base::json::Value& row : attempt.items) {
      if (row.kind != base::json::Kind::array || row.items.size() != 11) return std::nullopt;
      engine::TrackerSample sample{};
      for (std::size_t i = 0; i < 11; ++i) {
        if (!row.items[i].is_number()) return std::nullopt;
        sample[i] = static_cast<float>(row.items[i].floating);
        if (!std::isfinite(sample[i])) return std::nullopt;
      }
      rows.push_back(sample);
    }
  }
  return out;
}

// The same samples, each number within one step of a float of the other (the
// tree goes through a double, the scanner straight to a float).
bool alike(const collector::SessionSamples& a, const collector::SessionSamples& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t x = 0; x < a.size(); ++x) {
    if (a[x].size() != b[x].size()) return false;
    for (std::size_t r = 0; r < a[x].size(); ++r) {
      for (std::size_t i = 0; i < 11; ++i) {
        const float p = a[x][r][i];
        const float q = b[x][r][i];
        if (p != q && std::nextafter(p, q) != q) return false;
      }
    }
  }
  return true;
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
  const std::optional<collector::SessionSamples> by_tree = samples_by_tree(text);
  if (samples.has_value() != by_tree.has_value()) std::abort();
  if (samples && !alike(*samples, *by_tree)) std::abort();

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
