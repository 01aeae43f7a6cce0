/*
 * Estimates the seconds until the player's car reaches the nearest known brake point at its
 * present speed. Distances are wrapped by the track length, so a point past the start line still
 * counts as ahead.
 */
#include "engine/guard/review/brake_points.h"

#include <algorithm>
#include <cmath>

namespace wendivalo::engine {

namespace {

constexpr double kLowestSpeedKmh = 60;
constexpr double kJustPassedM = 80;

// `v` modulo `length`, brought into [0, length).
double wrap(double v, double length) {
  const double r = std::fmod(v, length);
  return r < 0 ? r + length : r;
}

}  // namespace

std::optional<double> guard_time_to_next_brake_point(std::span<const LapPoint> points,
                                                     const snapshot::GameSnapshot& snapshot) {
  if (!snapshot.player) return std::nullopt;
  const snapshot::CarSnapshot* me = snapshot::player_car(snapshot);
  if (me == nullptr) return std::nullopt;
  const double length = snapshot.session.track_length_m;
  if (!(length > 0)) return std::nullopt;
  if (me->in_pits || snapshot.player->in_pit_lane) return std::nullopt;
  const double speed_kmh = snapshot.player->speed_kmh;
  // Written as a negated >= so that a NaN speed also gives no answer.
  if (!(speed_kmh >= kLowestSpeedKmh) || points.empty()) return std::nullopt;
  const double position = wrap(me->lap_distance_m, length);
  const std::int32_t lap = snapshot.player->lap_number;
  std::optional<double> nearest;
  for (const LapPoint& point : points) {
    // A point counted once lasts through the next lap: seen on lap 5, it is skipped from lap 7.
    if (point.count <= 1 && lap - point.lap > 1) continue;
    double ahead = wrap(point.distance_m - position, length);
    // On a 5000 m track, a point 50 m behind wraps to 4950 and becomes 0.
    if (ahead > length - kJustPassedM) ahead = 0;
    nearest = nearest ? std::min(*nearest, ahead) : ahead;
  }
  if (!nearest) return std::nullopt;
  return *nearest / (speed_kmh / 3.6);
}

}  // namespace wendivalo::engine
