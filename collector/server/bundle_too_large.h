// The failure of a moment bundle that does not fit in its byte limit even
// when nothing but one event is left of it.
#pragma once

#include <cstdint>

#include "base/result.h"

namespace wendivalo::collector {

// "a bundle doesn't fit in {limit} bytes even with one event".
base::Failure bundle_too_large_error(std::uint64_t limit);

}  // namespace wendivalo::collector
