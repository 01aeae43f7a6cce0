// The knowledge line of the moment: with the switch kn.offer on, one line of
// the track briefing that suits this moment (first-lap danger or the briefing
// before the start, what a stop costs when the window opens or under caution,
// the next key corner on a lap that lost time there, a weather note, fuel where
// the tank is short), cut down to what names only turns, and not yet said in
// this event. Asked only while the driver is off the brakes with the wheel
// straight. Pacing and the guard's rules stay with the caller; this is stateless.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "engine/knowledge/track_library.h"
#include "engine/records/facts.h"
#include "engine/verdicts/corner_losses.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::engine {

struct DigestState;

// `key` and `text` hold the same cleaned line.
struct KnowledgeOffer {
  std::string key;
  std::string text;

  bool operator==(const KnowledgeOffer&) const = default;
};

// What the digest says of the moment: its facts, its situation word (empty
// when none) and the last lap's costliest corner.
struct KnowledgeMoment {
  const Facts& facts;
  std::string_view occasion;
  std::optional<CornerLoss> loss;
};

// `said`: the cleaned knowledge lines already said in this event. The facts
// and the corner loss come from the digest.
std::optional<KnowledgeOffer> knowledge_line_offer(const DigestState& digest,
                                                   const snapshot::GameSnapshot& snapshot,
                                                   std::span<const std::string> said);

std::optional<KnowledgeOffer> knowledge_line_offer(const TrackLibrary& library,
                                                   const DigestState& digest,
                                                   const snapshot::GameSnapshot& snapshot,
                                                   std::span<const std::string> said);

// The same for a moment the digest has already described.
std::optional<KnowledgeOffer> knowledge_line_offer(const TrackLibrary& library,
                                                   const DigestState& digest,
                                                   const snapshot::GameSnapshot& snapshot,
                                                   std::span<const std::string> said,
                                                   const KnowledgeMoment& moment);

}  // namespace wendivalo::engine
