// A time in seconds written as minutes and seconds with one decimal, the
// seconds rounded to tenths first so a time never reads as 60 seconds:
//
//   format_min_sec(65.3)   -> "1:05.3"
//   format_min_sec(119.96) -> "2:00.0"
#pragma once

#include <string>

namespace wendivalo::engine {

std::string format_min_sec(double seconds);

}  // namespace wendivalo::engine
