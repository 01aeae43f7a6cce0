/*
 * Grades a hit by testing from the heaviest level down, so the first test that matches decides.
 * Dents can raise the grade even when the force is low.
 */
#include "engine/verdicts/impact_severity.h"

#include <algorithm>

#include "engine/features/feature_registry.h"

namespace wendivalo::engine {

std::uint8_t impact_severity(const ImpactBurst& burst, const DamagePicture& damage) {
  const auto dented = std::count_if(damage.dents.begin(), damage.dents.end(),
                                    [](std::uint8_t level) { return level > 0; });
  // This comes before the ladder's tests, so a flat tyre or detached part counts only beside a hit
  // or a dent.
  if (!burst.hit && dented == 0) return 0;
  const bool ladder = feature_on("pe.impact_ladder");
  const bool badly_dented = std::any_of(damage.dents.begin(), damage.dents.end(),
                                        [](std::uint8_t level) { return level > 1; });
  const bool broken = damage.detached || damage.flat ||
                      (damage.damage_rise && *damage.damage_rise >= 0.10);
  if (burst.peak_force >= (ladder ? 4000 : 5000) || badly_dented || dented >= 3 ||
      (ladder && broken))
    return 3;
  // A peak of 1200 is 2 with the ladder off, but 1 with it on unless the burst sums to 6000.
  if (burst.peak_force >= (ladder ? 1500 : 1000) || (ladder && burst.force_sum >= 6000)) return 2;
  if (burst.peak_force >= 500 || dented >= 1) return 1;
  return 0;
}

}  // namespace wendivalo::engine
