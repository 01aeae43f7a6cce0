/*
 * Builds the spoken name from the turn numbers and the document's name, then falls back step by
 * step until something is left to say.
 */
#include "engine/knowledge/corner_names.h"

#include <fmt/format.h>

#include "engine/features/feature_registry.h"

namespace wendivalo::engine {

std::string corner_spoken_name(const TrackCorner& corner) {
  std::string turns;
  if (corner.turns.size() == 1) {
    turns = fmt::format("turn {}", corner.turns.front());
  } else if (corner.turns.size() >= 2) {
    // Only the two ends are used: turns 2, 3 and 4 give "turns 2 to 4".
    turns = fmt::format("turns {} to {}", corner.turns.front(), corner.turns.back());
  }
  if (corner.name && (corner.famous || !feature_on("nr.corner_names"))) {
    return turns.empty() ? *corner.name : fmt::format("{} ({})", *corner.name, turns);
  }
  if (!turns.empty()) return turns;
  if (!corner.label.empty()) return corner.label;
  if (corner.name) return *corner.name;
  return corner.id;
}

}  // namespace wendivalo::engine
