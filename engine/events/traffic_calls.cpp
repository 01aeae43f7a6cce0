#include "engine/events/traffic_calls.h"

namespace wendivalo::engine {

void traffic_watch_rewind(TrafficWatch& /*watch*/, double /*t*/) {}

void place_change_calls(EventDetector& /*detector*/, double /*t*/,
                        const snapshot::GameSnapshot& /*snapshot*/,
                        std::vector<RaceEvent>& /*events*/) {}

void traffic_calls(EventDetector& /*detector*/, double /*t*/,
                   const snapshot::GameSnapshot& /*snapshot*/, std::vector<RaceEvent>& /*events*/) {
}

void blue_flag_calls(EventDetector& /*detector*/, double /*t*/,
                     const snapshot::GameSnapshot& /*snapshot*/,
                     std::vector<RaceEvent>& /*events*/) {}

}  // namespace wendivalo::engine
