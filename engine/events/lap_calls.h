// The player's laps: fuel and energy use, the last lap, the lap reports, the
// finish line, the race clock and the fuel-critical call.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/events/event_detector.h"
#include "engine/events/race_event.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::engine {

void lap_fuel_tracking(EventDetector& detector, double t, const snapshot::GameSnapshot& snapshot);
void lap_completion_calls(EventDetector& detector, double t, const snapshot::GameSnapshot& snapshot,
                          std::vector<RaceEvent>& events);
void time_left_fuel_calls(EventDetector& detector, double t, const snapshot::GameSnapshot& snapshot,
                          std::vector<RaceEvent>& events);

// The time-left mark due at `minutes` left: 2, 5, 10 or 30 when the minutes
// lie within the half minute up to the mark and the session was long enough
// for it (the longest time left at least 4, 10, 20 or 60 minutes).
std::optional<int> time_left_mark(float minutes, float longest_minutes);

// A car of our class at our class place or the one ahead will reach the line
// within 2 s: the finish waits to see who crossed first.
bool car_beside_at_line(const snapshot::GameSnapshot& snapshot, const snapshot::CarSnapshot& me);

// The smallest known best lap in our class, ours included.
std::optional<double> class_pole_time(const snapshot::GameSnapshot& snapshot,
                                      const snapshot::CarSnapshot& me);

// The best lap the finish line quotes: the game's own when s1.finish_facts is
// on and the car gives one, else our own count.
std::optional<double> finish_lap_time(const SessionWatch& watch, const snapshot::CarSnapshot& me);

// Laps still to run after `laps_done` laps and a lap of `lap_time_s`, for the
// lap report's fuel clause: by the clock in a timed race, by the lap count
// otherwise (with rv.fuel_clause on); none outside races or when the race
// gives neither.
std::optional<double> laps_to_go(const snapshot::GameSnapshot& snapshot, std::int16_t laps_done,
                                 double lap_time_s);

}  // namespace wendivalo::engine
