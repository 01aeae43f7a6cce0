// The other classes' entries of the field list (one per class leader): as
// "class\tdriver" lines for the facts, or as entries for the standings.
//
//   entries {LMP2, Ana}, {GT3, Rui}, player class GT3:
//     facts_format_collect -> {"LMP2\tAna"};  standings_rows_copy -> {{LMP2, Ana}}
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/records/field_readings.h"

namespace wendivalo::engine {

// One "<class>\t<driver>" line per entry whose class is not `player_class`.
std::vector<std::string> facts_format_collect(std::span<const FieldEntry> entries,
                                              std::string_view player_class);

// The entries whose class is not `player_class`, in order.
std::vector<FieldEntry> standings_rows_copy(std::span<const FieldEntry> entries,
                                            std::string_view player_class);

}  // namespace wendivalo::engine
