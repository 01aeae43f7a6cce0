// Test-only variable tables for frames the snapshot builder reads: every
// variable it reads, in the types the game uses, with 64-slot per-car arrays,
// and filler variables that bring a table up to the size of the game's own
// (about 300 variables), for benchmarks.
//
//   ImageSpec spec;
//   spec.variables = snapshot_variables();
//   spec.row_length = pack_variables(spec.variables);
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "iracing/testing/image_encoder.h"

namespace wendivalo::iracing {

inline constexpr std::int32_t kCarSlots = 64;

std::vector<ImageVariable> snapshot_variables();

// `count` Float variables named "Filler0", "Filler1" ..., with a description
// and a unit as the game's variables have.
std::vector<ImageVariable> filler_variables(std::size_t count);

}  // namespace wendivalo::iracing
