// Small readings of the facts and of a clause that the claim checks share:
// numbers of the facts, the two damage readings, the side a clause speaks of,
// the fuel-state phrase test, the box reasons, lap times and the race-math
// readings of a role's car.
//
//   claim_fact_number({{"gap_ahead", "1,4"}}, "gap_ahead") -> 1.4
//   claim_side_word("he's right behind")                 -> 1
//   box_reason_has("asked,repair", facts, "repair")      -> true
//   claim_lap_time_s("1:23,4")                            -> 83.4
#pragma once

#include <array>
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

// The race-math targets, in the order they are always tried; each one's facts
// are its key followed by "_driver", "_place", "_gap", "_gain" ...
inline constexpr std::array<std::string_view, 4> kRaceMathRoles = {"leader", "podium", "two_ahead",
                                                                   "three_ahead"};

// The role's fact named by `word` ("pace", "gain") read as a plain decimal
// number; nothing when missing or not a number.
std::optional<double> claims_role_fact_number(std::string_view role, std::string_view word,
                                              const Facts& facts);

// Whether the driver catches the role's car at the current pace: its
// "_quicker" fact is there and its "_pace" reads at least its "_gain".
bool claims_pace_gain_word(std::string_view role, const Facts& facts);

}  // namespace wendivalo::engine
