// Writing facts in their one form: numbers with fixed decimals rounded as
// printf rounds, whole numbers, lap times as m:ss.s, "yes" for true (false
// leaves the key out), lists joined by line feeds. Each writes into the
// build's map (facts_out.h), reusing the storage of an earlier build.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/records/facts_out.h"

namespace wendivalo::engine {

// Inserts or replaces: a later step's value stands.
void fact_set(const FactsOut& facts, std::string_view key, std::string_view value);
void fact_yes(const FactsOut& facts, std::string_view key);
// N0, N1, N2: the number with exactly `decimals` places.
void fact_fixed(const FactsOut& facts, std::string_view key, double value, int decimals);
void fact_whole(const FactsOut& facts, std::string_view key, std::int64_t value);
void fact_lap_time(const FactsOut& facts, std::string_view key, double seconds);
// Items joined by line feeds (may be empty text).
void fact_lines(const FactsOut& facts, std::string_view key, const std::vector<std::string>& lines);

}  // namespace wendivalo::engine
