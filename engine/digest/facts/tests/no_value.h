// A reading the cases give as not known: a NaN where a number goes.
#pragma once

#include <limits>

namespace wendivalo::engine {
// Each test file gets a copy of its own: no two test helpers of one name can
// merge across the files of a binary.
namespace {

inline constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

}  // namespace
}  // namespace wendivalo::engine
