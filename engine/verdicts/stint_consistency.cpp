/*
 * Checks a long stint for trouble in a fixed order, mistakes before scatter, so piled-up offs hide
 * a scatter finding. Offs are summed over the whole lap list, while the lap time spreads use just
 * the laps that count. A multi-class field leaves after the mistake check.
 */
#include "engine/verdicts/stint_consistency.h"

#include <algorithm>
#include <limits>
#include <span>
#include <vector>

namespace wendivalo::engine {
namespace {

double spread(std::span<const double> times) {
  const auto [low, high] = std::minmax_element(times.begin(), times.end());
  return *high - *low;
}

}  // namespace

StintConsistency stint_consistency(const StintRecord& stint, double now_s, bool multi_class) {
  if (!stint.start_s || !(now_s - *stint.start_s >= 2400)) return StintNothing{};
  const double minutes = (now_s - *stint.start_s) / 60;

  std::vector<double> times;
  for (const StintLap& lap : stint.laps)
    if (lap.counts) times.push_back(lap.lap_s);
  // More than ten counted laps mean at least eleven entries in stint.laps, so `earlier` below is
  // at least 6 and neither wraps nor divides by zero.
  if (times.size() <= 10) return StintNothing{};

  // Every lap counts here, timed or not. Sums are kept wide: the counts are
  // the game's and need not be small.
  const std::size_t earlier = stint.laps.size() - 5;
  std::uint64_t recent = 0;
  double before = 0;
  for (std::size_t i = 0; i < stint.laps.size(); ++i) {
    if (i < earlier) {
      before += stint.laps[i].offs;
    } else {
      recent += stint.laps[i].offs;
    }
  }
  const double rate = before / static_cast<double>(earlier);
  // In a stint of twelve laps, two offs in the first seven give a rate of 2/7 and a bar of about
  // 2.86, so three recent ones are needed.
  if (recent > 1 && static_cast<double>(recent) >= 2.0 * 5.0 * rate) {
    const std::uint64_t most = std::numeric_limits<std::uint32_t>::max();
    return StintMistakes{static_cast<std::uint32_t>(std::min(recent, most)), minutes};
  }
  if (multi_class) return StintNothing{};

  const std::span<const double> all(times);
  const double spread_recent = spread(all.last(5));
  const double spread_first = spread(all.first(5));
  std::vector<double> sorted = times;
  std::sort(sorted.begin(), sorted.end());
  const double median = sorted[sorted.size() / 2];
  if (spread_recent >= 0.012 * median && spread_recent >= 2 * spread_first)
    return StintScattered{spread_recent, spread_first, minutes};
  return StintNothing{};
}

}  // namespace wendivalo::engine
