// Which of the track briefing's lines may be offered now, each with the rank
// the offer sorts by (0 first). The caller judges the moment; this holds the
// rule per kind of line.
//
//   a fuel line with `offer` set, any moment -> {4, text}
//   a braking-zone line                      -> nothing, ever
#pragma once

#include <string_view>
#include <vector>

#include "engine/knowledge/knowledge_sentences.h"
#include "engine/knowledge/track_briefing.h"

namespace wendivalo::engine {

struct PitWindowConditions {
  bool race = false;
  bool ideal_lap_reached = false;  // the pit window is open
  std::string_view situation;      // the digest's situation word
  bool quiet = false;              // qualifying, recovery, practice or clear
  bool parked = false;             // in the pits or garage early on, or standing there
};

// Kept lines in the input's order (the caller sorts by rank):
//   track        rank 5 in a race, else 0; when `offer` is set or parked
//   first_lap    0, when `offer` is set
//   pit_lane     1, in a race once the window is open or under "pit" or "caution"
//   weather      3 and fuel 4, when `offer` is set
//   next_corner  2, when time was lost there, quiet, and 450 to 1300 m ahead
std::vector<KnowledgeCandidate> pit_window_entry_codes(std::vector<BriefingLine> entries,
                                                       const PitWindowConditions& now);

}  // namespace wendivalo::engine
