/*
 * Turns the player's class into a table of rows for one snapshot. digest_rivals_around finds the
 * player's car, reads the feature switches, orders the class and has make_row build each row;
 * make_row takes names, places and flags from the snapshot and the timing figures from
 * digest_rival_figures, which callers can also use alone. The sector margins are split into
 * quicker and slower last, from the finished row. The digest state and snapshot are only read, and
 * a figure that cannot be worked out stays an empty optional instead of a zero.
 */
#include "engine/digest/rivals_around.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "base/numbers.h"
#include "engine/digest/digest_gaps.h"
#include "engine/digest/digest_state.h"
#include "engine/digest/rest_ingest.h"
#include "engine/features/feature_registry.h"
#include "engine/records/car_names.h"

namespace wendivalo::engine {
namespace {

using snapshot::CarSnapshot;

std::array<double, 3> rounded_tenths(const std::array<double, 3>& times) {
  return {base::round_half_away(times[0], 1), base::round_half_away(times[1], 1),
          base::round_half_away(times[2], 1)};
}

std::optional<std::array<double, 3>> sector_deltas(const CarSnapshot& car, const CarSnapshot& me,
                                                   bool race) {
  // A race compares last laps and other sessions best laps, and both cars must use the same kind,
  // so one missing set leaves no deltas at all.
  const std::optional<std::array<double, 3>>& theirs =
      race ? car.last_lap_sectors : car.best_lap_sectors;
  const std::optional<std::array<double, 3>>& mine =
      race ? me.last_lap_sectors : me.best_lap_sectors;
  if (!theirs || !mine) return std::nullopt;
  // Subtracting before rounding keeps small margins: 31.24 against 31.16 is 0.08 and gives 0.1,
  // while rounding each time first would give 0.
  return rounded_tenths({(*theirs)[0] - (*mine)[0], (*theirs)[1] - (*mine)[1],
                         (*theirs)[2] - (*mine)[2]});
}

std::optional<double> gap_tenths(const DigestState& state, const CarSnapshot& a,
                                 const CarSnapshot& b, double lap_m) {
  const Gap gap = digest_gap_between(state, a, b, lap_m);
  // Only the "none" kind is turned into an empty value. For the others the kind is dropped and
  // just the number goes on, so a reader of the row must look at laps_apart as well.
  if (gap.kind == kGapNone) return std::nullopt;
  return base::round_half_away(gap.value, 1);
}

// Switches read once per call: a lookup resolves the registry afresh.
struct RowSwitches {
  bool facts_plausible = false;
  bool hold_early_penalty = false;
};

// The first car of the class one class place ahead of `car`, in the
// snapshot's order. Class place 0 is unknown: the leader has no car ahead.
const CarSnapshot* car_ahead_in_class(const snapshot::GameSnapshot& snapshot,
                                      const CarSnapshot& car) {
  if (car.class_place <= 1) return nullptr;
  for (const CarSnapshot& other : snapshot.cars) {
    if (other.class_ == car.class_ && other.class_place + 1 == car.class_place) return &other;
  }
  return nullptr;
}

RivalRow make_row(const DigestState& state, const snapshot::GameSnapshot& snapshot,
                  const CarSnapshot& car, const CarSnapshot& me, const RowSwitches& switches) {
  const bool race = snapshot.session.session_kind == snapshot::SessionKind::race;
  // The player's car is told by address, not by name or id, so `car` and `me` must refer into the
  // same snapshot; a copy of the player's car would be treated as a rival.
  const bool mine = &car == &me;

  RivalRow row;
  row.class_place = car.class_place;
  row.driver = car.driver;
  row.car = car_number_from_name(car);
  row.team = name_before_tag(car.vehicle);
  if (mine) {
    row.rel = "you";
  } else {
    // A car that shares the player's class place counts as "behind".
    row.rel = car.class_place < me.class_place ? "ahead" : "behind";
  }
  RivalFigures figures = digest_rival_figures(
      state, snapshot, car, me, car_ahead_in_class(snapshot, car), switches.facts_plausible);
  row.gap_s = figures.gap_s;
  row.laps_apart = figures.laps_apart;
  row.energy_laps = figures.energy_laps;
  row.last_lap_s = figures.last_lap_s;
  row.best_lap_s = figures.best_lap_s;
  row.last_sectors_s = figures.last_sectors_s;
  row.sector_deltas_s = figures.sector_deltas_s;
  row.stopped_laps_ago = figures.stopped_laps_ago;
  row.interval_s = figures.interval_s;

  row.penalties = car.penalty_count;
  // Only the player's own count is held at 0, and only while the early penalty clock is set;
  // rivals keep the count from the snapshot.
  if (mine && switches.hold_early_penalty && state.early_penalty_clock) row.penalties = 0;

  if (race && car.qualifying_place) {
    // The class start place is one more than the number of class cars that qualified better. With
    // qualifying places 4, 9 and 12 in the class, the car with 9 started 2nd. Cars without a
    // qualifying place are not counted, and equal places share a number.
    std::uint8_t started = 1;
    for (const CarSnapshot& other : snapshot.cars)
      if (other.class_ == car.class_ && other.qualifying_place &&
          *other.qualifying_place < *car.qualifying_place)
        ++started;
    row.started = started;
  }

  row.in_pits = car.in_pits || car.in_garage;
  row.pit_stops = car.pit_stops;
  return row;
}

}  // namespace

RivalFigures digest_rival_figures(const DigestState& state, const snapshot::GameSnapshot& snapshot,
                                  const CarSnapshot& car, const CarSnapshot& me,
                                  const CarSnapshot* ahead, bool facts_plausible) {
  const double lap_m = snapshot.session.track_length_m;
  const bool race = snapshot.session.session_kind == snapshot::SessionKind::race;
  const bool mine = &car == &me;

  RivalFigures figures;
  if (!mine) {
    figures.gap_s = gap_tenths(state, me, car, lap_m);
    // Only full laps count, in either direction: a progress difference of 1.7 gives 1, and 0.9
    // gives 0.
    const double apart = std::floor(std::fabs(car_progress(car, lap_m) - car_progress(me, lap_m)));
    figures.laps_apart = base::saturating_cast<std::int32_t>(apart);
  }

  // The car's own lap count is passed as the current lap, so the age of a reading is judged by
  // that driver's laps and not the player's. Rounding down means 3.8 laps of energy are reported
  // as 3, never as more than is there.
  if (const std::optional<double> energy =
          rest_energy_laps(state.car_condition, car.driver, car.laps))
    figures.energy_laps = std::floor(*energy);

  figures.last_lap_s = reported_last_lap(car, facts_plausible);
  if (car.best_lap_s) figures.best_lap_s = base::round_half_away(*car.best_lap_s, 3);
  if (car.last_lap_sectors) figures.last_sectors_s = rounded_tenths(*car.last_lap_sectors);
  if (!mine) figures.sector_deltas_s = sector_deltas(car, me, race);

  std::optional<std::int16_t> pit_lap;
  if (mine) {
    pit_lap = state.last_pit_lap;
  } else if (const auto found = state.rival_pit_laps.find(car.car_id);
             found != state.rival_pit_laps.end()) {
    pit_lap = found->second;
  }
  // A pit lap below 1 is taken as no stop. The clamp matters because the result is unsigned: lap
  // 12 with a stop on lap 9 gives 3, while a lap count below the pit lap gives 0 instead of
  // wrapping to a huge number.
  if (pit_lap && *pit_lap >= 1)
    figures.stopped_laps_ago = static_cast<std::uint16_t>(std::max(car.laps - *pit_lap, 0));

  if (ahead) figures.interval_s = gap_tenths(state, *ahead, car, lap_m);
  return figures;
}

std::optional<double> reported_last_lap(const CarSnapshot& car, bool facts_plausible) {
  if (!car.last_lap_s) return std::nullopt;
  // Without a positive best lap there is nothing to compare with, so the last lap is kept. With a
  // best of 100 s, a last lap of 400 s is still reported and 401 s is not.
  if (facts_plausible && car.best_lap_s && *car.best_lap_s > 0 &&
      *car.last_lap_s > 4 * *car.best_lap_s) {
    return std::nullopt;
  }
  return base::round_half_away(*car.last_lap_s, 1);
}

std::vector<RivalRow> digest_rivals_around(const DigestState& state,
                                           const snapshot::GameSnapshot& snapshot) {
  const CarSnapshot* me = snapshot::player_car(snapshot);
  if (!me) return {};
  RowSwitches switches;
  switches.facts_plausible = feature_on("s3.facts_plausible");
  // Both switches must be on before the player's penalty count is held back.
  switches.hold_early_penalty = feature_on("s1.penalty_held") && feature_on("s1.before_green");

  // The class's cars by class place (snapshot order among equals), so the
  // rows are made in their final order instead of sorted when made.
  std::vector<const CarSnapshot*> in_class;
  // Pointers into the snapshot are collected, not copies, because make_row recognises the player's
  // car by its address.
  in_class.reserve(snapshot.cars.size());
  for (const CarSnapshot& car : snapshot.cars)
    if (car.class_ == me->class_) in_class.push_back(&car);
  std::stable_sort(
      in_class.begin(), in_class.end(),
      [](const CarSnapshot* a, const CarSnapshot* b) { return a->class_place < b->class_place; });

  std::vector<RivalRow> rows;
  rows.reserve(in_class.size());
  for (const CarSnapshot* car : in_class) {
    RivalRow row = make_row(state, snapshot, *car, *me, switches);
    // The deltas are already in whole tenths, so these limits separate zero from a tenth or more:
    // -0.3 in the first sector is stored as 1 to 0.3 among the quicker ones, and 0 goes in neither
    // map.
    if (row.sector_deltas_s) {
      for (std::size_t k = 0; k < 3; ++k) {
        const double d = (*row.sector_deltas_s)[k];
        const int sector = static_cast<int>(k) + 1;
        if (d <= -0.05)
          row.quicker_than_you_in_sector.emplace(sector, std::fabs(d));
        else if (d >= 0.05)
          row.slower_than_you_in_sector.emplace(sector, std::fabs(d));
      }
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace wendivalo::engine
