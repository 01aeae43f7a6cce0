// Texts whose digits are names, not values: class names ("GT3", "LMP2"),
// corner names ("Turn 1"), car numbers, and the labels of places on the track
// ("sector 2", "turn 5"). Grounding keeps them whole; a line with them taken
// out shows whether it still states a number.
//
//   label_texts_of_facts({{"classes", "GT3\nHypercar\nLMP2"}}) -> {"LMP2", "GT3"}
//   text_without_labels("Best GT3 is 1:40.2", facts)             -> "Best  is 1:40.2"
//   corner_range_covers("T3-5 Esses", 4)                         -> true
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/records/facts.h"

namespace wendivalo::engine {

struct DerivedFacts;

// The facts the label texts are read from: the lists, then `drivers`.
inline constexpr std::string_view kLabelFactKeys[] = {"classes", "corners", "car_numbers",
                                                      "track_turns", "drivers"};

// The lines of `classes`, `corners`, `car_numbers` and `track_turns` that hold
// a digit, and (with s3.ground_by_meaning) the car number that ends a row of
// `drivers`; longest first, equal lengths in the order found. The views point
// into `facts`.
std::vector<std::string_view> label_texts_of_facts(const Facts& facts);
// The same with s3.ground_by_meaning as read by the caller.
std::vector<std::string_view> label_texts_of_facts(const Facts& facts, bool by_meaning);

// The text without the label texts of the facts and, with
// s3.ground_by_meaning, without the sector and turn numbers that the facts
// show as labels; a label number glued to a letter or digit ("Turn4") stays.
std::string text_without_labels(std::string_view text, const Facts& facts);
// The same with the label texts derived once.
std::string text_without_labels(std::string_view text, const DerivedFacts& derived);

// Some line of the `corners` fact covers corner n.
bool corners_fact_covers(const Facts& facts, std::uint32_t n);

// A `corners` line ("T5", "T3-5 Esses") covers corner n: lo <= n <= hi.
bool corner_range_covers(std::string_view corner_line, std::uint32_t n);

}  // namespace wendivalo::engine
