#include "engine/events/yellow_calls.h"

namespace wendivalo::engine {

void local_yellow_calls(EventDetector& /*detector*/, double /*t*/,
                        const snapshot::GameSnapshot& /*snapshot*/,
                        std::vector<RaceEvent>& /*events*/) {}

}  // namespace wendivalo::engine
