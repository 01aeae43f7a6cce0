#include "engine/digest/traffic_cars.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <string_view>
#include <utility>

#include "base/numbers.h"
#include "engine/digest/digest_gaps.h"
#include "engine/features/feature_registry.h"
#include "engine/records/car_names.h"
#include "engine/records/field_readings.h"
#include "engine/verdicts/lap_wrap.h"

namespace wendivalo::engine {
namespace {

constexpr double kNearM = 300;
constexpr std::size_t kMostCars = 4;
static_assert(std::tuple_size_v<decltype(LetByDrivers::drivers)> == kMostCars);
// A faster car that reaches the player this soon (seconds) is worth letting by;
// sooner is too late to plan, later is not yet traffic.
constexpr double kLetByFromS = 4;
constexpr double kLetByToS = 15;

// A car's distance to the player when it is traffic: near, and not a class
// rival on the same lap. Also leaves out a car whose distance is not a number.
std::optional<double> traffic_distance(const snapshot::CarSnapshot& me,
                                       const snapshot::CarSnapshot& car, double lap_m) {
  const double a = lap_wrap(car.lap_distance_m - me.lap_distance_m, lap_m);
  const double b = lap_m - a;
  const double distance = a <= b ? a : b;
  if (!(distance <= kNearM)) return std::nullopt;
  if (car.class_ == me.class_) {
    const double progress =
        (car.lap_distance_m / lap_m + car.laps) - (me.lap_distance_m / lap_m + me.laps);
    if (!(progress > 0.5 || progress < -0.5)) return std::nullopt;
  }
  return base::round_half_away(distance);
}

// The words of a car traffic_distance kept, at that distance: only the
// nearest four are worded, as a field bunched at the start is all near.
TrafficCar word_car(ClassBestLaps& bests, const snapshot::CarSnapshot& me,
                    const snapshot::CarSnapshot& car, double lap_m,
                    std::optional<double> my_class_best, double distance_m) {
  const double a = lap_wrap(car.lap_distance_m - me.lap_distance_m, lap_m);
  const double b = lap_m - a;
  const bool ahead = a <= b;

  TrafficCar t;
  t.rel = ahead ? "ahead" : "behind";

  if (car.class_ == me.class_) {
    const double progress =
        (car.lap_distance_m / lap_m + car.laps) - (me.lap_distance_m / lap_m + me.laps);
    if (progress > 0.5) {
      t.kind = "lapping you";
      t.let_by = true;
    } else {
      t.kind = "lapped car";
    }
  } else {
    t.kind = "other class";
    const std::optional<double> their_best = class_best_lap(bests, car.class_);
    if (their_best && my_class_best) {
      const double w = *their_best;
      const double mine = *my_class_best;
      if (w < mine) {
        t.kind = "faster class";
        if (!ahead) {
          const double closing_mps = lap_m / w - lap_m / mine;
          const double catch_s = b / closing_mps;
          t.catch_s = catch_s;
          t.let_by = catch_s >= kLetByFromS && catch_s <= kLetByToS;
          t.catch_at_m = lap_wrap(me.lap_distance_m + lap_m * catch_s / mine, lap_m);
        }
      } else {
        t.kind = "slower class";
      }
    }
  }

  t.distance_m = distance_m;
  return t;
}

void name_car(TrafficCar& t, const snapshot::CarSnapshot& car) {
  t.driver = car.driver;
  t.class_ = car.class_;
  t.car = car_number_from_name(car);
  t.team = name_before_tag(car.vehicle);
}

struct Near {
  double distance_m = 0;
  const snapshot::CarSnapshot* car = nullptr;
};

// The traffic cars by distance, as a stable sort by distance would leave
// them: a car goes after every car as near as it, and the fifth falls off.
struct NearCars {
  std::array<Near, kMostCars> cars{};
  std::size_t count = 0;
};

NearCars nearest_cars(const snapshot::GameSnapshot& snapshot,
                      const snapshot::CarSnapshot& player_car, double lap_m) {
  NearCars near;
  std::array<Near, kMostCars>& nearest = near.cars;
  std::size_t& kept = near.count;
  for (const snapshot::CarSnapshot& car : snapshot.cars) {
    if (car.car_id == player_car.car_id || car.in_pits ||
        car.status != snapshot::CarStatus::running) {
      continue;
    }
    if (car.in_garage && feature_on("s1.garage_cars_quiet")) continue;
    const std::optional<double> distance = traffic_distance(player_car, car, lap_m);
    if (!distance) continue;
    std::size_t at = kept;
    while (at > 0 && base::total_order_less(*distance, nearest[at - 1].distance_m)) --at;
    if (at == kMostCars) continue;
    if (kept < kMostCars) ++kept;
    for (std::size_t i = kept - 1; i > at; --i) nearest[i] = nearest[i - 1];
    nearest[at] = Near{*distance, &car};
  }
  return near;
}

// Each of the nearest cars worded against the player, nearest first:
// `on_car(worded, car)`. The list and the facts' let-by drivers read the same.
template <typename OnCar>
void word_nearest_cars(const snapshot::GameSnapshot& snapshot,
                       const snapshot::CarSnapshot& player_car, OnCar&& on_car) {
  const double lap_m = lap_divisor(snapshot.session.track_length_m);
  ClassBestLaps bests{snapshot.cars};
  const std::optional<double> my_class_best = class_best_lap(bests, player_car.class_);
  const NearCars near = nearest_cars(snapshot, player_car, lap_m);
  for (std::size_t i = 0; i < near.count; ++i) {
    const snapshot::CarSnapshot& car = *near.cars[i].car;
    on_car(word_car(bests, player_car, car, lap_m, my_class_best, near.cars[i].distance_m), car);
  }
}

}  // namespace

std::vector<TrafficCar> digest_traffic_cars(const snapshot::GameSnapshot& snapshot,
                                            const snapshot::CarSnapshot& player_car) {
  std::vector<TrafficCar> list;
  word_nearest_cars(snapshot, player_car, [&](TrafficCar t, const snapshot::CarSnapshot& car) {
    if (list.empty()) list.reserve(kMostCars);  // none for an empty road
    name_car(t, car);
    list.push_back(std::move(t));
  });
  return list;
}

LetByDrivers digest_traffic_let_by(const snapshot::GameSnapshot& snapshot,
                                   const snapshot::CarSnapshot& player_car) {
  LetByDrivers let_by;
  word_nearest_cars(snapshot, player_car,
                    [&](const TrafficCar& t, const snapshot::CarSnapshot& car) {
                      if (t.let_by) let_by.drivers[let_by.count++] = car.driver;
                    });
  return let_by;
}

}  // namespace wendivalo::engine
