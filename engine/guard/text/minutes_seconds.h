// A lap time said as minutes, a colon and seconds, read as seconds.
//
//   parse_minutes_seconds("1:35.3")  -> 95.3
//   parse_minutes_seconds("1:35")    -> 95
//   parse_minutes_seconds(":35")     -> none
//   parse_minutes_seconds("1:35:00") -> none
#pragma once

#include <optional>
#include <string_view>

namespace wendivalo::engine {

// Both sides of the first ":" must read whole as decimal numbers.
std::optional<double> parse_minutes_seconds(std::string_view text);

}  // namespace wendivalo::engine
