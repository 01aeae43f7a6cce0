// How hard the last hit was: 0 a touch, 1 light, 2 felt, 3 heavy. With the
// switch pe.impact_ladder a detached part, a flat tyre, a damage rise of 0.10
// or a burst summing to 6000 also count, and the force steps are 4000 and
// 1500 instead of 5000 and 1000.
#pragma once

#include <cstdint>

#include "engine/records/impact.h"

namespace wendivalo::engine {

std::uint8_t impact_severity(const ImpactBurst& burst, const DamagePicture& damage);

}  // namespace wendivalo::engine
