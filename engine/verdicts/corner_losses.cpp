/*
 * Compares each corner's latest pass and segment time with its best and turns the result into
 * losses, a worst corner and rows. The pass comparison scores input differences in common units,
 * and the noise test decides whether a time loss is worth reporting, with those differences as a
 * fallback. Callers first sum the latest segment times, then use that sum to reject times left
 * over from an older lap. Loss rows feed the detail rows through their corner index. The only
 * state kept between calls is a per-thread cache of noise bands.
 */
#include "engine/verdicts/corner_losses.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <span>
#include <utility>
#include <vector>

#include "engine/features/feature_registry.h"
#include "engine/verdicts/stats.h"

namespace wendivalo::engine {
namespace {

// A latest time must have ended this much longer ago than the lap's segments
// take together before it is taken for an older lap's.
constexpr double kLapSlackS = 1.0;
// The noise band: twice the MAD scaled to a normal spread.
constexpr double kNoiseMads = 2 * 1.4826;
// Callers check this minimum before asking for a median, so the median always has times to work
// on.
constexpr std::size_t kNoiseTimesMin = 6;
// A corner keeps losing when this share of its recent times is this far over
// its best, and their median at least kWorstExcessS over it.
constexpr double kWorstOverS = 0.15;
constexpr double kWorstShare = 0.6;
constexpr double kWorstExcessS = 0.2;
constexpr std::size_t kWorstTimesMin = 6;

// Detail thresholds.
constexpr double kBrakeOffM = 10;
constexpr double kMinOffKmh = 3;
constexpr double kThrottleOffM = 15;
constexpr double kExitOffKmh = 4;
constexpr double kAidLongerS = 0.5;

// Every per-corner list of the book reaches the index.
bool corner_in_book(const CornerBook& book, std::size_t i) {
  return i < book.corners.size() && i < book.last_pass.size() && i < book.best_pass.size() &&
         i < book.recent_passes.size() && i < book.last_time.size() &&
         i < book.best_time.size() && i < book.times.size() && book.corners[i] != nullptr;
}

std::size_t corners_in_book(const CornerBook& book) {
  // The shortest list bounds the loops, so an index below this count is valid in every per-corner
  // list.
  return std::min({book.corners.size(), book.last_pass.size(), book.best_pass.size(),
                   book.recent_passes.size(), book.last_time.size(), book.best_time.size(),
                   book.times.size()});
}

// Does no bounds check of its own: the index must already be known to fit both pass lists.
std::optional<PassDiff> compare_latest_with_best(const CornerBook& book, std::size_t i) {
  if (!book.last_pass[i] || !book.best_pass[i]) return std::nullopt;
  return track_pass_compare(*book.last_pass[i], *book.best_pass[i]);
}

// Whether the segment ended within `span_s` + 1 s before the book's latest tick.
bool ended_within(const CornerBook& book, const SegmentTime& time, double span_s) {
  // With a span of 90 s, a segment that ended 90.5 s before the latest tick still counts, and one
  // that ended 92 s before does not.
  return book.last_tick_s - time.ended_at_s <= span_s + kLapSlackS;
}

}  // namespace

std::optional<PassDiff> track_pass_compare(const BookPass& pass, const BookPass& reference) {
  struct Candidate {
    double score;
    DiffKind kind;
    double value;
  };
  std::array<Candidate, 5> candidates{};
  std::size_t n = 0;

  // Each difference is signed so that a positive value means the pass was worse than the
  // reference.
  const double m = reference.min_kmh - pass.min_kmh;
  if (pass.brake_m && reference.brake_m) {
    // A larger brake_m counts as braking earlier: 125 against 100 gives 25 m and a score of 2.5.
    // At 85 against 100 the late candidate scores 1.5 with the value 15, but only if the middle
    // was 3 km/h or more slower.
    const double d = *pass.brake_m - *reference.brake_m;
    candidates[n++] = {d / 10, DiffKind::brake_early, d};
    // Braking late counts only when it cost speed in the middle.
    if (m >= 3) candidates[n++] = {-d / 10, DiffKind::brake_late, -d};
  }
  candidates[n++] = {m / 3, DiffKind::slow_middle, m};
  if (pass.throttle_m && reference.throttle_m) {
    const double t = *pass.throttle_m - *reference.throttle_m;
    candidates[n++] = {t / 15, DiffKind::throttle_late, t};
  }
  const double x = reference.exit_kmh - pass.exit_kmh;
  // A quarter per km/h makes 4 km/h one unit, in scale with the other scores.
  candidates[n++] = {x * 0.25, DiffKind::slow_exit, x};

  const Candidate* chosen = nullptr;
  for (std::size_t i = 0; i < n; ++i) {
    const Candidate& c = candidates[i];
    // On a tie the candidate added later wins, so the order in which they are added matters: 6
    // km/h lost in the middle and 8 km/h at the exit both score 2, and slow_exit is chosen.
    if (c.score >= 1 && (chosen == nullptr || c.score >= chosen->score)) chosen = &c;
  }
  if (chosen == nullptr) return std::nullopt;
  return PassDiff{chosen->kind, chosen->value};
}

namespace {

// A corner's usual time and spread: the median of its times and the median
// of their distances from it.
struct NoiseBand {
  double median = 0;
  double mad = 0;
};

NoiseBand noise_band(const std::vector<double>& times) {
  // Needs at least one time, since the median is dereferenced unchecked.
  const double median = *median_value(times);
  // The book keeps kCornerTimesKept times a corner: room on the stack.
  std::array<double, kCornerTimesKept> on_stack{};
  std::vector<double> on_heap;
  if (times.size() > on_stack.size()) on_heap.resize(times.size());
  // The heap vector is only sized when the times outgrow the array, so its being empty tells which
  // storage to use. The span covers just the filled part, or unused zeros would pull the median
  // down.
  const std::span<double> deviations = on_heap.empty()
                                           ? std::span<double>(on_stack.data(), times.size())
                                           : std::span<double>(on_heap);
  for (std::size_t k = 0; k < times.size(); ++k) deviations[k] = std::fabs(times[k] - median);
  return NoiseBand{median, *median_value(deviations)};
}

bool same_bits(const std::vector<double>& a, const std::vector<double>& b) {
  // Comparing bits rather than values means a stored NaN still matches itself; a mismatch such as
  // 0.0 against -0.0 merely costs a recalculation. The empty test keeps memcmp away from possibly
  // null pointers.
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

// The band hangs on the times alone, which change once a lap while every call
// asks for every corner: kept per thread by corner index, with the times it
// was worked out from.
NoiseBand kept_noise_band(std::size_t corner, const std::vector<double>& times) {
  struct Kept {
    std::vector<double> times;
    NoiseBand band;
  };
  constexpr std::size_t kCornersKept = 64;
  thread_local std::vector<Kept> kept;
  // Corners from index 64 up are worked out afresh on each call, which bounds the cache.
  if (corner >= kCornersKept) return noise_band(times);
  if (kept.size() <= corner) kept.resize(corner + 1);
  // Taken after the resize, which may move the rows. The row is keyed by index and not by book, so
  // calls with different books share it; comparing the times is what keeps one book from getting
  // another's band.
  Kept& k = kept[corner];
  // Never-filled rows hold no times, and a corner is only asked with six or more.
  if (k.times.empty() || !same_bits(k.times, times)) {
    k.times.assign(times.begin(), times.end());
    k.band = noise_band(times);
  }
  return k.band;
}

}  // namespace

bool track_corner_beyond_noise(const CornerBook& book, std::size_t corner, bool inputs_differ) {
  // With the feature off, even an index outside the book yields true, before any lookup.
  if (!feature_on("sk.corner_noise")) return true;
  if (corner_in_book(book, corner)) {
    const std::optional<SegmentTime>& last = book.last_time[corner];
    const std::vector<double>& times = book.times[corner];
    if (last && times.size() >= kNoiseTimesMin) {
      const NoiseBand band = kept_noise_band(corner, times);
      // The factor is 2.9652: with a median of 10.0 s and a MAD of 0.1 s, a latest time of 10.30 s
      // passes and 10.29 s does not. A MAD of 0 lets through any time at or above the median.
      if (last->time_s - band.median >= kNoiseMads * band.mad) return true;
    }
  }
  // Also reached when there are too few times for a band, so a new corner can still count on its
  // inputs alone.
  return inputs_differ && feature_on("sk.corner_inputs");
}

double track_latest_segments_sum(const CornerBook& book) {
  double sum = 0;
  for (const std::optional<SegmentTime>& time : book.last_time) {
    // Infinity marks an incomplete set of times; the lap-wide search gives up on it, while the
    // loss rows skip their age test.
    if (!time) return std::numeric_limits<double>::infinity();
    sum += time->time_s;
  }
  return sum;
}

std::optional<CornerLoss> track_corner_losses(const CornerBook& book) {
  const double sum = track_latest_segments_sum(book);
  // Must come before the loop below: a finite sum proves that every latest time is present, so
  // each can be dereferenced there.
  if (!std::isfinite(sum)) return std::nullopt;
  // The latest passes must all belong to the latest lap.
  for (const std::optional<SegmentTime>& time : book.last_time) {
    if (!ended_within(book, *time, sum)) return std::nullopt;
  }

  std::optional<std::size_t> winner;
  double winner_loss = 0;
  const std::size_t count = corners_in_book(book);
  for (std::size_t i = 0; i < count; ++i) {
    const bool inputs_differ = compare_latest_with_best(book, i).has_value();
    if (!track_corner_beyond_noise(book, i, inputs_differ)) continue;
    if (!book.last_time[i] || !book.best_time[i]) continue;
    const double loss = book.last_time[i]->time_s - *book.best_time[i];
    // The first corner to pass the checks leads whatever its loss, even a negative one; later ones
    // must match or beat it.
    if (!winner || loss >= winner_loss) {
      winner = i;
      winner_loss = loss;
    }
  }
  if (!winner) return std::nullopt;

  CornerLoss out{book.corners[*winner]->name, winner_loss};
  // A corner can win on time alone, its inputs showing no difference of a full unit; kind and
  // value then keep their defaults.
  if (const std::optional<PassDiff> diff = compare_latest_with_best(book, *winner)) {
    out.kind = diff->kind;
    out.value = diff->value;
  }
  return out;
}

std::optional<CornerLoss> track_corner_loss_at(const CornerBook& book, std::size_t corner) {
  if (!corner_in_book(book, corner)) return std::nullopt;
  const std::optional<PassDiff> diff = compare_latest_with_best(book, corner);
  if (!diff) return std::nullopt;
  const std::optional<SegmentTime>& last = book.last_time[corner];
  const std::optional<double>& best = book.best_time[corner];
  if (!last || !best) return std::nullopt;
  // The difference is already established here, hence the fixed true: with sk.corner_inputs on, it
  // is enough even when the time lies within the noise.
  if (!track_corner_beyond_noise(book, corner, true)) return std::nullopt;
  return CornerLoss{book.corners[corner]->name, last->time_s - *best, diff->kind, diff->value};
}

std::optional<WorstCorner> track_worst_corner(const CornerBook& book) {
  std::optional<std::size_t> winner;
  double winner_excess = 0;
  const std::size_t count = corners_in_book(book);
  for (std::size_t i = 0; i < count; ++i) {
    const std::optional<double>& best = book.best_time[i];
    const std::vector<double>& times = book.times[i];
    // The minimum also rules out dividing by zero in the share and taking the median of nothing.
    if (!best || times.size() < kWorstTimesMin) continue;
    const auto over = std::count_if(times.begin(), times.end(),
                                    [&](double t) { return t - *best >= kWorstOverS; });
    const double excess = *median_value(times) - *best;
    // Both tests must hold. With a best of 10.0 and times 10.0, 10.1, 10.3, 10.3, 10.4 and 10.5,
    // four of six are over (0.67) and the median excess is 0.3 s, so the corner qualifies.
    const bool keeps_losing = static_cast<double>(over) / static_cast<double>(times.size()) >=
                                  kWorstShare &&
                              excess >= kWorstExcessS;
    if (keeps_losing && (!winner || excess >= winner_excess)) {
      winner = i;
      winner_excess = excess;
    }
  }
  if (!winner) return std::nullopt;

  WorstCorner out{book.corners[*winner]->name, winner_excess, std::nullopt, 0};
  const std::optional<BookPass>& best_pass = book.best_pass[*winner];
  // Without a best pass there is nothing to compare the recent ones with, so the corner is
  // reported without a kind.
  if (!best_pass) return out;

  // Per kind: how often, the value and place of its last occurrence.
  struct Tally {
    std::size_t count = 0;
    double value = 0;
    std::size_t last_at = 0;
  };
  std::array<Tally, diff_kind_count> tallies{};
  std::size_t at = 0;
  for (const BookPass& pass : book.recent_passes[*winner]) {
    // Counts passes without a difference too, so last_at is the pass's place in the list, starting
    // from 1.
    ++at;
    const std::optional<PassDiff> diff = track_pass_compare(pass, *best_pass);
    if (!diff) continue;
    // The kind's numeric value is the index, so the kinds must run from 0 to below
    // diff_kind_count.
    Tally& tally = tallies[static_cast<std::size_t>(diff->kind)];
    ++tally.count;
    tally.value = diff->value;
    tally.last_at = at;
  }
  const Tally* most = nullptr;
  for (std::size_t k = 0; k < diff_kind_count; ++k) {
    const Tally& tally = tallies[k];
    if (tally.count == 0) continue;
    // Equal counts go to the kind seen last: brake_early in passes 1 and 3 against slow_exit in 2
    // and 4 gives slow_exit, with the value from pass 4 rather than an average.
    if (most == nullptr || tally.count > most->count ||
        (tally.count == most->count && tally.last_at > most->last_at)) {
      most = &tally;
      out.kind = static_cast<DiffKind>(k);
      out.value = tally.value;
    }
  }
  return out;
}

std::vector<CornerLossRow> collect_corner_rows_indexed(const CornerBook& book, std::size_t begin,
                                                       std::size_t end, double lap_s,
                                                       bool noise_check) {
  std::vector<CornerLossRow> rows;
  collect_corner_rows_indexed(book, begin, end, lap_s, noise_check, rows);
  return rows;
}

void collect_corner_rows_indexed(const CornerBook& book, std::size_t begin, std::size_t end,
                                 double lap_s, bool noise_check, std::vector<CornerLossRow>& rows) {
  rows.clear();
  // Clamping lets callers pass an end past the book; a begin at or beyond the clamped end gives no
  // rows.
  end = std::min(end, corners_in_book(book));
  for (std::size_t i = begin; i < end; ++i) {
    const std::optional<SegmentTime>& last = book.last_time[i];
    if (!last) continue;
    // An infinite lap time turns the age test off, so times from older laps may then appear.
    if (std::isfinite(lap_s) && !ended_within(book, *last, lap_s)) continue;
    const std::optional<PassDiff> diff = compare_latest_with_best(book, i);
    if (noise_check && !track_corner_beyond_noise(book, i, diff.has_value())) continue;
    const std::optional<double>& best = book.best_time[i];
    if (!best) continue;
    // The loss is not filtered by sign, so a row can carry zero or a negative loss.
    CornerLossRow row{book.corners[i]->name, i, last->time_s - *best, std::nullopt, 0};
    if (diff) {
      row.kind = diff->kind;
      row.value = diff->value;
    }
    rows.push_back(row);
  }
}

std::vector<CornerDetailRow> collect_corner_rows(const CornerBook& book,
                                                 const std::vector<CornerLossRow>& rows) {
  std::vector<CornerDetailRow> out;
  collect_corner_rows(book, rows, out);
  return out;
}

void collect_corner_rows(const CornerBook& book, const std::vector<CornerLossRow>& rows,
                         std::vector<CornerDetailRow>& out) {
  out.clear();
  for (const CornerLossRow& row : rows) {
    // The index comes from the caller's rows, so it is checked against this book before any list
    // is read.
    if (!corner_in_book(book, row.corner)) continue;
    const std::optional<BookPass>& latest = book.last_pass[row.corner];
    const std::optional<BookPass>& best = book.best_pass[row.corner];
    if (!latest || !best) continue;
    const BookPass& l = *latest;
    const BookPass& b = *best;

    CornerDetailRow d;
    d.name = row.name;
    d.corner = row.corner;

    if (l.brake_m && b.brake_m) {
      d.brake_diff_m = *l.brake_m - *b.brake_m;
      d.brake_off = std::fabs(*d.brake_diff_m) >= kBrakeOffM;
    } else {
      // A lone point is passed on for display but never flagged, as brake_off stays false; if the
      // latest pass has no point either, the field stays empty.
      d.brake_diff_m = l.brake_m;
    }

    if (b.brake_m) {
      // Exactly three passes with a brake point make the mean.
      std::array<double, 3> diffs{};
      std::size_t count = 0;
      for (const BookPass& pass : book.recent_passes[row.corner]) {
        if (!pass.brake_m) continue;
        // Further passes are counted but not stored, so a fourth one with a brake point leaves the
        // mean unset instead of overrunning the array. Differences of 12, 9 and 15 m give a mean
        // of 12 m and set the flag.
        if (count < diffs.size()) diffs[count] = *pass.brake_m - *b.brake_m;
        ++count;
      }
      if (count == 3) {
        d.brake3_mean_m = (diffs[0] + diffs[1] + diffs[2]) / 3;
        d.brake3_off = std::fabs(*d.brake3_mean_m) >= kBrakeOffM;
      }
    }

    // Speeds are subtracted the other way round, so positive means slower than the best: 95
    // against 100 km/h gives 5. The flag looks at the size alone and is also set when the latest
    // pass was faster by as much.
    d.min_diff_kmh = b.min_kmh - l.min_kmh;
    d.min_off = std::fabs(d.min_diff_kmh) >= kMinOffKmh;

    if (l.throttle_m && b.throttle_m) {
      d.throttle_diff_m = *l.throttle_m - *b.throttle_m;
      d.throttle_off = std::fabs(*d.throttle_diff_m) >= kThrottleOffM;
    } else {
      d.throttle_diff_m = l.throttle_m;
    }

    d.exit_diff_kmh = b.exit_kmh - l.exit_kmh;
    d.exit_off = std::fabs(d.exit_diff_kmh) >= kExitOffKmh;
    // Unlike the flags above, the two aid flags are one-sided: working less than in the best pass
    // never sets them.
    d.abs_longer = l.abs_s - b.abs_s >= kAidLongerS;
    d.tc_longer = l.tc_s - b.tc_s >= kAidLongerS;
    out.push_back(d);
  }
}

}  // namespace wendivalo::engine
