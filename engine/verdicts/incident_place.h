// Where a car had its incident, as the radio says it: the guide corner it is
// in or coming up to, the side of the track it sits on, and whether it has
// stopped.
//
//   IncidentPlace place = incident_place(snap, snap.cars[3]);
//   if (place.corner && !place.corner->approaching) { ... "at" the corner ... }
#pragma once

#include <cstdint>
#include <optional>

#include "engine/verdicts/track_guides.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::engine {

enum class IncidentSide : std::uint8_t { unknown, left, right };

struct IncidentPlace {
  std::optional<GuideCornerAt> corner;  // none off the guide or outside its corners
  IncidentSide side = IncidentSide::unknown;
  bool stopped = false;  // under 15 km/h

  bool operator==(const IncidentPlace&) const = default;
};

// The car's place on the session's track; the side only when the car sits at
// least 2 m off the centre line.
IncidentPlace incident_place(const snapshot::GameSnapshot& snapshot,
                             const snapshot::CarSnapshot& car);

}  // namespace wendivalo::engine
