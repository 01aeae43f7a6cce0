// The turn labels a track guide names ("T4"), for telling a corner's label
// from a spoken number: first the labels written in the guide's notes, then
// "T<n>" for each corner numbered by a single turn. Duplicates stay; callers
// sort.
//
//   turn_labels_next("T4/T5 and t6")                  -> {"T4", "T5"}
//   flattened_items_next({"T1 or T2"}, corners 6, 2-3) -> {"T1", "T2", "T6"}
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/records/track_guide.h"

namespace wendivalo::engine {

// The labels in one text: pieces cut at every character that is not an ASCII
// letter or digit (non-ASCII letters cut too), kept when they read "T" and
// digits; "Turn 3" gives none.
std::vector<std::string> turn_labels_next(std::string_view text);

// The labels of all notes in order, then "T" and the turn text of each corner
// whose turn text is all ASCII digits ("2-3" and "" give nothing).
std::vector<std::string> flattened_items_next(std::span<const std::string> notes,
                                              std::span<const GuideCorner> corners);

}  // namespace wendivalo::engine
