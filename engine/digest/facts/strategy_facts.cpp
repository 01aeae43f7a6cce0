/*
 * Writes the pit strategy facts while the phase is green: where the frame's car would rejoin after
 * a stop, which close class rivals are in the pit lane, and whether to undercut, cover or stay
 * out. facts_strategy takes the class's measured stops, hands one list of pitting rivals to the
 * steps that need it, and ends with the rest facts. Several steps read back facts such as
 * pit_loss_s, gap_ahead, driver_ahead and window_lap, so those must already be in the same facts.
 * facts_rejoin_draws_prepare runs apart from that path and fills kept.rejoin, which a later rejoin
 * estimate is handed.
 */
#include "engine/digest/facts/strategy_facts.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/numbers.h"
#include "engine/digest/digest_gaps.h"
#include "engine/digest/facts/fact_values.h"
#include "engine/digest/facts/rest_facts.h"
#include "engine/features/feature_registry.h"
#include "engine/verdicts/bootstrap.h"
#include "engine/verdicts/pit_loss.h"
#include "engine/verdicts/stats.h"

namespace wendivalo::engine {
namespace {

using snapshot::CarSnapshot;

constexpr double kLevelS = 0.5;         // rejoining this close counts as level
constexpr double kCoverMarginS = 0.5;   // the cover must beat the rival by this much
constexpr double kOvercutGainS = 0.1;   // fresh tyres worth less than this: stay out
constexpr std::uint8_t kPitNeighbourPlaces = 2;
// Steps that build no facts between two counts of the cars behind for the
// rejoin draws made ready.
constexpr std::uint8_t kCountBehindEvery = 4;

// Tenths below ten seconds, whole seconds with the unit above.
std::string gap_text(double seconds) {
  if (seconds < 10) return base::format_fixed(seconds, 1);
  return base::format_fixed(seconds, 0) + " seconds";
}

// Facts hold the neighbours as driver names, so the car is looked up again by name. The first
// match in snapshot order wins; no name or no match gives null.
const CarSnapshot* car_of_driver(const snapshot::GameSnapshot& snapshot,
                                 std::optional<std::string_view> driver) {
  if (!driver) return nullptr;
  for (const CarSnapshot& car : snapshot.cars) {
    if (car.driver == *driver) return &car;
  }
  return nullptr;
}

// Matches on car_id and answers false for null, so the result of a car_of_driver lookup that found
// nothing can be passed straight in.
bool is_among(const std::vector<const CarSnapshot*>& cars, const CarSnapshot* car) {
  return car != nullptr && std::any_of(cars.begin(), cars.end(), [&](const CarSnapshot* c) {
           return c->car_id == car->car_id;
         });
}

// A car without a recorded gap, or with one that is not finite, gives nothing, which keeps NaN and
// infinity out of the sums and texts made from it.
std::optional<double> entry_gap(const DigestState& digest, const CarSnapshot& car) {
  const auto it = digest.pit_entry_gaps.find(car.car_id);
  if (it == digest.pit_entry_gaps.end() || !std::isfinite(it->second)) return std::nullopt;
  return it->second;
}

// The places are written as soon as there is an estimate, the neighbours only when it is sure.
// With a stop cost of 25 s, a car 18 s behind now comes out 25 - 18 = 7 s ahead, written "7.0";
// one 40 s behind now stays 40 - 25 = 15 s behind, written "15 seconds".
void rejoin_facts(const FactsFrame& frame, const PitLossSamples& samples, const FactsOut& facts) {
  const DigestState& digest = frame.digest;
  const double lap_m = frame.snapshot.session.track_length_m;
  FactsKept own;
  FactsKept& kept = frame.kept ? *frame.kept : own;
  cars_behind_in_class(
      frame.snapshot, frame.car,
      [&](const CarSnapshot& car) {
        const Gap gap = digest_gap_between(digest, frame.car, car, lap_m);
        return gap.kind == kGapNone ? std::nullopt : std::optional<double>(gap.value);
      },
      kept.behind);
  // Without frame.kept the estimate gets null for its store, since draws put in the local one
  // would be lost when this call ends.
  const std::optional<RejoinEstimate> estimate = digest_undercut_range(
      samples.losses, samples.stationary, kept.behind, frame.snapshot, frame.car,
      digest.car_condition.pit_total, frame.kept ? &kept.rejoin : nullptr);
  if (!estimate) return;
  fact_whole(facts, "rejoin_class_place", estimate->rejoin_place);
  if (estimate->range) {
    fact_whole(facts, "rejoin_place_best", estimate->range->first);
    fact_whole(facts, "rejoin_place_worst", estimate->range->second);
    if (estimate->sure) fact_yes(facts, "rejoin_sure");
  }
  if (!estimate->sure) return;
  const double loss = estimate->stop_cost_s;
  if (estimate->ahead) {
    fact_set(facts, "rejoin_ahead", estimate->ahead->car->driver);
    fact_set(facts, "rejoin_gap_ahead", gap_text(loss - estimate->ahead->gap_s));
  }
  if (estimate->behind) {
    fact_set(facts, "rejoin_behind", estimate->behind->car->driver);
    fact_set(facts, "rejoin_gap_behind", gap_text(estimate->behind->gap_s - loss));
  }
}

// Class rivals within two places that are in the pit lane now, in field order.
void rivals_pitting(const FactsFrame& frame, std::vector<const CarSnapshot*>& out) {
  const CarSnapshot& me = frame.car;
  // The entries point into one snapshot's cars while the vector may be kept between calls, so the
  // old ones must go before anything is added.
  out.clear();
  for (const CarSnapshot& car : frame.snapshot.cars) {
    if (car.is_player || car.class_ != me.class_ || !car.in_pits || car.in_garage) continue;
    if (car.laps < 1) continue;
    // From class place 5 this keeps places 3 to 7.
    const int apart = std::abs(static_cast<int>(car.class_place) - static_cast<int>(me.class_place));
    if (apart <= kPitNeighbourPlaces) out.push_back(&car);
  }
}

// The names are written for any number of rivals, the gap and rejoin facts only for a single one,
// as their keys hold one value. A rival with an entry gap of 30 s and a stop worth 23 s gives 30 -
// 23 = 7: "ahead" by "7.0". Within half a second it is "level" and no rejoin gap is written.
void pitting_facts(const FactsFrame& frame, const std::vector<const CarSnapshot*>& pitting,
                   const PitLossSamples& samples, std::optional<double> lane,
                   std::vector<double>& scratch, const FactsOut& facts) {
  if (pitting.empty()) return;
  std::string names;
  for (const CarSnapshot* car : pitting) {
    if (!names.empty()) names += " and ";
    names += car->driver;
  }
  fact_set(facts, "pitting", std::move(names));
  if (pitting.size() != 1 || !lane) return;
  const std::optional<double> gap = entry_gap(frame.digest, *pitting.front());
  if (!gap) return;
  fact_set(facts, "pitting_gap", gap_text(std::fabs(*gap)));
  const double d = *gap - (median_of_values(samples, scratch).value_or(0) + *lane);
  if (std::fabs(d) < kLevelS) {
    fact_set(facts, "pitting_rejoin", "level");
    return;
  }
  fact_set(facts, "pitting_rejoin", d > 0 ? "ahead" : "behind");
  fact_set(facts, "pitting_rejoin_gap", gap_text(std::fabs(d)));
}

// Opens one lap early: window lap 15 counts as open once 14 laps are done. If either fact is
// absent the window is taken as closed.
bool window_open(const Facts& facts) {
  const std::optional<double> window = facts_number(facts, "window_lap");
  const std::optional<double> done = facts_number(facts, "laps_done");
  return window && done && *window <= *done + 1;
}

// Nothing is written when the car ahead is already in the pits or has made more stops than ours.
// With ranges on, a gain clearly above the gap gives "on" and an unclear one "close"; a gain below
// it leaves the fact out.
void undercut_fact(const FactsFrame& frame, const CarSnapshot* ahead,
                   const std::vector<double>& gains, double median, bool ranged,
                   const FactsOut& facts) {
  const std::optional<double> gap = facts_number(facts, "gap_ahead");
  if (!ahead || !gap || ahead->in_pits || frame.car.pit_stops < ahead->pit_stops) return;
  if (!ranged) {
    if (median > *gap) fact_set(facts, "undercut_ahead", "on");
    return;
  }
  const std::optional<RangeSide> side = digest_range_bootstrap(gains, *gap, true);
  if (side == RangeSide::above) fact_set(facts, "undercut_ahead", "on");
  if (side == RangeSide::unclear) fact_set(facts, "undercut_ahead", "close");
}

void cover_fact(const FactsFrame& frame, const CarSnapshot* behind,
                const std::vector<const CarSnapshot*>& pitting, const std::vector<double>& gains,
                double median, bool ranged, const FactsOut& facts) {
  if (!is_among(pitting, behind)) return;
  const std::optional<double> gap = entry_gap(frame.digest, *behind);
  if (!gap) return;
  // A rival 3.0 s back leaves a margin of 2.5 s that the tyre gain has to exceed before the answer
  // is "box".
  const double margin = std::fabs(*gap) - kCoverMarginS;
  if (ranged) {
    const std::optional<RangeSide> side = digest_range_bootstrap(gains, margin, true);
    if (side == RangeSide::above) {
      fact_set(facts, "cover", "box");
      return;
    }
    if (side == RangeSide::unclear) {
      fact_set(facts, "cover", "close");
      return;
    }
  } else if (median > 0 && median > margin) {
    fact_set(facts, "cover", "box");
    return;
  }
  // Whole laps the margin lasts at the median gain: 2.5 s at 1.0 s a lap gives 2. The check on the
  // median also keeps the division from a zero or negative gain.
  if (median > 0) fact_fixed(facts, "cover_laps", std::floor(margin / median), 0);
  fact_set(facts, "cover", "safe");
}

// Applies only while the car ahead is in the pit lane. With ranges on, an unclear result writes no
// fact, whereas the plain median always picks "stay" or "follow".
void overcut_fact(const CarSnapshot* ahead, const std::vector<const CarSnapshot*>& pitting,
                  const std::vector<double>& gains, double median, bool ranged,
                  const FactsOut& facts) {
  if (!is_among(pitting, ahead)) return;
  if (!ranged) {
    fact_set(facts, "overcut", median <= kOvercutGainS ? "stay" : "follow");
    return;
  }
  const std::optional<RangeSide> side = digest_range_bootstrap(gains, kOvercutGainS, false);
  if (side == RangeSide::above) fact_set(facts, "overcut", "follow");
  if (side == RangeSide::below) fact_set(facts, "overcut", "stay");
}

}  // namespace

void facts_rejoin_draws_prepare(FactsKept& kept, const DigestState& digest,
                                const snapshot::GameSnapshot& snapshot) {
  if (snapshot.session.session_kind != snapshot::SessionKind::race ||
      snapshot.session.phase != snapshot::SessionPhase::green)
    return;
  const CarSnapshot* me = snapshot::player_car(snapshot);
  if (!me) return;
  const PitLossSamples& samples = facts_pit_loss_by_class(digest.running_cars, me->class_);
  if (samples.losses.size() < 3) return;
  // Most steps see the stops they saw last; the cars behind are counted
  // again only every few steps.
  const std::optional<double>& known = digest.car_condition.pit_total;
  // The counts and newest values stand in for the full lists, so a new stop shows without
  // comparing every sample. losses.back() relies on the size check above; stationary may be empty
  // and then counts as 0.
  const FactsKept::StopsSeen seen{samples.losses.size(), samples.losses.back(),
                                  samples.stationary.size(),
                                  samples.stationary.empty() ? 0.0 : samples.stationary.back(),
                                  known};
  // With unchanged stops three calls in a row return here and the fourth counts again. Changed
  // stops go on at once, because the counter is not even raised for them.
  if (kept.stops_seen == seen && ++kept.steps_since_counted < kCountBehindEvery) return;
  kept.steps_since_counted = 0;
  kept.stops_seen = seen;
  if (!feature_on("sk.undercut_range")) return;
  const StandingTimes standing =
      rejoin_standing_times(samples.stationary, known, kept.rejoin.positive_standing_s);
  // The cars behind as cars_behind_in_class finds them, those whose gap is
  // unknown too: the gaps are not worked out here.
  std::size_t behind = 0;
  for (const CarSnapshot& car : snapshot.cars) {
    if (car.is_player || car.car_id == me->car_id) continue;
    if (car.class_ != me->class_ || car.status != snapshot::CarStatus::running) continue;
    if (car.in_pits || car.class_place <= me->class_place) continue;
    ++behind;
  }
  places_draws_prepare(kept.rejoin, behind, samples.losses, standing);
}

void facts_strategy(const FactsFrame& frame, const FactsOut& facts) {
  const DigestState& digest = frame.digest;
  const snapshot::GameSnapshot& snapshot = frame.snapshot;
  // Outside green none of the strategy facts are built, but the rest facts still are.
  if (snapshot.session.phase != snapshot::SessionPhase::green) {
    digest_rest_facts(digest, snapshot, facts, true);
    return;
  }

  const PitLossSamples& samples = facts_pit_loss_by_class(digest.running_cars, frame.car.class_);
  if (fact_present(facts, "pit_loss_s")) rejoin_facts(frame, samples, facts);

  FactsKept own;
  FactsKept& kept = frame.kept ? *frame.kept : own;
  const std::optional<double> lane = median_value(samples.losses, kept.numbers);
  std::vector<const CarSnapshot*>& pitting = kept.pitting;
  rivals_pitting(frame, pitting);
  pitting_facts(frame, pitting, samples, lane, kept.numbers, facts);

  const std::vector<double>& gains = samples.gains;
  const std::optional<double> median = median_value(gains, kept.numbers);
  const bool ranged = feature_on("sk.undercut_range");
  // A range needs three gains, the plain median two.
  const bool enough = gains.size() >= (ranged ? 3u : 2u);
  if (median && enough && window_open(facts)) {
    fact_fixed(facts, "tyre_gain_s", *median, 1);
    const CarSnapshot* ahead = car_of_driver(snapshot, fact_text(facts, "driver_ahead"));
    const CarSnapshot* behind = car_of_driver(snapshot, fact_text(facts, "driver_behind"));
    undercut_fact(frame, ahead, gains, *median, ranged, facts);
    cover_fact(frame, behind, pitting, gains, *median, ranged, facts);
    overcut_fact(ahead, pitting, gains, *median, ranged, facts);
  }

  digest_rest_facts(digest, snapshot, facts, true);
}

}  // namespace wendivalo::engine
