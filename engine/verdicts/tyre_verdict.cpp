#include "engine/verdicts/tyre_verdict.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/numbers.h"
#include "engine/verdicts/verdict_median.h"

namespace wendivalo::engine {
namespace {

constexpr double kWindowS = 10;
constexpr double kHysteresisC = 2;
// Limit k lies between band k and band k + 1.
constexpr std::array<double, 4> kLimits = {-27, -14, -5, 13};

bool reads(double temperature_c) { return temperature_c > -100; }

std::optional<TyreBand> band_of(std::vector<double>& values, double optimal_c,
                                std::optional<TyreBand> held) {
  const std::optional<double> median = verdict_median_in_place(values);
  if (!median) return std::nullopt;
  return tyre_band_held(*median - optimal_c, held);
}

}  // namespace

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
  if (!tracker.samples.empty() && tracker.samples.back().time_s > time_s) tracker = TyreTracker{};
  tracker.samples.push_back({time_s, carcass_c});
  while (time_s - tracker.samples.front().time_s > kWindowS) tracker.samples.pop_front();

  std::vector<double>& values = tracker.scratch;
  const base::RingQueue<TyreSample>& samples = tracker.samples;
  for (std::size_t w = 0; w < 4; ++w) {
    values.clear();
    for (std::size_t i = 0; i < samples.size(); ++i)
      if (reads(samples[i].carcass_c[w])) values.push_back(samples[i].carcass_c[w]);
    tracker.wheel_bands[w] = band_of(values, optimal_c, tracker.wheel_bands[w]);
  }

  std::array<std::optional<double>, 2> axle_c;
  for (std::size_t a = 0; a < 2; ++a) {
    values.clear();
    for (std::size_t i = 0; i < samples.size(); ++i) {
      const TyreSample& s = samples[i];
      const double left = s.carcass_c[2 * a];
      const double right = s.carcass_c[2 * a + 1];
      if (reads(left) && reads(right))
        values.push_back((left + right) / 2);
      else if (reads(left) || reads(right))
        values.push_back(reads(left) ? left : right);
    }
    axle_c[a] = verdict_median_in_place(values);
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
