// Ranges for strategy figures drawn from a handful of measured stops: whether
// a gain is clearly above a gap, how many places a stop costs, and where the
// car would rejoin. Every bootstrap seeds its own generator with one constant,
// so the same inputs always give the same answer.
//
//   digest_range_bootstrap(gains, gap_s, true) == RangeSide::above  // "on"
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <utility>
#include <variant>
#include <vector>

#include "snapshot/car_snapshot.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::engine {

// The 64-bit xorshift* source of the bootstraps; exposed so tests can pin it.
struct BootstrapRandom {
  std::uint64_t state = 0x9e3779b97f4a7c15ULL;
};
// Steps the generator: a value in [0, 1) with 53 random bits.
double bootstrap_uniform(BootstrapRandom& random);
// floor(uniform × n) modulo n; n must be above 0.
std::size_t bootstrap_index(BootstrapRandom& random, std::size_t n);
// A standard normal number from two uniforms (Box-Muller, cosine branch only).
double bootstrap_normal(BootstrapRandom& random);

// The standing times measured, or one fixed standing time in their place.
using StandingTimes = std::variant<std::span<const double>, double>;

// Appends draws `from` to `to` of a smoothed bootstrap: a sample value picked
// at random plus h times a normal number, less t (and, with extra_noise, less
// 0.3 s times a further normal number). The generator runs on from `random`.
void digest_range_bootstrap_draws(BootstrapRandom& random, std::span<const double> sample,
                                  double h, double t, bool extra_noise, std::size_t from,
                                  std::size_t to, std::vector<double>& out);

// Appends draws `from` to `to`: how many of the comparison values the sum of
// a value picked from `a` and one picked from `b` (or b's fixed value) beats,
// each comparison value with 0.3 s of normal noise on it.
void digest_range_bootstrap_sum_draws(BootstrapRandom& random, std::span<const double> a,
                                      const StandingTimes& b,
                                      std::span<const double> comparisons, std::size_t from,
                                      std::size_t to, std::vector<double>& out);

enum class RangeSide : std::uint8_t {
  above = 0,    // clearly above the value
  below = 1,    // clearly below it
  unclear = 2,
};

// Rounded 10 %, 50 % and 90 % points of the drawn numbers of places.
struct PlaceRange {
  std::uint32_t p10 = 0;
  std::uint32_t p50 = 0;
  std::uint32_t p90 = 0;

  bool operator==(const PlaceRange&) const = default;
};

// Whether the measured values are clearly above `value` (with 0.3 s of noise
// on it when `value_noisy`). Absent with fewer than 3 finite values or a
// value that is not finite.
std::optional<RangeSide> digest_range_bootstrap(std::span<const double> values, double value,
                                                bool value_noisy);

// How many of the cars behind (their gaps, seconds) a stop would let by.
// Absent with fewer than 3 lane losses or fewer than 3 standing times given.
std::optional<PlaceRange> digest_places_bootstrap(std::span<const double> gaps_behind_s,
                                                  std::span<const double> lane_losses_s,
                                                  const StandingTimes& standing_s);

// The draws of digest_places_bootstrap kept from one call to the next. The
// generator always starts from the same seed, so its numbers are one stream
// whatever the inputs; which of them a draw takes hangs only on whether the
// standing times are a list and on how many gaps there are, and a draw's sum
// only on the lane losses and standing times. So these are worked out when
// one of those changes (a new stop measured, a car more or less behind), and
// a call with new gaps alone only compares each draw's sum with the gaps: a
// gap further from the sum than the draw's largest noise passes or fails
// without its noise drawn. The answers are those of digest_places_bootstrap,
// bit for bit.
struct PlacesDraws {
  // What the draws were worked out for.
  std::vector<double> lane_losses_s;
  std::vector<double> standing_s;  // the list, or the one fixed time
  bool standing_fixed = false;
  std::size_t gap_count = 0;
  bool made = false;
  // The generator's numbers past the shared stream's (bootstrap_shared_stream),
  // in order, and its state after the last of them.
  std::vector<double> uniforms;
  BootstrapRandom random;
  // The draws in buckets of their sums, bucket by bucket: each one's sum, a
  // bound on its noise, and where its numbers start in the stream. Every sum
  // of a bucket is at most every sum of the next.
  struct Draw {
    double sum = 0;
    double noise_bound = 0;
    std::size_t first = 0;
  };
  std::vector<Draw> draws;
  struct Bucket {
    double lowest = 0;
    double highest = 0;
    std::uint32_t end = 0;  // past its last draw
  };
  std::vector<Bucket> buckets;
  double largest_noise_bound = 0;
  // The draws worked out before for other inputs, the latest last, taken
  // back when those inputs come back.
  struct Layout {
    std::size_t gap_count = 0;
    bool standing_fixed = false;
    std::vector<double> lane_losses_s;
    std::vector<double> standing_s;
    std::vector<Draw> draws;
    std::vector<Bucket> buckets;
    double largest_noise_bound = 0;
  };
  std::vector<Layout> earlier;
  // The noise of the normal number drawn from the stream's numbers at each
  // place past the shared stream's (and the next), worked out the first time
  // a gap comes within a draw's reach (NaN until then): gaps move little from
  // one call to the next, so the same ones are read again, and they are the
  // stream's own, so they stay right when the draws are worked out again.
  std::vector<double> noise;
  // The last answer, for a call with the same gaps again.
  std::vector<double> last_gaps_s;
  std::optional<PlaceRange> last;
  // Working lists, also digest_undercut_range's.
  std::vector<double> gaps_s;
  std::vector<double> positive_standing_s;
  std::vector<double> median_s;
  std::vector<double> sorted_gaps_s;
  std::vector<std::uint32_t> gap_order;
  std::vector<int> histogram;
  // The largest radius of each block of the numbers past the shared stream's,
  // and the draws' sums in the generator's order with the bucket of each.
  std::vector<double> block_radius;
  std::vector<double> sums;
  std::vector<std::uint8_t> sum_buckets;
};

// The generator's first numbers from its seed, the same for every set of kept
// draws, made once for the process (the engine's warm-up asks for them before
// a race): enough for the draws against 40 cars behind. With the largest
// radius of each block of 16 numbers (that of the smallest), the noise of the
// normal number drawn from each place and the next (so that a race step works
// out no logarithm or cosine for them, nor fills a list of its own), and the
// generator's state after the last of them.
struct BootstrapStream {
  std::vector<double> numbers;
  std::vector<double> block_radius;
  std::vector<double> noise;
  BootstrapRandom after;
};
const BootstrapStream& bootstrap_shared_stream();

// digest_places_bootstrap with the draws kept in `kept` from the last call.
std::optional<PlaceRange> digest_places_bootstrap(PlacesDraws& kept,
                                                  std::span<const double> gaps_behind_s,
                                                  std::span<const double> lane_losses_s,
                                                  const StandingTimes& standing_s);

// Works out the draws digest_places_bootstrap(kept, ...) would keep for
// `gap_count` gaps with these lane losses and standing times, unless they
// are kept already: a step with time to spare makes them ready for the one
// that reads the range. Nothing for inputs that call would draw afresh.
void places_draws_prepare(PlacesDraws& kept, std::size_t gap_count,
                          std::span<const double> lane_losses_s, const StandingTimes& standing_s);

// The values above 0, in order.
std::vector<double> collect_positive_numbers(std::span<const double> values);

// A car of the player's class behind him, with its gap behind us (seconds):
// the car of the snapshot it was found in, which must outlive it.
struct CarBehind {
  double gap_s = 0;
  const snapshot::CarSnapshot* car = nullptr;
};

// The digest's time gap behind the player to a car (at least 0), or none when
// it cannot tell.
using GapBehindReader = std::function<std::optional<double>(const snapshot::CarSnapshot& car)>;

// Every other car of the player's class that is running, out of the pit lane
// and behind the player in class, whose gap `gap_of` can tell; in field order.
std::vector<CarBehind> cars_behind_in_class(const snapshot::GameSnapshot& snapshot,
                                            const snapshot::CarSnapshot& player,
                                            const GapBehindReader& gap_of);

// The same cars into `out` (emptied first, its storage kept), `gap_of` any
// callable of the GapBehindReader's form.
template <class GapOf>
void cars_behind_in_class(const snapshot::GameSnapshot& snapshot,
                          const snapshot::CarSnapshot& player, const GapOf& gap_of,
                          std::vector<CarBehind>& out) {
  out.clear();
  for (const snapshot::CarSnapshot& car : snapshot.cars) {
    if (car.is_player || car.car_id == player.car_id) continue;
    if (car.class_ != player.class_ || car.status != snapshot::CarStatus::running) continue;
    if (car.in_pits || car.class_place <= player.class_place) continue;
    if (const std::optional<double> gap = gap_of(car)) out.push_back(CarBehind{*gap, &car});
  }
}

struct RejoinEstimate {
  std::optional<std::pair<std::uint32_t, std::uint32_t>> range;  // lowest, highest class place
  double stop_cost_s = 0;
  std::uint32_t rejoin_place = 0;
  std::optional<CarBehind> ahead;   // just ahead after the stop
  std::optional<CarBehind> behind;  // just behind after the stop
  bool sure = true;                 // the range is a single place
};

// The standing times the rejoin draws take: the known standing time when
// above 0, else the measured ones above 0, written into `positive`, which the
// answer views.
StandingTimes rejoin_standing_times(std::span<const double> standing_s,
                                    std::optional<double> known_standing_s,
                                    std::vector<double>& positive);

// Where a stop now would put the car back on track. The lane losses and
// standing times are the class's stops as facts_pit_loss_by_class gives them,
// `behind` what cars_behind_in_class gives; a known standing time counts when
// above 0. Absent without a lane loss, without a standing time, outside the
// green phase, or when the range (with sk.undercut_range on) cannot be drawn.
// With `kept`, the range's draws are kept there from one call to the next.
std::optional<RejoinEstimate> digest_undercut_range(std::span<const double> lane_losses_s,
                                                    std::span<const double> standing_s,
                                                    std::span<const CarBehind> behind,
                                                    const snapshot::GameSnapshot& snapshot,
                                                    const snapshot::CarSnapshot& player,
                                                    std::optional<double> known_standing_s,
                                                    PlacesDraws* kept = nullptr);

}  // namespace wendivalo::engine
