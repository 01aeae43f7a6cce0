// Which way a car control's number moves, read from the direction text of the
// car knowledge ("Higher = more intervention", "1 = most, 12 = least"). The
// reader knows only the wording the knowledge documents use and answers
// `unknown` whenever the text hedges or contradicts itself: a wrong way would
// have the driver turn a dial the wrong way.
//
//   control_direction("Higher = more intervention") -> ControlDirection::higher
//   control_direction("1 = most, 12 = least")       -> ControlDirection::lower
//   control_direction("Not confirmed: higher = more") -> ControlDirection::unknown
#pragma once

#include <string_view>

namespace wendivalo::engine {

enum class ControlDirection {
  higher,  // a higher number is more of the control's effect
  lower,   // a lower number is more
  unknown,
};

ControlDirection control_direction(std::string_view text);

}  // namespace wendivalo::engine
