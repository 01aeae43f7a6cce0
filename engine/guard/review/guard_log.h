// One decision of the guard, as it goes to the session's timeline: the line
// as it stood when the rule judged it, the rule's fixed reason text ("cut:
// ...", "dropped: ...", "spoken: ...", "rewritten: ...") and the session time
// of the decision; a rewrite also keeps the words it made of the line. The
// engineer takes the guard's log every step, so it never grows without bound.
#pragma once

#include <optional>
#include <string>

namespace wendivalo::engine {

struct GuardLogEntry {
  std::string tag;     // the line's text as the rule received it
  std::string reason;  // a fixed text beginning with its verdict word and a colon
  double t_s = 0;      // session seconds
  std::optional<std::string> rewritten_to{};  // a rewrite's text after it
  bool operator==(const GuardLogEntry&) const = default;
};

}  // namespace wendivalo::engine
