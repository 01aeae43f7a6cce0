// The corners the driver has to fix, for the notebook's memory: the lines of
// the fact `corner_fixes`, the corner of the last spin first, then the
// corners that lose the most time.
#pragma once

#include <vector>

#include "engine/records/facts.h"
#include "engine/verdicts/fix_kinds.h"

namespace wendivalo::engine {

// Empty when the fact is absent or no line reads as a corner.
std::vector<CornerFixLine> digest_car_note(const Facts& facts);

}  // namespace wendivalo::engine
