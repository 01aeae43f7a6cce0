#include "engine/verdicts/gap_trend.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <span>

#include "base/numbers.h"
#include "engine/features/feature_registry.h"

namespace wendivalo::engine {
namespace {

// A sample farther than this from the time asked for is no reading of it.
constexpr double kSampleReachS = 1.5;

// The sample nearest `target_s` in time; the older one on a tie. Nothing when
// none lies within reach. The queue is in time order (the tick never appends
// an earlier time), so the two samples either side of the target decide.
const GapSample* nearest_sample(const GapSamples& samples, double target_s) {
  if (std::isnan(target_s)) return nullptr;
  const auto after = std::lower_bound(samples.begin(), samples.end(), target_s,
                                      [](const GapSample& s, double t) { return s.time_s < t; });
  const GapSample* best = nullptr;
  double best_d = 0;
  if (after != samples.begin()) {
    // Of samples with the same time, the oldest.
    const double before_s = std::prev(after)->time_s;
    best = &*std::lower_bound(samples.begin(), after, before_s,
                              [](const GapSample& s, double t) { return s.time_s < t; });
    best_d = std::fabs(best->time_s - target_s);
  }
  if (after != samples.end()) {
    const double d = std::fabs(after->time_s - target_s);
    if (best == nullptr || d < best_d) {
      best = &*after;
      best_d = d;
    }
  }
  if (best == nullptr || !(best_d <= kSampleReachS)) return nullptr;
  return best;
}

// +1 or -1 by the sign bit of the newest gap.
double newest_sign(const GapSamples& samples) { return std::copysign(1.0, samples.back().gap_s); }

// The gap's change against `from`, signed as the newest gap, a minute.
double rate_per_min(const GapSamples& samples, const GapSample& from, double age_s) {
  const GapSample& newest = samples.back();
  const double rate = newest_sign(samples) * (newest.gap_s - from.gap_s) / age_s * 60.0;
  return base::round_half_away(rate, 1);
}

// The oldest-sample rule: its change over at least 20 s.
std::optional<double> rate_from_oldest(const GapSamples& samples) {
  const GapSample& oldest = samples.front();
  const double age_s = samples.back().time_s - oldest.time_s;
  if (!(age_s >= 20.0)) return std::nullopt;
  return rate_per_min(samples, oldest, age_s);
}

// The first sample within one lap (and a second) of the newest, when it is
// at least three seconds short of a lap old.
std::optional<double> rate_over_a_lap(const GapSamples& samples, double lap_s) {
  const double newest_s = samples.back().time_s;
  for (const GapSample& s : samples) {
    const double age_s = newest_s - s.time_s;
    if (!(age_s <= lap_s + 1.0)) continue;
    if (age_s >= lap_s - 3.0 && age_s > 0) return rate_per_min(samples, s, age_s);
    return std::nullopt;
  }
  return std::nullopt;
}

std::span<const GapPair> view(const GapPairsOfLap& pairs) {
  return {pairs.items.data(), pairs.size};
}

std::optional<double> rate_of_trend(const std::optional<GapTrend>& trend, double lap_s) {
  if (!trend) return std::nullopt;
  double rate = 0;
  if (trend->lo > 0.1 || trend->hi < -0.1) {
    rate = trend->median;
  } else if (trend->lo > -0.25 && trend->hi < 0.25) {
    rate = 0;
  } else {
    return std::nullopt;
  }
  return base::round_half_away(rate * 60.0 / lap_s, 1);
}

}  // namespace

GapPairsOfLap gap_pairs_of_lap(const GapSamples& samples, double lap_s) {
  GapPairsOfLap pairs;
  if (samples.empty()) return pairs;
  const double newest_s = samples.back().time_s;
  const double sign = newest_sign(samples);
  for (int k = 0; k < static_cast<int>(pairs.items.size()); ++k) {
    const GapSample* s = nearest_sample(samples, newest_s - k * lap_s);
    if (s != nullptr) pairs.items[pairs.size++] = GapPair{static_cast<double>(k), sign * s->gap_s};
  }
  return pairs;
}

std::vector<GapPair> gap_pairs(const GapSamples& samples, double lap_s) {
  const GapPairsOfLap pairs = gap_pairs_of_lap(samples, lap_s);
  return {view(pairs).begin(), view(pairs).end()};
}

std::optional<GapTrend> verdict_gap_trend(const GapSamples& samples, double lap_s) {
  return verdict_gap_trend(gap_pairs_of_lap(samples, lap_s));
}

std::optional<GapTrend> verdict_gap_trend(const GapPairsOfLap& found) {
  const std::span<const GapPair> pairs = view(found);
  if (pairs.size() < 3) return std::nullopt;
  // Every two of at most five pairs: ten slopes.
  std::array<double, 10> slope_items{};
  std::size_t n = 0;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    for (std::size_t j = i + 1; j < pairs.size(); ++j) {
      slope_items[n++] =
          (pairs[i].gap_s - pairs[j].gap_s) / (pairs[j].laps_back - pairs[i].laps_back);
    }
  }
  const std::span<double> slopes(slope_items.data(), n);
  std::sort(slopes.begin(), slopes.end(), base::total_order_less);
  GapTrend trend;
  trend.median = n % 2 == 1 ? slopes[n / 2] : (slopes[n / 2 - 1] + slopes[n / 2]) / 2.0;
  // floor(0.1 (n - 1)) and ceil(0.9 (n - 1)) in whole numbers.
  trend.lo = slopes[(n - 1) / 10];
  trend.hi = slopes[(9 * (n - 1) + 9) / 10];
  return trend;
}

namespace {

// `pairs` gives the samples' pairs for `newest_lap_s`, made only when the
// trend reads them.
template <class PairsAtNewest>
std::optional<double> trend_per_min(std::optional<double> newest_lap_s, const GapSamples& samples,
                                    PairsAtNewest pairs) {
  if (samples.empty()) return std::nullopt;
  if (feature_on("sk.gap_per_lap") && newest_lap_s && *newest_lap_s > 20.0) {
    if (feature_on("sk.gap_interval"))
      return rate_of_trend(verdict_gap_trend(pairs()), *newest_lap_s);
    return rate_over_a_lap(samples, *newest_lap_s);
  }
  return rate_from_oldest(samples);
}

}  // namespace

std::optional<double> digest_gap_trend_per_min(std::optional<double> newest_lap_s,
                                               const GapSamples& samples) {
  return trend_per_min(newest_lap_s, samples,
                       [&] { return gap_pairs_of_lap(samples, *newest_lap_s); });
}

std::optional<double> digest_gap_trend_per_min(std::optional<double> newest_lap_s,
                                               const GapSamples& samples,
                                               const GapPairsOfLap& pairs_at_newest) {
  return trend_per_min(newest_lap_s, samples,
                       [&]() -> const GapPairsOfLap& { return pairs_at_newest; });
}

std::optional<GapChange> digest_gap_pairs_lap_ago(const GapSamples& samples, double lap_s) {
  return digest_gap_pairs_lap_ago(gap_pairs_of_lap(samples, lap_s));
}

std::optional<GapChange> digest_gap_pairs_lap_ago(const GapPairsOfLap& found) {
  const std::span<const GapPair> pairs = view(found);
  // A pair at or past zero: the car changed sides in between.
  for (const GapPair& p : pairs) {
    if (!(p.gap_s > 0)) return std::nullopt;
  }
  const GapPair* far = nullptr;
  for (const GapPair& p : pairs) {
    if (p.laps_back >= 2 && (far == nullptr || p.laps_back > far->laps_back)) far = &p;
  }
  if (far == nullptr || pairs.front().laps_back != 0) return std::nullopt;
  const double change = pairs.front().gap_s - far->gap_s;
  if (!(std::fabs(change) >= 0.5)) return std::nullopt;
  return GapChange{change, static_cast<std::uint32_t>(far->laps_back)};
}

std::optional<double> digest_gap_move_lap_ago(const GapSamples& samples, double interval_s,
                                              double ended_ago_s) {
  if (samples.empty()) return std::nullopt;
  const double end_s = samples.back().time_s - base::nan_max(ended_ago_s, 0.0);
  const double start_s = end_s - interval_s;
  const GapSample* at_end = nearest_sample(samples, end_s);
  const GapSample* at_start = nearest_sample(samples, start_s);
  if (at_end == nullptr || at_start == nullptr) return std::nullopt;
  const double sign = newest_sign(samples);
  const double end_gap = sign * at_end->gap_s;
  const double start_gap = sign * at_start->gap_s;
  const double move = end_gap - start_gap;
  if (!(end_gap > 0 && start_gap > 0 && std::fabs(move) >= 0.2)) return std::nullopt;
  return move;
}

bool digest_gap_lap_ago(const GapSamples& samples, double interval_s, double ended_ago_s) {
  return digest_gap_move_lap_ago(samples, interval_s, ended_ago_s).has_value();
}

}  // namespace wendivalo::engine
