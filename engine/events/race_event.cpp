/*
 * Streams an event's fields in braces, with the priority as its number and "-" for no clip.
 */
#include "engine/events/race_event.h"

#include <ostream>

namespace wendivalo::engine {

void PrintTo(const RaceEvent& event, std::ostream* os) {
  *os << "{" << event.t_s << ", " << event.kind << ", " << static_cast<int>(event.priority)
      << ", \"" << event.say << "\", " << event.clip.value_or("-") << "}";
}

}  // namespace wendivalo::engine
