// The per-session digest state kept by the radio engineer. Only the members
// the knowledge catalogues read are here so far; the digest adds the rest.
#pragma once

#include <optional>
#include <string>

#include "engine/digest/corner_book.h"

namespace wendivalo::engine {

// The player's latest penalty as the Le Mans Ultimate results stream words it.
struct LatestPenalty {
  std::string kind;     // "Drive Thru", "Stop/Go", "Time Penalty"
  std::string reason;
  std::string figures;  // the text between kind and reason
};

struct DigestState {
  CornerBook corner_book;
  std::optional<LatestPenalty> latest_penalty;  // cleared on a new session
};

}  // namespace wendivalo::engine
