// Facts about the player's traction control and ABS from the car knowledge:
// the setting, the top of its scale and which way is more. The digest calls
// these while it builds the facts of a moment; the radio lines about TC and
// ABS are held to what they write.
//
//   cars_kb_control_facts("BMW M4 GT3 EVO", 6, 12, facts);
//   // tc "6", tc_max "9", tc_dir "more"; ABS 12 is the off position: no abs facts
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "engine/knowledge/car_system_rows.h"
#include "engine/knowledge/cars_kb.h"
#include "engine/records/facts_out.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::engine {

// iRacing, where the game gives the dials' settings but not their scales:
// `tc`, `tc_max`, `tc_dir`, then `abs`, `abs_max`, `abs_dir` from the
// car-system row of the car name. A setting off the dial or at the row's off
// position writes nothing for that system.
void cars_kb_control_facts(std::string_view car_name, std::uint8_t tc, std::uint8_t abs,
                           const FactsOut& facts);
void cars_kb_control_facts(std::span<const Row> table, std::string_view car_name, std::uint8_t tc,
                           std::uint8_t abs, const FactsOut& facts);

// "up" while the TC can go one click higher, "top" at or above the top of its
// scale, from `tc_max` and `tc_dir` already in the facts; nothing unless
// `tc_dir` is "more" and `tc_max` a whole number 0..255.
std::optional<std::string_view> facts_tc_scale(const Facts& facts, std::uint8_t tc);

// The same word from the player's car document, for games that report the
// TC maximum: only when its first "tc" control's direction is trusted and
// reads "a higher number is more", and the maximum is not zero.
std::optional<std::string_view> car_controls_tc_word(const snapshot::GameSnapshot& snapshot,
                                                     std::uint8_t tc, std::uint8_t tc_max);
std::optional<std::string_view> car_controls_tc_word(std::span<const CarKnowledge> library,
                                                     const snapshot::GameSnapshot& snapshot,
                                                     std::uint8_t tc, std::uint8_t tc_max);

// `kb_tc_more` and `kb_abs_more` ("higher" or "lower") from the first control
// of each kind whose trusted direction text settles the way. Nothing while the
// switch sk.car_controls is off.
void car_controls_direction_facts(const snapshot::GameSnapshot& snapshot, const FactsOut& facts);
void car_controls_direction_facts(std::span<const CarKnowledge> library,
                                  const snapshot::GameSnapshot& snapshot, const FactsOut& facts);

}  // namespace wendivalo::engine
