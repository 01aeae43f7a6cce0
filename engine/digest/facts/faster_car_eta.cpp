/*
 * Estimates how soon a car of a faster class catches the player, from the distance between them
 * and the difference of their speeds. digest_faster_car_next tries the running cars of other
 * classes and keeps the shortest time; digest_faster_car_eta answers for one given car. Both rely
 * on eta_with_best, which returns nothing as soon as one condition fails.
 */
#include "engine/digest/facts/faster_car_eta.h"

#include <cmath>
#include <string_view>
#include <vector>

#include "engine/digest/digest_gaps.h"
#include "engine/records/car_names.h"
#include "engine/records/field_readings.h"
#include "engine/verdicts/lap_wrap.h"

namespace wendivalo::engine {
namespace {

using snapshot::CarSnapshot;

constexpr double kPaceLapMinS = 20;  // a shorter last lap is no pace

bool pace_lap(const std::optional<double>& lap) { return lap && *lap > kPaceLapMinS; }

// digest_faster_car_eta with the candidate's class best given.
std::optional<double> eta_with_best(const snapshot::GameSnapshot& snapshot, const CarSnapshot& me,
                                    double my_class_best, const CarSnapshot& candidate,
                                    const std::optional<double>& their_best) {
  const double lap_m = lap_divisor(snapshot.session.track_length_m);
  if (!their_best) return std::nullopt;
  const double behind = lap_wrap(me.lap_distance_m - candidate.lap_distance_m, lap_m);
  // Also passes over a car whose distance is not a number.
  if (!(behind <= lap_m / 2)) return std::nullopt;

  double theirs = *their_best;
  double mine = my_class_best;
  // The pair is swapped together, so a last lap is not set against a class best.
  if (pace_lap(candidate.last_lap_s) && pace_lap(me.last_lap_s)) {
    theirs = *candidate.last_lap_s;
    mine = *me.last_lap_s;
  }
  // Class bests decide which class is faster even when last laps set the pace, so one poor lap by
  // the player does not make a slower class count.
  if (!(*their_best < my_class_best)) return std::nullopt;
  // Laps of 100 s and 110 s on 4000 m are 40 and about 36.4 m/s, closing at about 3.64 m/s; 400 m
  // then take 110 s.
  const double closing_mps = lap_m / theirs - lap_m / mine;
  if (!(closing_mps > 0)) return std::nullopt;
  return behind / closing_mps;
}

}  // namespace

std::optional<double> digest_faster_car_eta(const snapshot::GameSnapshot& snapshot,
                                            const CarSnapshot& me, double my_class_best,
                                            const CarSnapshot& candidate) {
  return eta_with_best(snapshot, me, my_class_best, candidate,
                       class_best_lap(snapshot.cars, candidate.class_));
}

std::optional<FasterCarEta> digest_faster_car_next(const snapshot::GameSnapshot& snapshot,
                                                   const CarSnapshot& me) {
  // Serves the player's class and the lookups in the loop alike.
  ClassBestLaps bests{snapshot.cars};
  const std::optional<double> my_class_best = class_best_lap(bests, me.class_);
  if (!my_class_best) return std::nullopt;
  const CarSnapshot* soonest = nullptr;
  double soonest_s = 0;
  for (const CarSnapshot& car : snapshot.cars) {
    if (car.is_player || car.in_pits || car.in_garage ||
        car.status != snapshot::CarStatus::running || car.class_ == me.class_) {
      continue;
    }
    const std::optional<double> s =
        eta_with_best(snapshot, me, *my_class_best, car, class_best_lap(bests, car.class_));
    if (s && (soonest == nullptr || *s < soonest_s)) {
      soonest = &car;
      soonest_s = *s;
    }
  }
  if (soonest == nullptr) return std::nullopt;
  FasterCarEta eta{soonest_s, soonest->class_};
  if (const std::optional<std::string> number = car_number_from_name(*soonest)) {
    eta.label = *number + " " + soonest->class_;
  }
  return eta;
}

}  // namespace wendivalo::engine
