// The numbers that are not finite, which every writer turns into null.
#pragma once

#include <limits>

namespace wendivalo::collector {
// Each test file gets a copy of its own: no two test helpers of one name can
// merge across the files of a binary.
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

}  // namespace
}  // namespace wendivalo::collector
