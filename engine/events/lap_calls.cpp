#include "engine/events/lap_calls.h"

namespace wendivalo::engine {

void lap_fuel_tracking(EventDetector& /*detector*/, double /*t*/,
                       const snapshot::GameSnapshot& /*snapshot*/) {}

void lap_completion_calls(EventDetector& /*detector*/, double /*t*/,
                          const snapshot::GameSnapshot& /*snapshot*/,
                          std::vector<RaceEvent>& /*events*/) {}

void time_left_fuel_calls(EventDetector& /*detector*/, double /*t*/,
                          const snapshot::GameSnapshot& /*snapshot*/,
                          std::vector<RaceEvent>& /*events*/) {}

}  // namespace wendivalo::engine
