// One decision of the guard, as it goes to the session's timeline: the line
// as it stood when the rule judged it, the rule's fixed reason text ("cut:
// ...", "dropped: ...", "spoken: ...") and the session time of the decision.
// The engineer takes the guard's log every step, so it never grows without
// bound.
#pragma once

#include <string>

namespace wendivalo::engine {

struct GuardLogEntry {
  std::string tag;     // the line's text as the rule received it
  std::string reason;  // a fixed text beginning with its verdict word and a colon
  double t_s = 0;      // session seconds
  bool operator==(const GuardLogEntry&) const = default;
};

}  // namespace wendivalo::engine
