// Values many verdict tests feed in: the non-finite inputs and the track name
// of the Spa guide.
#pragma once

#include <limits>
#include <string_view>

namespace wendivalo::engine {
// Each test file gets a copy of its own: no two test helpers of one name can
// merge across the files of a binary.
namespace {

inline constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kInf = std::numeric_limits<double>::infinity();
inline constexpr std::string_view kSpa = "Spa-Francorchamps";

}  // namespace
}  // namespace wendivalo::engine
