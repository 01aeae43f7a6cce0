/*
 * Picks one fixed sentence by the kind of difference and sets the fact's placeholder into it. The
 * amount is never looked up or checked here, so the caller must pass a key whose value is in the
 * unit that sentence names: metres for braking and throttle, km/h for speed.
 */
#include "engine/skills/corner_braking_words.h"

#include "engine/verdicts/fact_templates.h"

namespace wendivalo::engine {

std::string corner_braking_words(DiffKind kind, std::string_view key, bool wet) {
  const std::string k = fact_placeholder(key);
  switch (kind) {
    case DiffKind::brake_early:
      return wet ? "braking " + k +
                       " m earlier than on your best lap there, and the track is wet: that is "
                       "right, do not brake later"
                 : "braking " + k + " m earlier than on your best lap there, brake later";
    case DiffKind::brake_late:
      return "braking " + k + " m later than your best and overshooting, brake at your marker";
    case DiffKind::slow_middle:
      return k + " km/h slower through the corner, carry more speed in";
    case DiffKind::throttle_late:
      return "full throttle " + k + " m later than on your best: pick up the throttle sooner";
    case DiffKind::slow_exit:
      return k + " km/h slower onto the next straight, the exit is the problem";
  }
  // Reached when `kind` matches none of the cases; the caller then gets an empty text.
  return {};
}

}  // namespace wendivalo::engine
