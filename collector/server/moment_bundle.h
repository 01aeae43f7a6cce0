// The moment bundle: one gzip-compressed JSON document with what a review of
// the three minutes up to a marked moment needs (the race-log events, the
// recent app log, the live facts, the place in the recording). The server
// takes at most a fixed number of compressed bytes, so the builder cuts the
// document in a fixed order until it fits and says in it what it cut.
//
//   auto bytes = moment_bundle_build(request, kBundleCapBytes);
//   if (!bytes) log_line("[bundle] " + bytes.error());
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "base/result.h"

namespace wendivalo::collector {

inline constexpr std::uint64_t kBundleCapBytes = 2097152;
inline constexpr std::string_view kBundleRule =
    "heavy events' data, then the oldest log lines, then decisions' data, then the oldest events";
// A `data` this long or longer in compact JSON is heavy, so worth cutting.
inline constexpr std::size_t kBundleHeavyBytes = 61;
// A string member of the live facts keeps this many characters.
inline constexpr std::size_t kBundleLiveChars = 500;

struct BundleRequest {
  std::string race;
  std::vector<base::json::Value> events;     // the race log's recent queue at the mark
  std::vector<base::json::Value> log_lines;  // the document's "stderr": {"at", "line"}
  base::json::Value live;
  std::optional<std::string> recording;
  std::uint64_t mark_seq = 0;  // the seq of the moment_mark event
  double mark_t_s = 0;         // already rounded to 0.1 s
  std::string app_version;
};

// What the builder cut, written into the document as "truncated".
struct BundleTruncation {
  std::uint64_t cap_bytes = 0;
  std::uint64_t events_cut = 0;      // events whose data became {"cut_bytes": n}
  std::uint64_t events_dropped = 0;  // events removed, the oldest first
  base::json::Value from_t_s;        // t_s of the first event left; null when none
  std::uint64_t stderr_dropped = 0;  // log lines removed, the oldest first
};

// The compressed form of one compact document: gzip at level 6 in the
// program; tests give one whose sizes they know.
using BundleCompressor = std::function<base::Result<std::string>(std::string_view document)>;

// The events of an event kind that records what the engineer decided or said.
bool bundle_is_decision_kind(const base::json::Value& event);

base::json::Value bundle_truncation_to_value(const BundleTruncation& truncation);

// The compressed bundle, at most `cap_bytes` long, or "a bundle doesn't fit
// in {cap_bytes} bytes even with one event" when the cuts run out.
base::Result<std::string> moment_bundle_build(const BundleRequest& request,
                                              std::uint64_t cap_bytes);
base::Result<std::string> moment_bundle_build(const BundleRequest& request, std::uint64_t cap_bytes,
                                              const BundleCompressor& compress);

}  // namespace wendivalo::collector
