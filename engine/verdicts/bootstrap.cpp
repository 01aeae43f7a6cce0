#include "engine/verdicts/bootstrap.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/numbers.h"
#include "engine/features/feature_registry.h"
#include "engine/verdicts/stats.h"

namespace wendivalo::engine {

namespace {

constexpr int kDraws = 2000;
constexpr double kSmallestU1 = 2.2250738585072014e-308;
constexpr double kValueNoiseS = 0.3;
constexpr double kGapNoiseS = 0.3;

// The p point of a sorted list by linear interpolation at p × (N − 1).
double sorted_point(std::span<const double> sorted, double p) {
  const double position = p * static_cast<double>(sorted.size() - 1);
  const double below = std::floor(position);
  const auto lo = static_cast<std::size_t>(below);
  const auto hi = static_cast<std::size_t>(std::ceil(position));
  return sorted[lo] + (position - below) * (sorted[hi] - sorted[lo]);
}

// sqrt(-2 ln u1) can be no larger than this: u1 is at least 2.2250738585072014e-308.
constexpr double kLargestRadius = 37.7;

// Whether stop > gap + 0.3 z for the next normal number z. z is r cos(θ), so
// its size is at most r; when the answer is the same for every z of that size
// the log and cosine are skipped. Rounding is monotonic, so the answers match
// those of the full draw bit for bit.
bool passes_gap(BootstrapRandom& random, double stop, double gap) {
  const double u1 = std::max(bootstrap_uniform(random), kSmallestU1);
  const double u2 = bootstrap_uniform(random);
  const double far = kGapNoiseS * kLargestRadius;
  if (stop > gap + far) return true;
  if (stop <= gap - far) return false;
  const double r = std::sqrt(-2.0 * std::log(u1));
  const double reach = kGapNoiseS * r;
  if (stop > gap + reach) return true;
  if (stop <= gap - reach) return false;
  return stop > gap + kGapNoiseS * (r * std::cos(2.0 * std::numbers::pi * u2));
}

std::uint32_t rounded_count(double count) {
  return base::saturating_cast<std::uint32_t>(base::round_half_away(count));
}

}  // namespace

double bootstrap_uniform(BootstrapRandom& random) {
  std::uint64_t s = random.state;
  s ^= s >> 12;
  s ^= s << 25;
  s ^= s >> 27;
  random.state = s;
  const std::uint64_t scrambled = s * 0x2545f4914f6cdd1dULL;  // wraps modulo 2^64
  return static_cast<double>(scrambled >> 11) * 0x1.0p-53;
}

std::size_t bootstrap_index(BootstrapRandom& random, std::size_t n) {
  const double u = bootstrap_uniform(random);
  return static_cast<std::size_t>(std::floor(u * static_cast<double>(n))) % n;
}

double bootstrap_normal(BootstrapRandom& random) {
  const double u1 = std::max(bootstrap_uniform(random), kSmallestU1);
  const double u2 = bootstrap_uniform(random);
  return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
}

void digest_range_bootstrap_draws(BootstrapRandom& random, std::span<const double> sample,
                                  double h, double t, bool extra_noise, std::size_t from,
                                  std::size_t to, std::vector<double>& out) {
  for (std::size_t draw = from; draw < to; ++draw) {
    const double x = sample[bootstrap_index(random, sample.size())];
    const double value = h * bootstrap_normal(random) + x;
    const double a = extra_noise ? kValueNoiseS * bootstrap_normal(random) : 0.0;
    out.push_back(value - (t + a));
  }
}

void digest_range_bootstrap_sum_draws(BootstrapRandom& random, std::span<const double> a,
                                      const StandingTimes& b,
                                      std::span<const double> comparisons, std::size_t from,
                                      std::size_t to, std::vector<double>& out) {
  const auto* b_list = std::get_if<std::span<const double>>(&b);
  for (std::size_t draw = from; draw < to; ++draw) {
    double sum = a[bootstrap_index(random, a.size())];
    sum += b_list != nullptr ? (*b_list)[bootstrap_index(random, b_list->size())]
                             : std::get<double>(b);
    std::size_t beaten = 0;
    for (double c : comparisons) {
      if (passes_gap(random, sum, c)) ++beaten;
    }
    out.push_back(static_cast<double>(beaten));
  }
}

std::optional<RangeSide> digest_range_bootstrap(std::span<const double> values, double value,
                                                bool value_noisy) {
  // A non-finite sample would make the draws unsortable; it is no measurement.
  std::vector<double> xs;
  xs.reserve(values.size());
  for (double v : values) {
    if (std::isfinite(v)) xs.push_back(v);
  }
  if (xs.size() < 3 || !std::isfinite(value)) return std::nullopt;

  const double n = static_cast<double>(xs.size());
  double sum = 0;
  for (double x : xs) sum += x;
  const double mean = sum / n;
  double squares = 0;
  for (double x : xs) squares += (x - mean) * (x - mean);
  const double sd = std::sqrt(squares / (n - 1));
  const double bandwidth = 0.9 * sd * std::pow(n, -0.2);

  BootstrapRandom random;
  std::vector<double> draws;
  draws.reserve(kDraws);
  digest_range_bootstrap_draws(random, xs, bandwidth, value, value_noisy, 0, kDraws, draws);
  std::sort(draws.begin(), draws.end());
  if (sorted_point(draws, 0.1) > 0) return RangeSide::above;
  if (sorted_point(draws, 0.9) < 0) return RangeSide::below;
  return RangeSide::unclear;
}

std::optional<PlaceRange> digest_places_bootstrap(std::span<const double> gaps_behind_s,
                                                  std::span<const double> lane_losses_s,
                                                  const StandingTimes& standing_s) {
  if (lane_losses_s.size() < 3) return std::nullopt;
  const auto* standing_list = std::get_if<std::span<const double>>(&standing_s);
  if (standing_list != nullptr && standing_list->size() < 3) return std::nullopt;

  BootstrapRandom random;
  std::vector<double> drawn;
  drawn.reserve(kDraws);
  digest_range_bootstrap_sum_draws(random, lane_losses_s, standing_s, gaps_behind_s, 0, kDraws,
                                   drawn);
  // Counts run from 0 to the number of gaps: a histogram sorts them.
  std::vector<int> histogram(gaps_behind_s.size() + 1, 0);
  for (double count : drawn) ++histogram[static_cast<std::size_t>(count)];
  std::vector<double> counts;
  counts.reserve(kDraws);
  for (std::size_t count = 0; count < histogram.size(); ++count) {
    counts.insert(counts.end(), static_cast<std::size_t>(histogram[count]), static_cast<double>(count));
  }
  return PlaceRange{rounded_count(sorted_point(counts, 0.1)), rounded_count(sorted_point(counts, 0.5)),
                    rounded_count(sorted_point(counts, 0.9))};
}

std::vector<double> collect_positive_numbers(std::span<const double> values) {
  std::vector<double> out;
  for (double v : values) {
    if (v > 0) out.push_back(v);
  }
  return out;
}

std::vector<CarBehind> cars_behind_in_class(const snapshot::GameSnapshot& snapshot,
                                            const snapshot::CarSnapshot& player,
                                            const GapBehindReader& gap_of) {
  std::vector<CarBehind> out;
  for (const snapshot::CarSnapshot& car : snapshot.cars) {
    if (car.is_player || car.car_id == player.car_id) continue;
    if (car.class_ != player.class_ || car.status != snapshot::CarStatus::running) continue;
    if (car.in_pits || car.class_place <= player.class_place) continue;
    if (const std::optional<double> gap = gap_of(car)) out.push_back(CarBehind{*gap, car});
  }
  return out;
}

std::optional<RejoinEstimate> digest_undercut_range(std::span<const double> lane_losses_s,
                                                    std::span<const double> standing_s,
                                                    std::span<const CarBehind> behind,
                                                    const snapshot::GameSnapshot& snapshot,
                                                    const snapshot::CarSnapshot& player,
                                                    std::optional<double> known_standing_s) {
  const std::optional<double> lane = median_value(lane_losses_s);
  if (!lane) return std::nullopt;
  const std::vector<double> positive_standing = collect_positive_numbers(standing_s);
  const bool known_used = known_standing_s && *known_standing_s > 0;
  const std::optional<double> standing =
      known_used ? known_standing_s : median_value(positive_standing);
  if (!standing || snapshot.session.phase != snapshot::SessionPhase::green) return std::nullopt;

  RejoinEstimate estimate;
  estimate.stop_cost_s = *lane + *standing;

  std::vector<double> gaps;
  gaps.reserve(behind.size());
  for (const CarBehind& car : behind) gaps.push_back(car.gap_s);
  std::uint32_t places_lost = 0;
  for (double gap : gaps) {
    if (gap < estimate.stop_cost_s) ++places_lost;
  }

  const std::uint32_t place = player.class_place;
  if (feature_on("sk.undercut_range")) {
    const StandingTimes drawn = known_used ? StandingTimes{*known_standing_s}
                                           : StandingTimes{std::span<const double>(positive_standing)};
    const std::optional<PlaceRange> range = digest_places_bootstrap(gaps, lane_losses_s, drawn);
    if (!range) return std::nullopt;
    estimate.range = std::pair{place + range->p10, place + range->p90};
    places_lost = range->p50;
    estimate.sure = range->p10 == range->p90;
  }
  estimate.rejoin_place = place + places_lost;

  for (const CarBehind& car : behind) {
    if (car.gap_s < estimate.stop_cost_s) {
      if (!estimate.ahead || car.gap_s >= estimate.ahead->gap_s) estimate.ahead = car;
    } else if (car.gap_s >= estimate.stop_cost_s) {
      if (!estimate.behind || car.gap_s < estimate.behind->gap_s) estimate.behind = car;
    }
  }
  return estimate;
}

}  // namespace wendivalo::engine
