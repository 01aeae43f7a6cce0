// The per-session digest state kept by the radio engineer. Only the members
// the knowledge catalogues and the fuel verdict read are here so far; the
// digest adds the rest.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/digest/corner_book.h"
#include "engine/verdicts/lap_use.h"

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

  // Fuel and energy use a lap: `use_per_lap` of each is the published figure.
  LapUseTracker fuel_lap_use;    // litres
  LapUseTracker energy_lap_use;  // in the unit of the energy reading
  bool energy_seen = false;      // the energy reading was above 0 this session
  // Energy use a lap by driver name, from the game's REST answers.
  std::map<std::string, double, std::less<>> rest_energy_use;
};

}  // namespace wendivalo::engine
