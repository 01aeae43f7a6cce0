// The fixed tables that tie a number of a radio line to a fact of the same
// meaning. The order of every list decides ties: the first key that fits wins.
//
//   numeric_fact_keys().front()          -> "last_lap"
//   key_context_words("water_c")         -> {"water", "água", ...}
//   setting_label_key("mapa")            -> "motor_map"
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "engine/guard/text/phrase_book.h"

namespace wendivalo::engine {

// The 379 facts a number may be bound to, in tie order.
std::span<const std::string_view> numeric_fact_keys();

// The 16 facts whose values are lap times ("1:35.3").
std::span<const std::string_view> lap_time_keys();
bool is_lap_time_key(std::string_view key);

// A fact a number may stand for when it lies within `tolerance` of the
// fact's value and is said with one of `unit_words` (or, for temperatures
// and pressures, in a line about brakes, tyres or pressures).
struct MeaningRow {
  std::string_view key;
  double tolerance = 0.0;
  std::span<const std::string_view> unit_words;
};

// The 19 rows, in tie order.
std::span<const MeaningRow> meaning_rows();

// The units that make a number not bare: places, min, laps, percent, stops,
// panels, cars, speed and distance, pole, joined in that order.
std::span<const std::string_view> bare_number_units();

// Words of a clause that say what the fact is about, its meaning's words
// (key_meanings.h); empty for a key no word names.
std::span<const std::string_view> key_context_words(std::string_view key);

// The 10 gap facts, in tie order.
std::span<const std::string_view> gap_fact_keys();
bool is_gap_fact_key(std::string_view key);

// The setting names that decide the number after them, each with the fact it
// binds: "tc", "abs", "map"/"mapa", "cut"/"corte", "slip".
std::span<const PhrasePair> setting_label_words();

// The fact a lower-case setting name stands for; nothing for other words.
std::optional<std::string_view> setting_label_key(std::string_view word);

}  // namespace wendivalo::engine
