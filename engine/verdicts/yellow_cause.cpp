/*
 * Puts a car through a chain of tests that returns at the first failure, from plain flags to
 * speed, pit exit and time spent slow. The profile and both maps may be null.
 */
#include "engine/verdicts/yellow_cause.h"

#include "engine/features/feature_registry.h"

namespace wendivalo::engine {
namespace {

std::optional<double> time_of(const std::unordered_map<std::int32_t, double>* map,
                              std::int32_t car_id) {
  if (map == nullptr) return std::nullopt;
  const auto it = map->find(car_id);
  if (it == map->end()) return std::nullopt;
  return it->second;
}

}  // namespace

bool events_yellow_not_pit_exit(const YellowCauseContext& context,
                                const snapshot::CarSnapshot& car) {
  if (car.is_player || car.in_pits || car.in_garage || car.sector != context.sector) return false;
  // Negated so that a NaN speed fails as well.
  if (!(car.speed_kmh < 80)) return false;
  if (context.profile != nullptr) {
    if (const auto segment = speed_profile_segment(car.lap_distance_m, context.lap_length_m)) {
      // With a usual speed of 120 the car must be under 60; an unknown spot skips this test.
      if (const auto usual = speed_profile_median(*context.profile, *segment))
        if (!(car.speed_kmh < *usual / 2)) return false;
    }
  }
  if (feature_on("s1.yellow_not_pit_exit")) {
    if (const auto left = time_of(context.pit_left_at, car.car_id);
        left && context.now_s - *left < 10)
      return false;
  }
  const std::optional<double> slow = time_of(context.slow_since, car.car_id);
  // Without a recorded time the slowdown cannot be shown to have held, so a settled check refuses
  // the car.
  if (!slow) return !context.settled;
  return !context.settled || context.now_s - *slow >= 1;
}

}  // namespace wendivalo::engine
