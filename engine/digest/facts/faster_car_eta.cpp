#include "engine/digest/facts/faster_car_eta.h"

#include <array>
#include <cmath>
#include <cstddef>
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
  if (pace_lap(candidate.last_lap_s) && pace_lap(me.last_lap_s)) {
    theirs = *candidate.last_lap_s;
    mine = *me.last_lap_s;
  }
  if (!(*their_best < my_class_best)) return std::nullopt;
  const double closing_mps = lap_m / theirs - lap_m / mine;
  if (!(closing_mps > 0)) return std::nullopt;
  return behind / closing_mps;
}

// The class bests of a field, each read once: class_best_lap of every class,
// for fields of up to 16 classes (more are read car by car).
struct ClassBests {
  struct Entry {
    std::string_view class_;
    std::optional<double> best;
  };
  std::array<Entry, 16> entries{};
  std::size_t count = 0;
  bool complete = true;

  explicit ClassBests(const std::vector<CarSnapshot>& cars) {
    for (const CarSnapshot& car : cars) {
      Entry* entry = find(car.class_);
      if (!entry) {
        if (count == entries.size()) {
          complete = false;
          continue;
        }
        entry = &entries[count++];
        entry->class_ = car.class_;
      }
      // As class_best_lap: the first smallest, a NaN best lap never wins.
      if (!car.best_lap_s || std::isnan(*car.best_lap_s)) continue;
      if (!entry->best || *car.best_lap_s < *entry->best) entry->best = car.best_lap_s;
    }
  }

  Entry* find(std::string_view class_) {
    for (std::size_t i = 0; i < count; ++i)
      if (entries[i].class_ == class_) return &entries[i];
    return nullptr;
  }

  std::optional<double> of(const std::vector<CarSnapshot>& cars, std::string_view class_) {
    if (const Entry* entry = find(class_)) return entry->best;
    return complete ? std::nullopt : class_best_lap(cars, class_);
  }
};

}  // namespace

std::optional<double> digest_faster_car_eta(const snapshot::GameSnapshot& snapshot,
                                            const CarSnapshot& me, double my_class_best,
                                            const CarSnapshot& candidate) {
  return eta_with_best(snapshot, me, my_class_best, candidate,
                       class_best_lap(snapshot.cars, candidate.class_));
}

std::optional<FasterCarEta> digest_faster_car_next(const snapshot::GameSnapshot& snapshot,
                                                   const CarSnapshot& me) {
  ClassBests bests(snapshot.cars);
  const std::optional<double> my_class_best = bests.of(snapshot.cars, me.class_);
  if (!my_class_best) return std::nullopt;
  const CarSnapshot* soonest = nullptr;
  double soonest_s = 0;
  for (const CarSnapshot& car : snapshot.cars) {
    if (car.is_player || car.in_pits || car.in_garage ||
        car.status != snapshot::CarStatus::running || car.class_ == me.class_) {
      continue;
    }
    const std::optional<double> s =
        eta_with_best(snapshot, me, *my_class_best, car, bests.of(snapshot.cars, car.class_));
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
