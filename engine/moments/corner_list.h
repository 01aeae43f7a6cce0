// The track's corners in lap order with their turn numbers and kinds, for a
// driver's question that names a corner by number or by name.
//
//   corner_list_texts(spa.corners)[0] -> "La Source (turn 1, hairpin)"
//   corner_list_texts(spa.corners)[1] -> "Eau Rouge / Raidillon (turns 2-4, fast)"
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/digest/digest_state.h"
#include "engine/moments/finding.h"
#include "engine/records/track_guide.h"

namespace wendivalo::engine {

// One text per corner, in the guide's order: the name, then in brackets the
// turn numbers and the kind that are known; the name alone when neither is.
std::vector<std::string> corner_list_texts(const std::vector<GuideCorner>& corners);

// The "track" finding listing the corners of the digest's guide; none without
// a guide or with `s4.track_guide` off.
std::optional<Finding> corner_list_finding(const DigestState& digest);

}  // namespace wendivalo::engine
