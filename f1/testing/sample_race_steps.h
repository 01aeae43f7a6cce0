// The sample race as the engineer's step sees it: the game's snapshot at the
// step rate, from the grid to the flag.
//
//   for (const F1SampleStep& s : f1_sample_race_steps(250'000)) tick(s.t, s.snapshot);
#pragma once

#include <cstdint>
#include <vector>

#include "snapshot/game_snapshot.h"

namespace wendivalo::f1::testing {

struct F1SampleStep {
  double t = 0;  // seconds from the session's start
  snapshot::GameSnapshot snapshot;
};

// A step at the first packet at or after every `step_us`; a step at which
// the state makes no snapshot yet is left out. Empty when a packet of the race does not decode.
std::vector<F1SampleStep> f1_sample_race_steps(std::uint64_t step_us);

}  // namespace wendivalo::f1::testing
