/*
 * Turns the player's lap and sector times, and those of cars in the same class, into keyed facts.
 * facts_sectors finds one class-best record and lets two writers compare it with the player's
 * times; in a race it also compares last laps with the car ahead and the class leader. facts_laps
 * writes traffic, plain lap times, deltas to neighbours and time lost in the current lap. The
 * writers keep no state: they read the frame and leave their keys out when a time is missing or a
 * difference falls outside its limits.
 */
#include "engine/digest/facts/lap_facts.h"

#include <array>
#include <cmath>
#include <string>

#include "engine/digest/facts/fact_values.h"
#include "engine/features/feature_registry.h"
#include "engine/records/field_readings.h"
#include "engine/words/words_conventions.h"

namespace wendivalo::engine {
namespace {

using Sectors = std::array<double, 3>;

struct SectorLoss {
  double loss = 0;
  int sector = 0;  // 1 to 3
};

// The largest of own - other by sector; the later sector wins a tie and a
// NaN loss (a missing time) never wins.
std::optional<SectorLoss> largest_sector_loss(const Sectors& own, const Sectors& other) {
  // Starts unset rather than at zero, so a driver faster in all three sectors still yields a
  // result, a negative loss. The callers therefore apply their own lower limit.
  std::optional<SectorLoss> best;
  for (int i = 0; i < 3; ++i) {
    const double loss = own[i] - other[i];
    if (std::isnan(loss)) continue;
    // Losses of 0.20, 0.31 and 0.31 s give 0.31 in sector 3.
    if (!best || loss >= best->loss) best = SectorLoss{loss, i + 1};
  }
  return best;
}

void write_sector_loss(const FactsOut& facts, const ClassBestSectors& record) {
  if (!record.last_sectors_s || !record.best_sectors_s) return;
  const auto won = largest_sector_loss(*record.last_sectors_s, *record.best_sectors_s);
  // The limits are tested on the winning sector alone: losses of 0.3, 0.1 and 4.0 s write nothing,
  // because 4.0 wins first and is then rejected.
  if (!won || won->loss < 0.05 || won->loss > 2.0) return;
  fact_fixed(facts, "sector_loss", won->loss, 1);
  fact_whole(facts, "sector_no", won->sector);
}

void write_sector_gap(const FactsOut& facts, const ClassBestSectors& record) {
  // The driver is none when the fastest car is the player's own.
  if (!record.best_sectors_s || !record.class_best_sectors_s || !record.class_best_driver) return;
  const auto won = largest_sector_loss(*record.best_sectors_s, *record.class_best_sectors_s);
  // Best laps are compared here, so there is no upper limit as for a last lap.
  if (!won || !(won->loss >= 0.05)) return;
  fact_fixed(facts, "sector_gap", won->loss, 1);
  fact_whole(facts, "sector_gap_no", won->sector);
  fact_set(facts, "sector_gap_driver", *record.class_best_driver);
}

// Against the car directly ahead in class and the class leader, last laps.
void write_sector_ahead(const FactsFrame& frame, const FactsOut& facts) {
  const snapshot::CarSnapshot& me = frame.car;
  if (!me.last_lap_sectors) return;
  const int my_place = me.class_place;
  // Place 0 is unknown: such a car is neither ahead nor the leader.
  if (my_place < 2) return;
  std::optional<SectorLoss> best;
  // Set together with best, so it is not null once best holds a value. It points into the
  // snapshot's car list.
  const snapshot::CarSnapshot* best_car = nullptr;
  for (const snapshot::CarSnapshot& other : frame.snapshot.cars) {
    if (other.is_player || other.class_ != me.class_ || !other.last_lap_sectors) continue;
    // From second place the car ahead is also the leader, so both conditions pick the same car.
    if (other.class_place != my_place - 1 && other.class_place != 1) continue;
    for (int i = 0; i < 3; ++i) {
      const double loss = (*me.last_lap_sectors)[i] - (*other.last_lap_sectors)[i];
      // Limits apply to each sector before the choice, so a 4.0 s loss is skipped and a 0.3 s loss
      // in another sector can still win. A NaN fails the test too.
      if (!(loss >= 0.1 && loss <= 2.0)) continue;
      if (!best || loss >= best->loss) {
        best = SectorLoss{loss, i + 1};
        best_car = &other;
      }
    }
  }
  if (!best) return;
  fact_fixed(facts, "sector_ahead", best->loss, 1);
  fact_whole(facts, "sector_ahead_no", best->sector);
  fact_set(facts, "sector_ahead_driver", words_surname(best_car->driver));
}

void write_traffic(const FactsFrame& frame, const FactsOut& facts) {
  const TrafficLap& traffic = frame.digest.traffic_lap;
  // The traffic lap stays a fact for 60 s after its time stamp.
  if (!traffic.flag || !(frame.digest.last_tick_at - traffic.at < 60)) return;
  fact_fixed(facts, "traffic_loss_s", traffic.lost_s, 1);
  fact_whole(facts, "traffic_cars", traffic.cars);
}

// Neighbours' best laps and the last lap against the best, held back while
// the session's first lap is still the best (nothing to compare yet).
void write_best_deltas(const FactsFrame& frame, const FactsOut& facts) {
  const snapshot::CarSnapshot& me = frame.car;
  if (!me.best_lap_s) return;
  const double best = *me.best_lap_s;
  const std::optional<double>& first = frame.digest.first_lap_s;
  if (first && std::fabs(best - *first) <= 0.001) return;
  const int my_place = me.class_place;
  for (const snapshot::CarSnapshot& other : frame.snapshot.cars) {
    if (other.is_player || other.class_ != me.class_ || !other.best_lap_s) continue;
    // Place 0 is unknown: no neighbour, whatever the player's place.
    if (my_place == 0 || other.class_place == 0) continue;
    const bool ahead = other.class_place == my_place - 1;
    const bool behind = other.class_place == my_place + 1;
    if (!ahead && !behind) continue;
    // The size of the difference only: the fact does not tell which of the two drivers is faster.
    const double d = std::fabs(*other.best_lap_s - best);
    if (!(d >= 0.05)) continue;
    fact_fixed(facts, ahead ? "best_delta_ahead" : "best_delta_behind", d, 1);
  }
  if (frame.digest.recent_laps.empty()) return;
  const double d = frame.digest.recent_laps.back() - best;
  // With a best of 90.0 s, a last lap of 90.2 writes nothing and 90.4 writes 0.4. A NaN lap fails
  // the comparison.
  if (d >= 0.3) fact_fixed(facts, "last_vs_best", d, 1);
}

void write_time_lost(const FactsFrame& frame, const FactsOut& facts) {
  const auto& ring = frame.digest.delta_ring;
  if (ring.empty()) return;
  const DeltaSample& newest = ring.back();
  // A newest sample 2 s old or more no longer describes the current lap, so no loss is given.
  if (!(frame.digest.last_tick_at - newest.at < 2)) return;
  double least = newest.delta;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const DeltaSample& sample = ring[i];
    // Samples of other laps in the ring are passed over, so the low point belongs to the same lap
    // as the newest sample.
    if (sample.lap == newest.lap && (std::isnan(least) || sample.delta < least))
      least = sample.delta;
  }
  // Deltas of 0.4, -0.3 and 2.1 s within the lap give a loss of 2.4 s, counted from the low point
  // and not from zero.
  const double loss = newest.delta - least;
  if (loss >= 2) fact_fixed(facts, "time_lost_s", loss, 0);
}

}  // namespace

void facts_sectors(const FactsFrame& frame, const FactsOut& facts) {
  if (const auto record = digest_class_best_car(frame.snapshot.cars, frame.car)) {
    write_sector_loss(facts, *record);
    write_sector_gap(facts, *record);
  }
  if (frame.snapshot.session.session_kind == snapshot::SessionKind::race &&
      feature_on("nr3.losing_fact")) {
    write_sector_ahead(frame, facts);
  }
}

void facts_laps(const FactsFrame& frame, const FactsOut& facts) {
  write_traffic(frame, facts);
  if (const auto best = class_best_lap(frame.snapshot.cars, frame.car.class_))
    fact_lap_time(facts, "class_best_lap", *best);
  // A NaN lap is no lap time to speak.
  if (!frame.digest.recent_laps.empty() && std::isfinite(frame.digest.recent_laps.back()))
    fact_lap_time(facts, "last_lap", frame.digest.recent_laps.back());
  if (frame.car.best_lap_s && std::isfinite(*frame.car.best_lap_s))
    fact_lap_time(facts, "best_lap", *frame.car.best_lap_s);
  write_best_deltas(frame, facts);
  write_time_lost(frame, facts);
}

}  // namespace wendivalo::engine
