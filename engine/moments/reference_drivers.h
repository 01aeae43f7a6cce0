// The reference drivers' passes of this track's corners against the driver's
// own, one "track" finding per corner where a reading differs by enough to
// talk about: braking point, slowest speed, full-throttle point, exit speed
// and time through the corner. The figures are the `corner_N_rb_*` facts.
//
//   reference_driver_findings(digest, snapshot, facts)[0].note
//     -> "Wendivalo reference, La Source (if asked: ...): they brake about {corner_1_rb_brake_m} m
//     later"
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/digest/digest_state.h"
#include "engine/moments/finding.h"
#include "engine/records/facts.h"
#include "engine/records/history.h"
#include "engine/verdicts/track_guides.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::engine {

// The finding for the corner at `index` (0 is corner 1) named `corner`; none
// when no reading differs by its threshold.
std::optional<Finding> reference_driver_finding(std::size_t index, std::string_view corner,
                                                const CornerPass& theirs, const CornerPass& his,
                                                const Facts& facts);

// The findings over a guide's located corners in lap order: at most the first
// 12, and none from the first nameless corner on. A corner is skipped when the
// reference has no pass of it or the driver only passes that went off.
std::vector<Finding> reference_driver_findings_over(const std::vector<GuideCornerStart>& corners,
                                                    const Reference& reference,
                                                    const std::vector<CornerPass>& own,
                                                    const Facts& facts);

// None unless the facts hold `rb_drivers` and the track has a guide whose lap
// length matches within 2 %; empty when the history carries no reference.
std::optional<std::vector<Finding>> reference_driver_findings(
    const DigestState& digest, const snapshot::GameSnapshot& snapshot, const Facts& facts);

}  // namespace wendivalo::engine
