/*
 * Counts the frames and finds the longest gap in each minute of shm.ktf, keeping the result in
 * rate-cache.json beside it. recording_minute_rates takes the cached list when its stored byte
 * size equals the recording's present size; otherwise minute_rates_count walks the frame headers
 * and the cache is written anew. A cache that can't be read or written is no error for the caller,
 * whereas a recording that fails to open or read is.
 */
#include "collector/records/rate_cache.h"

#include <algorithm>
#include <array>
#include <map>
#include <system_error>
#include <utility>

#include "base/files.h"
#include "base/json.h"
#include "base/json_writer.h"
#include "collector/records/saved_sessions.h"

namespace wendivalo::collector {
namespace {

namespace json = base::json;

constexpr std::array<std::string_view, 2> kCacheFields{"shm_bytes", "rate"};
constexpr std::array<std::string_view, 3> kMinuteFields{"minute", "frames", "max_gap_ms"};

// One minute in microseconds: a time of 125'000'000 divides down to minute 2.
constexpr std::uint64_t kMinuteUs = 60'000'000;

base::Result<MinuteRate> read_minute(const json::Value& v) {
  auto rec = json::RecordReader::open(v, kMinuteFields, kMinuteFields.size());
  if (!rec) return base::fail(rec.error());
  MinuteRate m;
  // Pairs each key with a pointer into m, so the three reads share one error path. The pairs must
  // have one type for this list, so a field of another integer type needs a read of its own.
  for (auto [key, field] : {std::pair{"minute", &m.minute}, std::pair{"frames", &m.frames},
                            std::pair{"max_gap_ms", &m.max_gap_ms}}) {
    auto n = rec->required_integer<std::uint64_t>(key);
    if (!n) return base::fail(n.error());
    *field = *n;
  }
  return m;
}

base::Result<Cache> read_cache(const json::Value& v) {
  auto rec = json::RecordReader::open(v, kCacheFields, kCacheFields.size());
  if (!rec) return base::fail(rec.error());
  Cache c;
  auto bytes = rec->required_integer<std::uint64_t>("shm_bytes");
  if (!bytes) return base::fail(bytes.error());
  c.shm_bytes = *bytes;
  auto rate = rec->required("rate");
  if (!rate) return base::fail(rate.error());
  auto list = json::read_list<MinuteRate>(**rate, read_minute);
  if (!list) return base::fail(list.error());
  c.rate = std::move(*list);
  return c;
}

}  // namespace

base::Result<Cache> rate_cache_from_json(std::string_view bytes) {
  auto doc = json::parse(bytes);
  if (!doc) return base::fail(doc.error());
  return read_cache(*doc);
}

std::string rate_cache_to_json(const Cache& cache) {
  std::vector<json::Value> rate;
  rate.reserve(cache.rate.size());
  for (const MinuteRate& m : cache.rate) {
    rate.push_back(json::make_object({
        {"minute", json::make_unsigned(m.minute)},
        {"frames", json::make_unsigned(m.frames)},
        {"max_gap_ms", json::make_unsigned(m.max_gap_ms)},
    }));
  }
  return json::write_compact(json::make_object({
      {"shm_bytes", json::make_unsigned(cache.shm_bytes)},
      {"rate", json::make_array(std::move(rate))},
  }));
}

base::Result<std::vector<MinuteRate>> minute_rates_count(KtfReader& reader) {
  std::map<std::uint64_t, MinuteRate> minutes;
  // True only when the header just before was a frame. A reset clears it, so no gap is measured
  // across a reset.
  bool after_frame = false;
  std::uint64_t previous_us = 0;
  for (;;) {
    auto header = ktf_read_frame_header(reader);
    if (!header) return base::fail(header.error());
    // Two layers: a failed read was returned above, while a good read holding no header is the end
    // of the recording.
    if (!*header) break;
    const std::uint64_t time_us = (*header)->time_us;
    const std::uint64_t minute = time_us / kMinuteUs;
    // An entry already there is kept. A reset makes one too, so a minute with nothing but a reset
    // is listed with 0 frames, while a minute without any header is not listed.
    MinuteRate& entry = minutes.try_emplace(minute, MinuteRate{minute, 0, 0}).first->second;
    if ((*header)->reset) {
      after_frame = false;
    } else {
      ++entry.frames;
      // Unsigned: a time that went back would wrap to an enormous gap.
      if (after_frame && time_us >= previous_us) {
        // The gap counts for the minute of the later frame and is cut to whole milliseconds:
        // frames at 59'990'000 and 60'026'700 are 36'700 us apart, which gives minute 1 a gap of
        // 36.
        entry.max_gap_ms = std::max(entry.max_gap_ms, (time_us - previous_us) / 1000);
      }
      after_frame = true;
    }
    previous_us = time_us;
  }
  std::vector<MinuteRate> out;
  out.reserve(minutes.size());
  // The map yields the minutes in ascending order, even when times in the recording went back.
  for (const auto& [minute, entry] : minutes) out.push_back(entry);
  return out;
}

base::Result<std::vector<MinuteRate>> recording_minute_rates(const std::filesystem::path& folder) {
  const std::filesystem::path shm = folder / "shm.ktf";
  const std::filesystem::path cache_path = folder / "rate-cache.json";
  std::error_code ec;
  // Taken before counting: if the recording grows meanwhile, the cache carries the older size and
  // the next call counts again.
  const std::uint64_t size = std::filesystem::file_size(shm, ec);
  // A recording whose size can't be had, such as a missing file, gives an empty list and not an
  // error.
  if (ec) return std::vector<MinuteRate>{};
  if (auto bytes = base::read_file(cache_path)) {
    auto cache = rate_cache_from_json(*bytes);
    if (cache && cache->shm_bytes == size) return std::move(cache->rate);
  }
  auto reader = ktf_reader_open(shm);
  if (!reader) return base::fail("opening shm.ktf: " + reader.error());
  auto rate = minute_rates_count(*reader);
  if (!rate) return base::fail(rate.error());
  // The cache only saves time; the counted list stands without it.
  (void)file_write_via_temp(cache_path, rate_cache_to_json(Cache{size, *rate}));
  return rate;
}

}  // namespace wendivalo::collector
