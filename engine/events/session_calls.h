// The calls that follow the session's own course: the opening line, the
// phase changes and flags, the yellow and pit state, the driver in the car.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/events/event_detector.h"
#include "engine/events/race_event.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::engine {

// The session's opening calls: the opening line and the radio check as the
// driver gets in.
inline bool session_opening_kind(std::string_view kind) {
  return kind == "session_start" || kind == "in_car";
}

void session_opening_call(EventDetector& detector, double t, const snapshot::GameSnapshot& snapshot,
                          std::vector<RaceEvent>& events);
void session_phase_calls(EventDetector& detector, double t, const snapshot::GameSnapshot& snapshot,
                         std::vector<RaceEvent>& events);
void session_pit_state_calls(EventDetector& detector, double t,
                             const snapshot::GameSnapshot& snapshot,
                             std::vector<RaceEvent>& events);

// Whether the driver's car is there and the driver in it; the racing families
// run only with the driver in the car.
enum class DriverPresence : std::uint8_t { no_car, out_of_car, in_car };

DriverPresence session_driver_calls(EventDetector& detector, double t,
                                    const snapshot::GameSnapshot& snapshot,
                                    std::vector<RaceEvent>& events);

// The driver of the car on a grid place: with `class_of` given, the place
// counts among the cars of that class only. Cars without a known place never
// count; with s1.grid_cars_on_grid on, a car in the pits or its garage is not
// named. The view lives as long as the snapshot's cars.
std::optional<std::string_view> grid_neighbour_name(const snapshot::GameSnapshot& snapshot,
                                                    int grid_place,
                                                    std::optional<std::string_view> class_of);

}  // namespace wendivalo::engine
