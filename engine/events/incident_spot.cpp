/*
 * Copies an incident's place field by field into a spot, translating the corner's approach flag
 * and the side into the spot's own enums.
 */
#include "engine/events/incident_spot.h"

namespace wendivalo::engine {

IncidentSpot incident_spot_of(const IncidentPlace& place) {
  IncidentSpot spot;
  // Without a corner, the corner fields and the placement keep their defaults; side and stopped
  // are still filled.
  if (place.corner) {
    spot.corner = place.corner->name;
    spot.turn = place.corner->turns;
    spot.named = place.corner->famous;
    spot.placement = place.corner->approaching ? SpotPlacement::before : SpotPlacement::at;
  }
  switch (place.side) {
    case IncidentSide::left:
      spot.side = SpotSide::left;
      break;
    case IncidentSide::right:
      spot.side = SpotSide::right;
      break;
    case IncidentSide::unknown:
      spot.side = SpotSide::none;
      break;
  }
  spot.stopped = place.stopped;
  return spot;
}

}  // namespace wendivalo::engine
