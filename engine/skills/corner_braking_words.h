// The words for one corner correction against the driver's best lap, as a
// template whose amount (metres or km/h) is the fact `key` in braces.
//
//   corner_braking_words(DiffKind::slow_exit, "corner_delta", false)
//     -> "{corner_delta} km/h slower onto the next straight, the exit is the problem"
#pragma once

#include <string>
#include <string_view>

#include "engine/records/diff_kind.h"

namespace wendivalo::engine {

// `wet` is the caller's judgement of the track; it changes only the
// brake_early words, since braking earlier is right in the wet.
std::string corner_braking_words(DiffKind kind, std::string_view key, bool wet);

}  // namespace wendivalo::engine
