// The lap length of the test track and the digest clock the scenes tick at.
#pragma once

namespace wendivalo::engine {
// Each test file gets a copy of its own: no two test helpers of one name can
// merge across the files of a binary.
namespace {

inline constexpr double kLapM = 5000;
inline constexpr double kNow = 1000;

}  // namespace
}  // namespace wendivalo::engine
