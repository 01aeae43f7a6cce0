// The number texts of a line that some fact backs, for grounding the numbers
// an answer says.
//
//   allowed numbers {83.4}: "83.4", "1:23.4" and "83.44" are backed;
//                           "83.5" and "1:23.5" are not
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace wendivalo::engine {

// In order, each text equal byte for byte to an allowed text, or reading as a
// decimal number (else as m:ss.s) strictly within 0.05 of an allowed number.
std::vector<std::string> grounding_lap_labels_collect(
    std::span<const std::string_view> texts, std::span<const std::string_view> allowed_texts,
    std::span<const double> allowed_numbers);

}  // namespace wendivalo::engine
