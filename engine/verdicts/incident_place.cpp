/*
 * Reads one car's position, sideways offset and speed from a snapshot and combines them with the
 * track guide into a place; nothing is kept between calls.
 */
#include "engine/verdicts/incident_place.h"

#include <algorithm>
#include <cmath>

#include "engine/features/feature_registry.h"

namespace wendivalo::engine {
namespace {

constexpr double kLookAheadM = 300;
constexpr double kSideOffsetM = 2;
constexpr double kStoppedKmh = 15;

}  // namespace

IncidentPlace incident_place(const snapshot::GameSnapshot& snapshot,
                             const snapshot::CarSnapshot& car) {
  IncidentPlace place;
  // At least 1 m, so an unknown length (0) never divides the lap by zero.
  const double lap_m = std::max(snapshot.session.track_length_m, 1.0);
  place.corner = track_guide_corner_at(snapshot.session.track_name, lap_m, car.lap_distance_m,
                                       kLookAheadM);
  // An offset of exactly 2 m counts: 2 gives right and -2 gives left. With the switch off the side
  // stays unknown.
  if (std::fabs(car.path_lateral_m) >= kSideOffsetM && feature_on("s1.incident_side"))
    place.side = car.path_lateral_m > 0 ? IncidentSide::right : IncidentSide::left;
  place.stopped = car.speed_kmh < kStoppedKmh;
  return place;
}

}  // namespace wendivalo::engine
