// Whether a rival's gap is opening or closing, judged by the gap at the same
// place on the track one to four laps back, so that the sector-by-sector swing
// of a gap is not read as a trend. Gaps are seconds, positive for a car ahead.
//
//   verdict_gap_trend(samples, 90.0)  -> {lo -0.3, hi -0.3, median -0.3}
//     for gaps 2.9, 2.6, 2.3, 2.0 s sampled one lap apart (closing)
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace wendivalo::engine {

struct GapSample {
  double time_s = 0;  // session time
  double gap_s = 0;   // signed: positive for a car ahead

  bool operator==(const GapSample&) const = default;
};

// A car's samples, oldest first, as the rival facts keep them.
using GapSamples = std::deque<GapSample>;

// The gap `laps_back` whole laps ago, taken with the sign of the newest gap:
// positive while the car is on the same side as now.
struct GapPair {
  double laps_back = 0;
  double gap_s = 0;

  bool operator==(const GapPair&) const = default;
};

// Slopes of the gap's size in seconds a lap, positive while it opens.
struct GapTrend {
  double lo = 0;      // the 10 % point
  double hi = 0;      // the 90 % point
  double median = 0;

  bool operator==(const GapTrend&) const = default;
};

struct GapChange {
  double change_s = 0;    // positive when the gap grew
  std::uint32_t laps = 0;  // 2 to 4

  bool operator==(const GapChange&) const = default;
};

// The pairs for 0 to 4 laps back: for each, the sample nearest the newest
// time less that many laps (the older on a tie), when within 1.5 s of it.
std::vector<GapPair> gap_pairs(const GapSamples& samples, double lap_s);

// gap_pairs in a fixed list: at most five. The rival facts read a car's
// pairs for the same lap time in several verdicts, and take them once.
struct GapPairsOfLap {
  std::array<GapPair, 5> items{};
  std::size_t size = 0;
};
GapPairsOfLap gap_pairs_of_lap(const GapSamples& samples, double lap_s);

// The median slope and its 10-90 % band over every two pairs; nothing with
// fewer than 3 pairs.
std::optional<GapTrend> verdict_gap_trend(const GapSamples& samples, double lap_s);
std::optional<GapTrend> verdict_gap_trend(const GapPairsOfLap& pairs);

// The gap's rate in seconds a minute, to 0.1: positive when it opens, 0 when
// it is steady. `newest_lap_s` is the player's newest lap time the digest
// keeps. Reads the switches `sk.gap_per_lap` and `sk.gap_interval`.
std::optional<double> digest_gap_trend_per_min(std::optional<double> newest_lap_s,
                                               const GapSamples& samples);
// The same with the samples' pairs for `newest_lap_s` taken already.
std::optional<double> digest_gap_trend_per_min(std::optional<double> newest_lap_s,
                                               const GapSamples& samples,
                                               const GapPairsOfLap& pairs_at_newest);

// The gap's change over the last 2 to 4 laps, when it moved by 0.5 s or more
// and the car stayed on the same side throughout.
std::optional<GapChange> digest_gap_pairs_lap_ago(const GapSamples& samples, double lap_s);
std::optional<GapChange> digest_gap_pairs_lap_ago(const GapPairsOfLap& pairs);

// Whether the gap moved by 0.2 s or more over the `interval_s` that ended
// `ended_ago_s` before the newest sample.
bool digest_gap_lap_ago(const GapSamples& samples, double interval_s, double ended_ago_s);

// The same move as a value, signed as the newest gap (positive: the gap
// grew); nothing when digest_gap_lap_ago would say no.
std::optional<double> digest_gap_move_lap_ago(const GapSamples& samples, double interval_s,
                                              double ended_ago_s);

}  // namespace wendivalo::engine
