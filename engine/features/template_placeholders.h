// Distances as the radio says them.
#pragma once

#include <cstdint>
#include <string>

namespace wendivalo::engine {

// "950 meters", "12,005 meters"; only the last three digits are grouped, so
// 1234567 is "1234,567 meters".
std::string format_meters_text(std::uint32_t metres);

}  // namespace wendivalo::engine
