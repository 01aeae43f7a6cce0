// The four wheels as the engineer names them, in the snapshot's wheel order.
#pragma once

#include <array>
#include <string_view>

namespace wendivalo::engine {

inline constexpr std::array<std::string_view, 4> kWheelWords{"front left", "front right",
                                                             "rear left", "rear right"};

}  // namespace wendivalo::engine
