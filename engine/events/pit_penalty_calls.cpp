#include "engine/events/pit_penalty_calls.h"

namespace wendivalo::engine {

void pit_penalty_watch_rewind(PitPenaltyWatch& /*watch*/) {}

void pit_penalty_race_events(EventDetector& /*detector*/, double /*t*/,
                             const snapshot::GameSnapshot& /*snapshot*/,
                             std::vector<RaceEvent>& /*events*/) {}

void disqualified_calls(EventDetector& /*detector*/, double /*t*/,
                        const snapshot::GameSnapshot& /*snapshot*/,
                        std::vector<RaceEvent>& /*events*/) {}

}  // namespace wendivalo::engine
