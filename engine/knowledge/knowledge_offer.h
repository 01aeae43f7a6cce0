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

#include "engine/knowledge/digest_services.h"
#include "engine/knowledge/track_library.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::engine {

struct DigestState;

// `key` and `text` hold the same cleaned line.
struct KnowledgeOffer {
  std::string key;
  std::string text;

  bool operator==(const KnowledgeOffer&) const = default;
};

// `said`: the cleaned knowledge lines already said in this event. The digest
// builds the facts, the situation and the corner loss through `services`.
std::optional<KnowledgeOffer> knowledge_line_offer(const DigestState& digest,
                                                   const snapshot::GameSnapshot& snapshot,
                                                   std::span<const std::string> said,
                                                   const DigestServices& services);

std::optional<KnowledgeOffer> knowledge_line_offer(const TrackLibrary& library,
                                                   const DigestState& digest,
                                                   const snapshot::GameSnapshot& snapshot,
                                                   std::span<const std::string> said,
                                                   const DigestServices& services);

}  // namespace wendivalo::engine
