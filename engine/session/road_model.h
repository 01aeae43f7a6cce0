// Learns where on the lap the player starts braking hard on the track being
// driven, and tells on every snapshot how long until the next such braking
// zone, whether the driver is busy (braking or steering), whether the brake is
// hard on, and the player's class place. The radio times its lines by it.
//
//   RoadModel road;
//   RoadNow now = road_observe(road, snapshot, side_call_standing);
//   if (now.brake_in_s && *now.brake_in_s < 2.0) { ... hold the line ... }
//
// A braking point counts for the timing once hard braking was seen there on
// two laps, and it is forgotten after more than 3 laps without braking there.
// Only a different track name or a lap length more than 1 m away starts the
// model over; it survives session changes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "snapshot/game_snapshot.h"

namespace wendivalo::engine {

struct RoadNow {
  std::optional<double> brake_in_s;   // seconds to the next learned braking point
  std::optional<std::uint8_t> place;  // the player's class place; absent when unknown
  bool busy = false;                  // braking or steering
  bool hard = false;                  // busy with the brake at 0.5 or more
  bool side = false;                  // as the caller passed it

  bool operator==(const RoadNow&) const = default;
};

struct BrakeSpot {
  std::vector<std::int16_t> laps;  // laps with hard braking here, oldest first, at most 4
  double at_m = 0;                 // distance along the lap: the earliest point seen

  bool operator==(const BrakeSpot&) const = default;
};

struct RoadModel {
  RoadNow now;                   // the last result
  std::string track;             // the track the spots belong to
  std::vector<BrakeSpot> spots;  // in the order found
  double lap_length_m = 0;       // the lap length the spots belong to
  std::int16_t last_lap = 0;     // the player's lap last seen
  bool braking = false;          // inside a braking zone (released below 0.1)
};

// One snapshot into the model; the result is also kept in `model.now`.
// `side`: a car alongside or a side call standing, handed back unchanged.
RoadNow road_observe(RoadModel& model, const snapshot::GameSnapshot& snapshot, bool side);

}  // namespace wendivalo::engine
