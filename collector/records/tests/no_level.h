// A short name for "no level set", so level tables stay one row a line.
#pragma once

#include <cstdint>

#include "engine/guard/review/radio_levels.h"

namespace wendivalo::collector {
// Each test file gets a copy of its own: no two test helpers of one name can
// merge across the files of a binary.
namespace {

inline constexpr std::uint8_t N = engine::kNoLevel;

}  // namespace
}  // namespace wendivalo::collector
