#include "engine/events/session_calls.h"

namespace wendivalo::engine {

void session_watch_rewind(SessionWatch& /*watch*/) {}

void session_opening_call(EventDetector& /*detector*/, double /*t*/,
                          const snapshot::GameSnapshot& /*snapshot*/,
                          std::vector<RaceEvent>& /*events*/) {}

void session_phase_calls(EventDetector& /*detector*/, double /*t*/,
                         const snapshot::GameSnapshot& /*snapshot*/,
                         std::vector<RaceEvent>& /*events*/) {}

void session_pit_state_calls(EventDetector& /*detector*/, double /*t*/,
                             const snapshot::GameSnapshot& /*snapshot*/,
                             std::vector<RaceEvent>& /*events*/) {}

DriverPresence session_driver_calls(EventDetector& /*detector*/, double /*t*/,
                                    const snapshot::GameSnapshot& /*snapshot*/,
                                    std::vector<RaceEvent>& /*events*/) {
  return DriverPresence::in_car;
}

}  // namespace wendivalo::engine
