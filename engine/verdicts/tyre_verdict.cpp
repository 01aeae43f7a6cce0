/*
 * Turns a stream of four carcass temperatures into a verdict on the front and rear tyres against
 * an optimal temperature. Each call adds a sample to a sliding time window and mirrors its values
 * into six sorted lists, four for wheels and two for axles, so a median is read by index instead
 * of sorting again. The medians' differences from the optimum choose bands, and the bands held
 * from the previous call damp flicker. All state lives in the caller's tracker, so samples must
 * arrive in time order.
 */
#include "engine/verdicts/tyre_verdict.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/numbers.h"

namespace wendivalo::engine {
namespace {

constexpr double kWindowS = 10;
constexpr double kHysteresisC = 2;
// Limit k lies between band k and band k + 1.
constexpr std::array<double, 4> kLimits = {-27, -14, -5, 13};

// NaN fails this comparison too, so it counts as no reading.
bool reads(double temperature_c) { return temperature_c > -100; }

// The value each of the six medians counts from a sample: a tyre's reading,
// an axle's mean of two readings or its one reading; none when it would not
// be finite.
std::array<std::optional<double>, 6> counted_values(const TyreSample& s) {
  std::array<std::optional<double>, 6> out;
  for (std::size_t w = 0; w < 4; ++w) {
    const double c = s.carcass_c[w];
    if (reads(c) && std::isfinite(c)) out[w] = c;
  }
  // Axle 0 takes wheels 0 and 1 into slot 4, axle 1 takes wheels 2 and 3 into slot 5.
  for (std::size_t a = 0; a < 2; ++a) {
    const double left = s.carcass_c[2 * a];
    const double right = s.carcass_c[2 * a + 1];
    double v = 0;
    if (reads(left) && reads(right))
      v = (left + right) / 2;
    else if (reads(left) || reads(right))
      v = reads(left) ? left : right;
    else
      continue;
    if (std::isfinite(v)) out[4 + a] = v;
  }
  return out;
}

void ordered_add(TyreTracker& tracker, const TyreSample& s) {
  const std::array<std::optional<double>, 6> values = counted_values(s);
  for (std::size_t k = 0; k < values.size(); ++k) {
    if (!values[k]) continue;
    std::vector<double>& list = tracker.ordered[k];
    list.insert(std::upper_bound(list.begin(), list.end(), *values[k]), *values[k]);
  }
}

// Recomputes the values from the stored sample, so they equal exactly what ordered_add inserted.
// Only one copy of a duplicate is erased; the others belong to samples still in the window.
void ordered_remove(TyreTracker& tracker, const TyreSample& s) {
  const std::array<std::optional<double>, 6> values = counted_values(s);
  for (std::size_t k = 0; k < values.size(); ++k) {
    if (!values[k]) continue;
    std::vector<double>& list = tracker.ordered[k];
    const auto at = std::lower_bound(list.begin(), list.end(), *values[k]);
    if (at != list.end() && *at == *values[k]) list.erase(at);
  }
}

// As verdict_median: the middle, or the mean of the two middles.
std::optional<double> ordered_median(const std::vector<double>& list) {
  const std::size_t n = list.size();
  if (n == 0) return std::nullopt;
  if (n % 2 == 1) return list[n / 2];
  return (list[n / 2 - 1] + list[n / 2]) / 2;
}

}  // namespace

// A held band is left only once d is more than 2 degrees past its limit. From band 2 (-14 to -5),
// d = -3.5 stays and d = -2.5 rises to band 3; falling back then needs d below -7. One call can
// cross several bands.
TyreBand tyre_band_held(double d, std::optional<TyreBand> held) {
  if (!held) return tyre_band_for_difference(d);
  auto band = static_cast<std::size_t>(*held);
  const std::size_t was = band;
  while (band < kLimits.size() && d > kLimits[band] + kHysteresisC) ++band;
  if (band == was)
    while (band > 0 && d < kLimits[band - 1] - kHysteresisC) --band;
  return static_cast<TyreBand>(band);
}

void verdict_tyre(TyreTracker& tracker, double time_s, const std::array<double, 4>& carcass_c,
                  double optimal_c) {
  // A NaN time would never age out of the window and the queue would grow.
  if (!std::isfinite(time_s)) return;
  // Time running backwards starts afresh, dropping the held bands as well; an equal time is kept.
  if (!tracker.samples.empty() && tracker.samples.back().time_s > time_s) tracker = TyreTracker{};
  tracker.samples.push_back({time_s, carcass_c});
  ordered_add(tracker, tracker.samples.back());
  // The sample just pushed has age 0, so the queue never empties here. One exactly 10 s old stays.
  while (time_s - tracker.samples.front().time_s > kWindowS) {
    ordered_remove(tracker, tracker.samples.front());
    tracker.samples.pop_front();
  }

  for (std::size_t w = 0; w < 4; ++w) {
    const std::optional<double> median = ordered_median(tracker.ordered[w]);
    // Without a median the held band is dropped, so the next reading is banded without hysteresis.
    tracker.wheel_bands[w] =
        median ? std::optional(tyre_band_held(*median - optimal_c, tracker.wheel_bands[w]))
               : std::nullopt;
  }

  std::array<std::optional<double>, 2> axle_c;
  for (std::size_t a = 0; a < 2; ++a) {
    axle_c[a] = ordered_median(tracker.ordered[4 + a]);
    tracker.axle_bands[a] =
        axle_c[a] ? std::optional(tyre_band_held(*axle_c[a] - optimal_c, tracker.axle_bands[a]))
                  : std::nullopt;
  }

  const auto& [front, rear] = tracker.axle_bands;
  if (!front || !rear) {
    tracker.verdict = TyreVerdict{};
    return;
  }
  TyreVerdict& v = tracker.verdict;
  v.front = tyre_band_word(*front);
  v.rear = tyre_band_word(*rear);
  for (std::size_t w = 0; w < 4; ++w)
    v.wheels[w] = tracker.wheel_bands[w] ? std::optional(tyre_band_word(*tracker.wheel_bands[w]))
                                         : std::nullopt;
  v.car = *front == *rear ? std::optional(*v.front) : std::nullopt;
  v.front_c = base::round_half_away(*axle_c[0]);
  v.rear_c = base::round_half_away(*axle_c[1]);
  v.optimal_c = optimal_c;
}

}  // namespace wendivalo::engine
