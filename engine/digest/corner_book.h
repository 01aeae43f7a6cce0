// The digest's record of the player's corners at the current track: the guide
// found for the track and, when its lap length matches, its located corners.
// Only the parts the knowledge entries read are here so far; the digest adds
// the passes and times it keeps per corner.
#pragma once

#include <string>
#include <vector>

#include "engine/verdicts/track_guide.h"

namespace wendivalo::engine {

struct CornerBook {
  std::string track;                 // the track name the book was built for
  const TrackGuide* guide = nullptr;  // kept even when its lap length does not match
  // The guide's located corners in guide order; empty unless the guide's lap
  // length matches the track's. A corner's index here is its identity.
  std::vector<const GuideCorner*> corners;
};

// The corner of the latest lap that lost the most against the reference.
struct CornerLoss {
  std::string name;   // the guide corner's name
  double loss_s = 0;  // latest segment time minus the best
};

}  // namespace wendivalo::engine
