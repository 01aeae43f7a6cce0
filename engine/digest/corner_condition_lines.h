// One line per corner of the last lap against the best: as on the best, a big
// loss, or the loss as the {corner_N_loss} placeholder with the braking words
// when the way the pass differed is known.
//
//   {"Eau Rouge", index 2, 0.4 s, brake_early}
//     -> "Eau Rouge {corner_3_loss} s slower, <braking words with {corner_3_delta}>"
#pragma once

#include <span>
#include <string>
#include <vector>

#include "engine/verdicts/corner_losses.h"

namespace wendivalo::engine {

// Rows of corners beyond the twelfth have no fact keys and give no line. The
// braking words take their wet form while "sk.corner_conditions" is on and
// it rains (`raining` from 0.05) or the track is wet (`wetness_avg` from 0.5).
std::vector<std::string> corner_condition_lines(std::span<const CornerLossRow> losses,
                                                double raining, double wetness_avg);

}  // namespace wendivalo::engine
