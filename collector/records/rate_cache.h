// The frames per minute of a recording's shm.ktf, and rate-cache.json, where
// the analysis keeps them under the size of the frame file they were counted
// from: counting means reading the whole file, and the size tells whether
// the file has changed since.
//
//   auto rate = recording_minute_rates(folder);   // cached, or counted and cached
//   if (!rate) return base::fail(rate.error());
//
// rate-cache.json is compact JSON, {"shm_bytes": n, "rate": [{"minute",
// "frames", "max_gap_ms"}, ...]}; every key is required, every number an
// unsigned 64-bit integer, and each record may also be an array of all its
// values in that order.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "collector/recording/ktf_reader.h"

namespace wendivalo::collector {

// One minute of the collector clock that stamps the frames.
struct MinuteRate {
  std::uint64_t minute = 0;      // time_us / 60,000,000
  std::uint64_t frames = 0;      // key and delta frames stamped in the minute
  std::uint64_t max_gap_ms = 0;  // longest gap before one of them, whole ms

  bool operator==(const MinuteRate&) const = default;
};

struct Cache {
  std::uint64_t shm_bytes = 0;    // size of shm.ktf when counted
  std::vector<MinuteRate> rate;   // by ascending minute, only minutes with records

  bool operator==(const Cache&) const = default;
};

base::Result<Cache> rate_cache_from_json(std::string_view bytes);
std::string rate_cache_to_json(const Cache& cache);

// Reads the recording's record headers to the end and counts them: a key or
// delta frame counts in its minute, with its gap to the record before when
// that was a frame too; a reset counts nothing but gives its minute an entry
// and breaks the gap. A time earlier than the frame before gives no gap.
base::Result<std::vector<MinuteRate>> minute_rates_count(KtfReader& reader);

// The minutes of `folder`'s shm.ktf: none when there is no such file (the
// cache is then left alone); the cached list when rate-cache.json reads and
// was made from a file of the present size; else counted afresh and cached,
// a failure to write the cache being ignored. Errors: "opening shm.ktf: …"
// and the frame reader's own.
base::Result<std::vector<MinuteRate>> recording_minute_rates(const std::filesystem::path& folder);

}  // namespace wendivalo::collector
