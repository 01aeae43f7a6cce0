// The facts of one moment: a fixed lowercase key (`class_place`, `gap_ahead`,
// units in the suffix) to its value, already formatted as text. A missing key
// means unknown. Lookups take a string_view without building a std::string.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace wendivalo::engine {

struct FactKeyHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

using Facts = std::unordered_map<std::string, std::string, FactKeyHash, std::equal_to<>>;

// The fact's text, or nothing when absent.
std::optional<std::string_view> fact_text(const Facts& facts, std::string_view key);

// The fact read whole as a 64-bit float ("a number"), or nothing when absent
// or not a number.
std::optional<double> facts_number(const Facts& facts, std::string_view key);

// Whether the key is present (the "yes" facts are written only when true).
bool fact_present(const Facts& facts, std::string_view key);

// Whether the fact's text is exactly `word`, byte for byte.
bool fact_is(const Facts& facts, std::string_view key, std::string_view word);

// The fact read whole as a signed 32-bit number: decimal digits after an
// optional sign; anything else, a value out of range or a missing key gives
// nothing ("2.5" and "" give nothing).
std::optional<std::int32_t> fact_i32(const Facts& facts, std::string_view key);

// `laps_left` as a number.
std::optional<double> facts_laps_left(const Facts& facts);

// The fact as a whole number 0..255: ASCII digits after at most one leading
// "+"; anything else, a value above 255 or a missing key gives nothing.
std::optional<std::uint8_t> fact_u8(const Facts& facts, std::string_view key);
// The same reading of a text (a place written in a row of a list fact).
std::optional<std::uint8_t> text_u8(std::string_view text);
// The same reading up to 4294967295 (a turn number, a count).
std::optional<std::uint32_t> text_u32(std::string_view text);

// Whether the fact reads whole as a number strictly below `limit`: how close
// a car is, for the tests that hold coaching back or call a fight. An absent
// key, another text and NaN give false.
bool fact_number_below(const Facts& facts, std::string_view key, double limit);

// A fight: `gap_ahead` below 1.5 s, or else `gap_behind` below 1.5 s.
bool facts_in_fight(const Facts& facts);

}  // namespace wendivalo::engine
