// The fixed words the control lines give a brake-bias control whose higher
// number moves the bias forward.
#pragma once

#include <string_view>

namespace wendivalo::engine {
// Each test file gets a copy of its own: no two test helpers of one name can
// merge across the files of a binary.
namespace {

inline constexpr std::string_view kForward =
    "a higher number moves the brake bias forward (more of the braking on the front axle, "
    "stable on entry), a lower one rearward";

}  // namespace
}  // namespace wendivalo::engine
