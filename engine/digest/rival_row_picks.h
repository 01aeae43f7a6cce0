// Rival rows picked by driver name: the flagged drivers close to the player,
// and the row of one watched driver.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/digest/rivals_around.h"

namespace wendivalo::engine {

// The drivers, in row order, of the rows that are not the player's own, are
// on the player's lap, less than 1.5 s away either way, and whose name equals
// a flagged name ignoring ASCII case (other letters compare as written).
std::vector<std::string> facts_entries_collect(std::span<const RivalRow> rows,
                                               std::span<const std::string> flagged);

// The first row whose driver is `driver` byte for byte; null when none.
const RivalRow* facts_values_extend(std::span<const RivalRow> rows, std::string_view driver);

}  // namespace wendivalo::engine
