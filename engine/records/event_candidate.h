// One race event offered as a candidate line: its id ("e1", "e2" ... counted
// over the session), the event's kind, its sentence, its voice clip when it
// has one, when it happened and how urgent it is. The digest makes them; the
// moments and the guard read them.
#pragma once

#include <optional>
#include <string>

#include "engine/events/race_event.h"

namespace wendivalo::engine {

struct EventCandidate {
  std::string id;
  std::string kind;
  std::string say;
  std::optional<std::string> clip;
  double t_s = 0;
  Priority priority = Priority::info;

  bool operator==(const EventCandidate&) const = default;
};

}  // namespace wendivalo::engine
