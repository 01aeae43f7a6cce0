/*
 * Derives figures from the cars of one snapshot: class best laps, class leaders, sector references
 * and qualifying places, plus the laps the player's tank still allows. The functions stand alone,
 * except that the cached best-lap lookup falls back on the plain scan and must agree with it.
 * Missing readings are skipped or passed on as nothing, not replaced by zero.
 */
#include "engine/records/field_readings.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <utility>

#include "base/numbers.h"
#include "engine/records/car_names.h"

namespace wendivalo::engine {

std::optional<double> class_best_lap(const std::vector<snapshot::CarSnapshot>& cars,
                                     std::string_view class_) {
  std::optional<double> best;
  for (const snapshot::CarSnapshot& car : cars) {
    // NaN has to be dropped here: taken as the first best it would stay, since no lap compares
    // smaller than NaN.
    if (car.class_ != class_ || !car.best_lap_s || std::isnan(*car.best_lap_s)) continue;
    if (!best || *car.best_lap_s < *best) best = car.best_lap_s;
  }
  return best;
}

// The first call fills the table for the classes in one pass over the cars, and later calls answer
// from it. Nothing here clears `read`, so a table must not be reused once its cars have changed.
std::optional<double> class_best_lap(ClassBestLaps& bests, std::string_view class_) {
  const auto find = [&](std::string_view name) -> ClassBestLaps::Entry* {
    for (std::size_t i = 0; i < bests.count; ++i)
      if (bests.entries[i].class_ == name) return &bests.entries[i];
    return nullptr;
  };
  if (!bests.read) {
    bests.read = true;
    for (const snapshot::CarSnapshot& car : bests.cars) {
      ClassBestLaps::Entry* entry = find(car.class_);
      if (!entry) {
        // A full table turns away only classes it does not hold yet. Cars of the classes already
        // entered still update their entries, so those bests stay exact.
        if (bests.count == bests.entries.size()) {
          bests.complete = false;
          continue;
        }
        entry = &bests.entries[bests.count++];
        entry->class_ = car.class_;
      }
      // As class_best_lap: the first smallest, a NaN best lap never wins.
      if (!car.best_lap_s || std::isnan(*car.best_lap_s)) continue;
      if (!entry->best || *car.best_lap_s < *entry->best) entry->best = car.best_lap_s;
    }
  }
  if (const ClassBestLaps::Entry* entry = find(class_)) return entry->best;
  // In a complete table an absent class has no car at all; otherwise it may be one that found no
  // room, so the cars are scanned again.
  return bests.complete ? std::nullopt : class_best_lap(bests.cars, class_);
}

std::vector<FieldEntry> digest_field_entries(const std::vector<snapshot::CarSnapshot>& cars) {
  std::vector<FieldEntry> entries;
  for (const snapshot::CarSnapshot& car : cars) {
    if (car.class_place != 1) continue;
    FieldEntry e;
    if (car.best_lap_s) e.best_lap_s = base::round_half_away(*car.best_lap_s, 3);
    e.class_ = car.class_;
    e.driver = car.driver;
    e.number = car_number_from_name(car);
    e.class_cars = static_cast<unsigned>(std::count_if(
        cars.begin(), cars.end(),
        [&](const snapshot::CarSnapshot& other) { return other.class_ == car.class_; }));
    e.laps = car.laps;
    e.overall_leader = car.place == 1;
    entries.push_back(std::move(e));
  }
  // Moves the overall leader to the front while the other class leaders keep their snapshot order.
  std::stable_partition(entries.begin(), entries.end(),
                        [](const FieldEntry& e) { return e.overall_leader; });
  return entries;
}

std::optional<ClassBestSectors> digest_class_best_car(
    const std::vector<snapshot::CarSnapshot>& cars, const snapshot::CarSnapshot& player_car) {
  // A car without a best lap (or a NaN one) ranks last; ties keep the earlier car.
  const auto rank = [](const snapshot::CarSnapshot& car) {
    return car.best_lap_s && !std::isnan(*car.best_lap_s) ? *car.best_lap_s
                                                          : std::numeric_limits<double>::infinity();
  };
  const snapshot::CarSnapshot* fastest = nullptr;
  for (const snapshot::CarSnapshot& car : cars) {
    // The player's own car competes too, and a car without sectors is passed over even if its best
    // lap is quicker.
    if (car.class_ != player_car.class_ || !car.best_lap_sectors) continue;
    if (!fastest || rank(car) < rank(*fastest)) fastest = &car;
  }
  if (!player_car.last_lap_sectors && !player_car.best_lap_sectors) return std::nullopt;

  ClassBestSectors out;
  out.last_sectors_s = player_car.last_lap_sectors;
  out.best_sectors_s = player_car.best_lap_sectors;
  if (fastest) {
    // The class sectors are given only when the player's best is within 7 percent: against 90.0 s
    // the limit is 96.3 s, so 96.0 gets them and 97.0 does not. The driver's name below does not
    // depend on this.
    if (fastest->best_lap_s && player_car.best_lap_s &&
        1.07 * *fastest->best_lap_s >= *player_car.best_lap_s) {
      out.class_best_sectors_s = fastest->best_lap_sectors;
    }
    if (fastest->car_id != player_car.car_id) out.class_best_driver = fastest->driver;
  }
  return out;
}

std::optional<std::uint8_t> snapshot_class_place(const snapshot::GameSnapshot& snapshot,
                                                 const snapshot::CarSnapshot& car) {
  if (!car.qualifying_place) return std::nullopt;
  // Counts the classmates that qualified ahead: with class cars at overall places 3, 8 and 12, the
  // last gets 3. Equal places share a result, and cars without a qualifying place are not counted.
  std::uint8_t place = 1;
  for (const snapshot::CarSnapshot& other : snapshot.cars) {
    if (other.class_ == car.class_ && other.qualifying_place &&
        *other.qualifying_place < *car.qualifying_place) {
      ++place;  // wraps past 255, as the place is kept in a byte
    }
  }
  return place;
}

std::optional<double> tank_laps_left(std::optional<double> fuel_per_lap,
                                     std::optional<double> energy_per_lap,
                                     const snapshot::PlayerSnapshot& player) {
  std::optional<double> fuel_laps;
  std::optional<double> energy_laps;
  if (fuel_per_lap && *fuel_per_lap > 0) fuel_laps = player.fuel / *fuel_per_lap;
  // A rate at or below this floor gives no energy estimate, which avoids a division by zero or a
  // huge lap count from a tiny rate.
  if (energy_per_lap && *energy_per_lap > 0.001) {
    energy_laps = double{player.virtual_energy} / *energy_per_lap;
  }
  // Whichever runs out first sets the limit: fuel 30 at 2.5 a lap gives 12, energy 0.5 at 0.05
  // gives 10, so the answer is 10.
  if (fuel_laps && energy_laps) return base::nan_min(*fuel_laps, *energy_laps);
  return fuel_laps ? fuel_laps : energy_laps;
}

}  // namespace wendivalo::engine
