// Writing facts in their one form: numbers with fixed decimals rounded as
// printf rounds, whole numbers, lap times as m:ss.s, "yes" for true (false
// leaves the key out), lists joined by line feeds.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/records/facts.h"

namespace wendivalo::engine {

// Inserts or replaces: a later step's value stands.
void fact_set(Facts& facts, std::string_view key, std::string value);
void fact_yes(Facts& facts, std::string_view key);
// N0, N1, N2: the number with exactly `decimals` places.
void fact_fixed(Facts& facts, std::string_view key, double value, int decimals);
void fact_whole(Facts& facts, std::string_view key, std::int64_t value);
void fact_lap_time(Facts& facts, std::string_view key, double seconds);
// Items joined by line feeds (may be empty text).
void fact_lines(Facts& facts, std::string_view key, const std::vector<std::string>& lines);

}  // namespace wendivalo::engine
