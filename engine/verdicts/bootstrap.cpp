#include "engine/verdicts/bootstrap.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

#include "base/numbers.h"
#include "engine/features/feature_registry.h"
#include "engine/verdicts/stats.h"

namespace wendivalo::engine {

namespace {

constexpr int kDraws = 2000;
constexpr double kSmallestU1 = 2.2250738585072014e-308;
constexpr double kValueNoiseS = 0.3;
constexpr double kGapNoiseS = 0.3;
// The stream's numbers per block of smallest first numbers (noise bounds).
constexpr std::size_t kNoiseBlock = 16;
// Buckets of sums the draws are laid out in.
constexpr std::size_t kSumBuckets = 256;
static_assert(kSumBuckets <= 256, "a draw's bucket is kept in a byte");
// Sets of draws kept for inputs met before besides the newest.
constexpr std::size_t kEarlierLayouts = 6;
// Up to this many gaps, draws not laid out are counted once instead.
constexpr std::size_t kCountedOnceMostGaps = 8;
// The shared stream: the numbers of 2000 draws against 40 cars behind with a
// list of standing times, a whole number of blocks.
constexpr std::size_t kSharedNumbers = 2000 * (2 + 2 * 40);
static_assert(kSharedNumbers % kNoiseBlock == 0);
static_assert(kDraws * (2 + 2 * kCountedOnceMostGaps) <= kSharedNumbers,
              "a count once reads the shared stream alone");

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

// 0.3 s times the normal number drawn from the two uniforms.
double gap_noise(double u1_drawn, double u2) {
  const double r = std::sqrt(-2.0 * std::log(std::max(u1_drawn, kSmallestU1)));
  return kGapNoiseS * (r * std::cos(2.0 * std::numbers::pi * u2));
}

// Whether stop > gap + 0.3 z for the normal number z drawn from the two
// uniforms. z is r cos(θ), so its size is at most r; when the answer is the
// same for every z of that size the log and cosine are skipped. Rounding is
// monotonic, so the answers match those of the full draw bit for bit.
bool passes_gap_with(double u1_drawn, double u2, double stop, double gap) {
  const double u1 = std::max(u1_drawn, kSmallestU1);
  const double far = kGapNoiseS * kLargestRadius;
  if (stop > gap + far) return true;
  if (stop <= gap - far) return false;
  const double r = std::sqrt(-2.0 * std::log(u1));
  const double reach = kGapNoiseS * r;
  if (stop > gap + reach) return true;
  if (stop <= gap - reach) return false;
  return stop > gap + kGapNoiseS * (r * std::cos(2.0 * std::numbers::pi * u2));
}

// The same on the generator's next two numbers.
bool passes_gap(BootstrapRandom& random, double stop, double gap) {
  const double u1 = bootstrap_uniform(random);
  const double u2 = bootstrap_uniform(random);
  return passes_gap_with(u1, u2, stop, gap);
}

std::size_t index_of(double u, std::size_t n) {
  // u × n is at least 0, so the conversion's truncation is its floor.
  const auto i = static_cast<std::size_t>(u * static_cast<double>(n));
  return i < n ? i : i % n;  // the division only where u × n rounds up to n
}

std::uint32_t rounded_count(double count) {
  return base::saturating_cast<std::uint32_t>(base::round_half_away(count));
}

// The count at `rank` of the draws' counts in order, read off their histogram.
double count_at_rank(const std::vector<int>& histogram, std::size_t rank) {
  std::size_t below = 0;
  for (std::size_t count = 0; count < histogram.size(); ++count) {
    below += static_cast<std::size_t>(histogram[count]);
    if (rank < below) return static_cast<double>(count);
  }
  return static_cast<double>(histogram.size() - 1);
}

// sorted_point of the draws' counts in order, read off their histogram.
double count_point(const std::vector<int>& histogram, double p) {
  const double position = p * static_cast<double>(kDraws - 1);
  const double below = std::floor(position);
  const double lo = count_at_rank(histogram, static_cast<std::size_t>(below));
  const double hi = count_at_rank(histogram, static_cast<std::size_t>(std::ceil(position)));
  return lo + (position - below) * (hi - lo);
}

PlaceRange place_range_of(const std::vector<int>& histogram) {
  return PlaceRange{rounded_count(count_point(histogram, 0.1)),
                    rounded_count(count_point(histogram, 0.5)),
                    rounded_count(count_point(histogram, 0.9))};
}

bool all_finite(std::span<const double> values) {
  return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

bool same_values(std::span<const double> a, const std::vector<double>& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

// The stream's number at `i`: the shared stream's, else the kept draws' own.
double number_at(const BootstrapStream& shared, const PlacesDraws& kept, std::size_t i) {
  return i < shared.numbers.size() ? shared.numbers[i] : kept.uniforms[i - shared.numbers.size()];
}

// The largest radius of the numbers of block `b` of the stream.
double block_radius_at(const BootstrapStream& shared, const PlacesDraws& kept, std::size_t b) {
  return b < shared.block_radius.size() ? shared.block_radius[b]
                                        : kept.block_radius[b - shared.block_radius.size()];
}

// The largest radius of the numbers from `from` (a block's start) up to `to`.
double radius_of(std::span<const double> numbers, std::size_t from, std::size_t to) {
  double smallest = 1.0;
  for (std::size_t i = from; i < to; ++i)
    smallest = std::min(smallest, std::max(numbers[i], kSmallestU1));
  return std::sqrt(-2.0 * std::log(smallest));
}

// The set of draws in use and a set kept for other inputs trade places.
void swap_layout(PlacesDraws& kept, PlacesDraws::Layout& layout) {
  std::swap(kept.gap_count, layout.gap_count);
  std::swap(kept.standing_fixed, layout.standing_fixed);
  kept.lane_losses_s.swap(layout.lane_losses_s);
  kept.standing_s.swap(layout.standing_s);
  kept.draws.swap(layout.draws);
  kept.buckets.swap(layout.buckets);
  std::swap(kept.largest_noise_bound, layout.largest_noise_bound);
}

// What the kept draws, the set in use or an earlier one, were worked out for.
struct DrawsInputs {
  std::size_t gap_count = 0;
  std::span<const double> lanes;
  std::span<const double> standing_values;  // the list, or the one fixed time
  bool fixed = false;

  DrawsInputs(std::size_t gaps, std::span<const double> lane_losses, const StandingTimes& standing)
      : gap_count(gaps), lanes(lane_losses) {
    const auto* standing_list = std::get_if<std::span<const double>>(&standing);
    standing_values = standing_list != nullptr
                          ? *standing_list
                          : std::span<const double>(&std::get<double>(standing), 1);
    fixed = standing_list == nullptr;
  }

  bool made_for(std::size_t count, bool was_fixed, const std::vector<double>& lane_losses,
                const std::vector<double>& standing_times) const {
    return count == gap_count && was_fixed == fixed && same_values(lanes, lane_losses) &&
           same_values(standing_values, standing_times);
  }
  bool in_use(const PlacesDraws& kept) const {
    return kept.made &&
           made_for(kept.gap_count, kept.standing_fixed, kept.lane_losses_s, kept.standing_s);
  }
  std::vector<PlacesDraws::Layout>::iterator among_earlier(PlacesDraws& kept) const {
    return std::find_if(kept.earlier.begin(), kept.earlier.end(),
                        [&](const PlacesDraws::Layout& layout) {
                          return made_for(layout.gap_count, layout.standing_fixed,
                                          layout.lane_losses_s, layout.standing_s);
                        });
  }
};

// Works the kept draws out again when the lane losses, the standing times or
// the number of gaps changed since they were.
void keep_draws_for(PlacesDraws& kept, std::size_t gap_count, std::span<const double> lanes,
                    const StandingTimes& standing) {
  const auto* standing_list = std::get_if<std::span<const double>>(&standing);
  const DrawsInputs inputs(gap_count, lanes, standing);
  const std::span<const double> standing_values = inputs.standing_values;
  const bool fixed = inputs.fixed;
  if (inputs.in_use(kept)) return;
  kept.last.reset();
  // The draws of these inputs may have been worked out before: a car behind
  // that pits and comes out again brings their count back.
  const auto earlier = inputs.among_earlier(kept);
  if (earlier != kept.earlier.end()) {
    // The set in use takes the earlier one's place, then goes last.
    swap_layout(kept, *earlier);
    if (kept.made) {
      std::rotate(earlier, earlier + 1, kept.earlier.end());
    } else {
      kept.earlier.erase(earlier);
    }
    kept.made = true;
    return;
  }
  if (kept.made) {
    if (kept.earlier.size() == kEarlierLayouts) kept.earlier.erase(kept.earlier.begin());
    swap_layout(kept, kept.earlier.emplace_back());
  }
  kept.made = true;
  kept.gap_count = gap_count;
  kept.standing_fixed = fixed;
  kept.lane_losses_s.assign(lanes.begin(), lanes.end());
  kept.standing_s.assign(standing_values.begin(), standing_values.end());

  // A draw takes a lane loss, a standing time when they are a list, and two
  // numbers for each gap, in that order.
  const std::size_t own = standing_list != nullptr ? 2 : 1;
  const std::size_t per_draw = own + 2 * gap_count;
  const std::size_t needed = per_draw * static_cast<std::size_t>(kDraws);
  const BootstrapStream& shared = bootstrap_shared_stream();
  const std::size_t shared_n = shared.numbers.size();
  if (needed > shared_n) {
    // The numbers past the shared ones follow on from the shared stream's end.
    if (kept.uniforms.empty()) kept.random = shared.after;
    kept.uniforms.reserve(needed - shared_n);
    while (shared_n + kept.uniforms.size() < needed)
      kept.uniforms.push_back(bootstrap_uniform(kept.random));
    // The largest radius of each block's numbers (that of its smallest), for
    // the draws' noise bounds below: the stream only grows, so the blocks
    // made before stay right; the shared stream ends at a block's end.
    const std::size_t blocks = (kept.uniforms.size() + kNoiseBlock - 1) / kNoiseBlock;
    for (std::size_t b = kept.block_radius.size(); b < blocks; ++b) {
      const std::size_t end = std::min(kept.uniforms.size(), (b + 1) * kNoiseBlock);
      kept.block_radius.push_back(radius_of(kept.uniforms, b * kNoiseBlock, end));
    }
  }

  // Each draw's sum, in the generator's order.
  std::vector<double>& sums = kept.sums;
  sums.resize(static_cast<std::size_t>(kDraws));
  double lowest = std::numeric_limits<double>::infinity();
  double highest = -lowest;
  for (std::size_t d = 0; d < sums.size(); ++d) {
    const std::size_t first = d * per_draw;
    double sum = lanes[index_of(number_at(shared, kept, first), lanes.size())];
    sum += standing_list != nullptr
               ? (*standing_list)[index_of(number_at(shared, kept, first + 1), standing_list->size())]
               : std::get<double>(standing);
    sums[d] = sum;
    lowest = std::min(lowest, sum);
    highest = std::max(highest, sum);
  }
  // The draws by sum in buckets of equal width, in bucket order: no sort.
  // Taking away the lowest and scaling by the buckets over the sums' spread
  // keep the order of the sums, so every sum of a bucket is at most every
  // sum of the next.
  const double spread = highest - lowest;
  const double scale = spread > 0 ? static_cast<double>(kSumBuckets) / spread : 0.0;
  std::vector<std::uint8_t>& bucket_of = kept.sum_buckets;
  bucket_of.resize(sums.size());
  std::vector<PlacesDraws::Bucket>& buckets = kept.buckets;
  buckets.assign(kSumBuckets, PlacesDraws::Bucket{});
  for (std::size_t d = 0; d < sums.size(); ++d) {
    const double sum = sums[d];
    const double at = (sum - lowest) * scale;
    const std::size_t b =
        at < static_cast<double>(kSumBuckets - 1) ? static_cast<std::size_t>(at) : kSumBuckets - 1;
    bucket_of[d] = static_cast<std::uint8_t>(b);
    PlacesDraws::Bucket& bucket = buckets[b];
    if (bucket.end == 0) bucket.lowest = bucket.highest = sum;
    bucket.lowest = std::min(bucket.lowest, sum);
    bucket.highest = std::max(bucket.highest, sum);
    ++bucket.end;  // a count until the draws are laid out
  }
  std::uint32_t start = 0;
  for (PlacesDraws::Bucket& bucket : buckets) {
    start += bucket.end;
    bucket.end = start;
  }
  // Laid out from the last draw back, each bucket's end comes down to its
  // start, the end of the one before. The noise bounds are worked out on the
  // way, in the stream's order.
  const std::size_t shared_blocks = shared.block_radius.size();
  kept.draws.resize(sums.size());
  kept.largest_noise_bound = 0;
  for (std::size_t d = sums.size(); d-- > 0;) {
    PlacesDraws::Draw& draw = kept.draws[--buckets[bucket_of[d]].end];
    draw.sum = sums[d];
    draw.first = d * per_draw + own;
    // The largest radius of the draw's noise is at most that of the blocks
    // its numbers lie in; the margin covers any rounding of the log.
    double radius = 0.0;
    if (gap_count > 0) {
      const std::size_t from = draw.first / kNoiseBlock;
      const std::size_t to = (draw.first + 2 * (gap_count - 1)) / kNoiseBlock;
      if (to < shared_blocks) {
        for (std::size_t b = from; b <= to; ++b) radius = std::max(radius, shared.block_radius[b]);
      } else {
        for (std::size_t b = from; b <= to; ++b)
          radius = std::max(radius, block_radius_at(shared, kept, b));
      }
    }
    draw.noise_bound = kGapNoiseS * radius * (1 + 1e-9);
    kept.largest_noise_bound = std::max(kept.largest_noise_bound, draw.noise_bound);
  }
  for (std::size_t b = 0; b + 1 < buckets.size(); ++b) buckets[b].end = buckets[b + 1].end;
  buckets.back().end = static_cast<std::uint32_t>(kept.draws.size());
  // A number's noise is the stream's own: it stays worked out whatever the
  // draws take.
  constexpr double kNotYet = std::numeric_limits<double>::quiet_NaN();
  if (needed > shared_n && kept.noise.size() < needed - shared_n)
    kept.noise.resize(needed - shared_n, kNotYet);
}

// passes_gap_with for a kept draw's gap, its noise worked out once: the
// answer is the noise's own, the full draw's.
bool kept_passes_gap(const BootstrapStream& shared, PlacesDraws& kept, const PlacesDraws::Draw& draw,
                     std::size_t gap, double stop, double c) {
  const double far = kGapNoiseS * kLargestRadius;
  if (stop > c + far) return true;
  if (stop <= c - far) return false;
  const std::size_t at = draw.first + 2 * gap;
  if (at < shared.noise.size()) return stop > c + shared.noise[at];
  double& noise = kept.noise[at - shared.noise.size()];
  if (std::isnan(noise)) noise = gap_noise(number_at(shared, kept, at), number_at(shared, kept, at + 1));
  return stop > c + noise;
}

// digest_places_bootstrap counted once, draw by draw, on the shared stream's
// numbers and noise: for draws not yet laid out and a few gaps, counting
// them costs a fraction of laying them out. A gap passes as kept_passes_gap
// and passes_gap_with have it, stop > gap + noise, so the answer is the same
// bit for bit. The shared stream holds the draws' numbers for up to
// kCountedOnceMostGaps gaps.
PlaceRange places_counted_once(std::span<const double> gaps, std::span<const double> lanes,
                               const StandingTimes& standing) {
  const BootstrapStream& shared = bootstrap_shared_stream();
  const auto* standing_list = std::get_if<std::span<const double>>(&standing);
  const std::size_t own = standing_list != nullptr ? 2 : 1;
  const std::size_t per_draw = own + 2 * gaps.size();
  std::vector<int> histogram(gaps.size() + 1, 0);
  for (std::size_t d = 0; d < static_cast<std::size_t>(kDraws); ++d) {
    const std::size_t first = d * per_draw;
    double sum = lanes[index_of(shared.numbers[first], lanes.size())];
    sum += standing_list != nullptr
               ? (*standing_list)[index_of(shared.numbers[first + 1], standing_list->size())]
               : std::get<double>(standing);
    const double* noise = shared.noise.data() + first + own;
    std::size_t count = 0;
    for (std::size_t i = 0; i < gaps.size(); ++i)
      if (sum > gaps[i] + noise[2 * i]) ++count;
    ++histogram[count];
  }
  return place_range_of(histogram);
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

const BootstrapStream& bootstrap_shared_stream() {
  static const BootstrapStream stream = [] {
    BootstrapStream made;
    made.numbers.reserve(kSharedNumbers);
    while (made.numbers.size() < kSharedNumbers)
      made.numbers.push_back(bootstrap_uniform(made.after));
    for (std::size_t b = 0; b * kNoiseBlock < kSharedNumbers; ++b)
      made.block_radius.push_back(radius_of(made.numbers, b * kNoiseBlock, (b + 1) * kNoiseBlock));
    // The last place's noise takes the generator's next number.
    BootstrapRandom next = made.after;
    const double past_end = bootstrap_uniform(next);
    made.noise.resize(kSharedNumbers);
    for (std::size_t i = 0; i < kSharedNumbers; ++i)
      made.noise[i] = gap_noise(made.numbers[i], i + 1 < kSharedNumbers ? made.numbers[i + 1] : past_end);
    return made;
  }();
  return stream;
}

std::size_t bootstrap_index(BootstrapRandom& random, std::size_t n) {
  return index_of(bootstrap_uniform(random), n);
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
  return place_range_of(histogram);
}

std::optional<PlaceRange> digest_places_bootstrap(PlacesDraws& kept,
                                                  std::span<const double> gaps_behind_s,
                                                  std::span<const double> lane_losses_s,
                                                  const StandingTimes& standing_s) {
  if (lane_losses_s.size() < 3) return std::nullopt;
  const auto* standing_list = std::get_if<std::span<const double>>(&standing_s);
  if (standing_list != nullptr && standing_list->size() < 3) return std::nullopt;
  // What is not a number has no order to compare by: such a call is drawn afresh.
  if (!all_finite(gaps_behind_s) || !all_finite(lane_losses_s) ||
      (standing_list != nullptr ? !all_finite(*standing_list)
                                : !std::isfinite(std::get<double>(standing_s))))
    return digest_places_bootstrap(gaps_behind_s, lane_losses_s, standing_s);

  // Draws not laid out for these inputs (a stop measured, a car more or less
  // behind, in the very step that reads the range) are counted once against
  // a few gaps instead: laying them out costs far more, and a step with time
  // to spare lays them out (places_draws_prepare).
  if (gaps_behind_s.size() <= kCountedOnceMostGaps) {
    const DrawsInputs inputs(gaps_behind_s.size(), lane_losses_s, standing_s);
    if (!inputs.in_use(kept) && inputs.among_earlier(kept) == kept.earlier.end())
      return places_counted_once(gaps_behind_s, lane_losses_s, standing_s);
  }
  keep_draws_for(kept, gaps_behind_s.size(), lane_losses_s, standing_s);
  if (kept.last && same_values(gaps_behind_s, kept.last_gaps_s)) return kept.last;

  // The gaps in order, each with its place among the draw's pairs of numbers.
  const std::size_t n = gaps_behind_s.size();
  kept.gap_order.resize(n);
  for (std::size_t j = 0; j < n; ++j) kept.gap_order[j] = static_cast<std::uint32_t>(j);
  std::sort(kept.gap_order.begin(), kept.gap_order.end(), [&](std::uint32_t a, std::uint32_t b) {
    return gaps_behind_s[a] < gaps_behind_s[b] || (gaps_behind_s[a] == gaps_behind_s[b] && a < b);
  });
  kept.sorted_gaps_s.resize(n);
  for (std::size_t i = 0; i < n; ++i) kept.sorted_gaps_s[i] = gaps_behind_s[kept.gap_order[i]];
  const std::vector<double>& gaps = kept.sorted_gaps_s;

  kept.histogram.assign(n + 1, 0);
  // Bucket by bucket of sums, every gap below the reach of the largest noise
  // of any draw from the bucket's lowest sum is passed, every gap above its
  // reach from the bucket's highest is not; both bounds only move up the
  // gaps from one bucket to the next.
  const double bound = kept.largest_noise_bound;
  const BootstrapStream& shared = bootstrap_shared_stream();
  std::size_t passed = 0;
  std::size_t open = 0;
  std::uint32_t begin = 0;
  for (const PlacesDraws::Bucket& bucket : kept.buckets) {
    if (bucket.end == begin) continue;
    while (passed < n && bucket.lowest > gaps[passed] + bound) ++passed;
    while (open < n && bucket.highest > gaps[open] - bound) ++open;
    for (std::uint32_t k = begin; k < bucket.end; ++k) {
      const PlacesDraws::Draw& draw = kept.draws[k];
      const double sum = draw.sum;
      std::size_t count = passed;
      for (std::size_t i = passed; i < open; ++i) {
        const double c = gaps[i];
        if (sum > c + draw.noise_bound) {
          ++count;
        } else if (!(sum <= c - draw.noise_bound) &&
                   kept_passes_gap(shared, kept, draw, kept.gap_order[i], sum, c)) {
          ++count;
        }
      }
      ++kept.histogram[count];
    }
    begin = bucket.end;
  }
  kept.last = place_range_of(kept.histogram);
  kept.last_gaps_s.assign(gaps_behind_s.begin(), gaps_behind_s.end());
  return kept.last;
}

void places_draws_prepare(PlacesDraws& kept, std::size_t gap_count,
                          std::span<const double> lane_losses_s, const StandingTimes& standing_s) {
  if (lane_losses_s.size() < 3 || !all_finite(lane_losses_s)) return;
  const auto* standing_list = std::get_if<std::span<const double>>(&standing_s);
  if (standing_list != nullptr ? standing_list->size() < 3 || !all_finite(*standing_list)
                               : !std::isfinite(std::get<double>(standing_s)))
    return;
  keep_draws_for(kept, gap_count, lane_losses_s, standing_s);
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
  cars_behind_in_class(snapshot, player, gap_of, out);
  return out;
}

StandingTimes rejoin_standing_times(std::span<const double> standing_s,
                                    std::optional<double> known_standing_s,
                                    std::vector<double>& positive) {
  positive.clear();
  for (double v : standing_s) {
    if (v > 0) positive.push_back(v);
  }
  if (known_standing_s && *known_standing_s > 0) return StandingTimes{*known_standing_s};
  return StandingTimes{std::span<const double>(positive)};
}

std::optional<RejoinEstimate> digest_undercut_range(std::span<const double> lane_losses_s,
                                                    std::span<const double> standing_s,
                                                    std::span<const CarBehind> behind,
                                                    const snapshot::GameSnapshot& snapshot,
                                                    const snapshot::CarSnapshot& player,
                                                    std::optional<double> known_standing_s,
                                                    PlacesDraws* kept) {
  std::vector<double> own_numbers;
  std::vector<double>& numbers = kept ? kept->median_s : own_numbers;
  const std::optional<double> lane = median_value(lane_losses_s, numbers);
  if (!lane) return std::nullopt;
  std::vector<double> own_positive;
  std::vector<double>& positive_standing = kept ? kept->positive_standing_s : own_positive;
  const StandingTimes drawn = rejoin_standing_times(standing_s, known_standing_s, positive_standing);
  const bool known_used = std::holds_alternative<double>(drawn);
  const std::optional<double> standing =
      known_used ? known_standing_s : median_value(positive_standing, numbers);
  if (!standing || snapshot.session.phase != snapshot::SessionPhase::green) return std::nullopt;

  RejoinEstimate estimate;
  estimate.stop_cost_s = *lane + *standing;

  std::vector<double> own_gaps;
  std::vector<double>& gaps = kept ? kept->gaps_s : own_gaps;
  gaps.clear();
  for (const CarBehind& car : behind) gaps.push_back(car.gap_s);
  std::uint32_t places_lost = 0;
  for (double gap : gaps) {
    if (gap < estimate.stop_cost_s) ++places_lost;
  }

  const std::uint32_t place = player.class_place;
  if (feature_on("sk.undercut_range")) {
    const std::optional<PlaceRange> range =
        kept ? digest_places_bootstrap(*kept, gaps, lane_losses_s, drawn)
             : digest_places_bootstrap(gaps, lane_losses_s, drawn);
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
