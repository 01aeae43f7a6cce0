#include "engine/events/contact_calls.h"

namespace wendivalo::engine {

void contact_watch_rewind(ContactWatch& /*watch*/) {}

void contact_calls(EventDetector& /*detector*/, double /*t*/,
                   const snapshot::GameSnapshot& /*snapshot*/, std::vector<RaceEvent>& /*events*/) {
}

void car_condition_calls(EventDetector& /*detector*/, double /*t*/,
                         const snapshot::GameSnapshot& /*snapshot*/,
                         std::vector<RaceEvent>& /*events*/) {}

void contact_clip_rule(EventDetector& /*detector*/, std::vector<RaceEvent>& /*events*/) {}

}  // namespace wendivalo::engine
