// The place of a car's incident in the form the yellow and slow-car words
// take it.
#pragma once

#include "engine/verdicts/incident_place.h"
#include "engine/words/words_context.h"

namespace wendivalo::engine {

IncidentSpot incident_spot_of(const IncidentPlace& place);

}  // namespace wendivalo::engine
