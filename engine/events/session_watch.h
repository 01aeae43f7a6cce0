// What the session, lap, finish, time-left and fuel calls remember from one
// snapshot to the next.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/verdicts/lap_use.h"
#include "snapshot/words.h"

namespace wendivalo::engine {

// The car's last-lap time as the game gave it at one moment.
struct LastLapRecord {
  bool known = false;
  double time = 0;

  bool operator==(const LastLapRecord&) const = default;
};

// A completed lap waiting for the game's new last-lap time.
struct PendingLap {
  LastLapRecord previous;   // the last-lap record before this lap was completed
  double at = 0;            // step time of the lap change
  bool yellow_lap = false;  // the lap ran under a full-course yellow
  std::int16_t lap = 0;     // the number of the lap completed

  bool operator==(const PendingLap&) const = default;
};

struct SessionWatch {
  // Session course.
  std::optional<snapshot::SessionPhase> last_phase;  // the phase of the previous step
  // The yellow and pit state of the previous step.
  std::optional<snapshot::YellowState> last_pit_state;
  bool driver_in_car = false;              // the driver was in the car at the previous step
  bool was_in_car = false;                 // the driver has been in the car since the rebuild
  std::optional<double> out_of_car_since;  // when the driver last got out
  std::optional<std::uint8_t> start_class_place;  // the class place when the race went green
  bool checkered_seen = false;                    // the race's checkered phase was seen

  // Laps and the finish.
  std::optional<std::int16_t> lap_seen;  // the lap last taken as a lap change
  std::int16_t max_lap = 0;              // the highest lap number seen
  LastLapRecord prev_lap;                // the car's last-lap record at the last lap change
  std::optional<PendingLap> pending_lap;
  std::optional<std::int16_t> yellow_lap;  // the lap on which the last full-course yellow was seen
  std::optional<double> best_lap;          // the player's best lap in our own count
  bool finish_armed = false;               // the next completed lap is the finish line
  bool finish_done = false;                // the player's finish line was armed or said
  std::optional<std::uint8_t> report_place;  // the class place said in the last lap report
  bool fuel_clause_said = false;             // the one standing fuel clause was said

  // Clock and fuel.
  float longest_time_left = 0;          // minutes
  std::optional<float> time_left_said;  // the last mark said, minutes
  bool fuel_low_said = false;
  LapUseTracker fuel_use;
  LapUseTracker energy_use;
  bool pit_lane_this_lap = false;

  bool operator==(const SessionWatch&) const = default;
};

// Forgets what depends on time after a rewind: the pending and previous lap,
// the lap-seen mark and the fuel and energy trackers.
void session_watch_rewind(SessionWatch& watch);

}  // namespace wendivalo::engine
