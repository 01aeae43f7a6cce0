// Small readings of the facts and of a clause that the claim checks share:
// numbers of the facts, the two damage readings, the side a clause speaks of,
// the fuel-state phrase test, the box reasons and lap times.
//
//   claim_fact_number({{"gap_ahead", "1,4"}}, "gap_ahead") -> 1.4
//   claim_side_word("he's right behind")                 -> 1
//   box_reason_has("asked,repair", facts, "repair")      -> true
//   claim_lap_time_s("1:23,4")                            -> 83.4
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "engine/records/facts.h"

namespace wendivalo::engine {

// The whole text as a plain decimal number: an optional sign, digits with an
// optional point, an optional exponent. No blanks, no "inf" or "nan", and a
// comma is no decimal mark here.
std::optional<double> claim_decimal_number(std::string_view text);

// The fact with every "," turned into "." read as a decimal number; a missing
// key or another text gives nothing.
std::optional<double> claim_fact_number(const Facts& facts, std::string_view key);

// Whether the facts show heavy damage: a heavy hit, a badly dented car, a
// repair that is unsafe to skip, a flat tyre, 3 dented panels or more, or a
// part at 30 % or more.
bool claim_damage_check(const Facts& facts);

// Whether the facts show any damage at all, so "the car is fine" is false.
bool claim_car_undamaged_check(const Facts& facts);

// 0 when the lower-cased text names only the car ahead, 1 only the car
// behind, 2 both or neither. English and Portuguese words alike.
std::uint8_t claim_side_word(std::string_view text);

// Whether a fuel-state phrase is at word bounds in the lower-cased clause and
// counts: fuel or energy is named (the two flags), or the phrase found holds a
// fuel stem itself ("save", "poup" ...).
bool claim_fuel_phrase(std::string_view lowered_clause, bool names_fuel, bool names_energy,
                       std::span<const std::string_view> phrases);

// With a reasons text: whether one of its "," pieces is exactly `word` (no
// trimming). Without one: whether the fact `box_reason` exists at all.
bool box_reason_has(std::optional<std::string_view> reasons, const Facts& facts,
                    std::string_view word);

// A lap time in seconds: "83.4", "83,4" or minutes and seconds "1:23.456".
// A second ":" or a part that is no number gives nothing.
std::optional<double> claim_lap_time_s(std::string_view text);

}  // namespace wendivalo::engine
