// The step between hand-driven detector updates: a quarter second, exactly
// representable, so the second-long thresholds fall on exact updates.
#pragma once

namespace wendivalo::engine {
// Each test file gets a copy of its own: no two test helpers of one name can
// merge across the files of a binary.
namespace {

inline constexpr double kDt = 0.25;

}  // namespace
}  // namespace wendivalo::engine
