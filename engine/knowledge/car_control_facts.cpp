/*
 * Facts about TC and ABS come from two sources: the car-system table, matched by car name, and the
 * controls in the player's car document. The table path writes setting, maximum and direction
 * together or not at all. facts_tc_scale reads the maximum and direction back, so it gives a word
 * only once they have been written. The overloads without a table or library pass the built-in one
 * to those that take it as an argument.
 */
#include "engine/knowledge/car_control_facts.h"

#include <string>

#include "engine/knowledge/control_direction.h"
#include "engine/features/feature_registry.h"

namespace wendivalo::engine {
namespace {

void system_facts(std::span<const Row> table, std::string_view car_name, std::string_view system,
                  std::uint8_t setting, std::string_view key, std::string_view max_key,
                  std::string_view dir_key, const FactsOut& facts) {
  // A row that is found has both min and max, so they are read below without a check; only off_at
  // may be missing. With min 0, max 12 and off_at 12, setting 12 writes nothing although it is in
  // range, while 11 writes all three facts.
  const Row* row = car_system_row_find(table, car_name, system);
  if (row == nullptr) return;
  // Off, or a number that is not on the dial.
  if (setting < *row->min || setting > *row->max || (row->off_at && setting == *row->off_at)) {
    return;
  }
  fact_put(facts, key, std::to_string(setting));
  fact_put(facts, max_key, std::to_string(*row->max));
  fact_put(facts, dir_key, row->higher_is);
}

// Gives none for a missing direction, an untrusted one and a text that does not settle the way, so
// callers need not handle ControlDirection::unknown.
std::optional<ControlDirection> settled_way(const CarControl& control) {
  if (!control.direction || !knowledge_conf_trusted(control.direction->conf)) return std::nullopt;
  const ControlDirection way = control_direction(control.direction->text);
  if (way == ControlDirection::unknown) return std::nullopt;
  return way;
}

void more_fact(const CarKnowledge& car, std::string_view kind, std::string_view key,
               const FactsOut& facts) {
  for (const CarControl& control : car.controls) {
    if (control.kind != kind) continue;
    // An unsettled control does not end the search: a later one of the same kind may still supply
    // the fact.
    if (const auto way = settled_way(control)) {
      fact_put(facts, key, *way == ControlDirection::higher ? "higher" : "lower");
      return;
    }
  }
}

}  // namespace

void cars_kb_control_facts(std::span<const Row> table, std::string_view car_name, std::uint8_t tc,
                           std::uint8_t abs, const FactsOut& facts) {
  system_facts(table, car_name, "tc", tc, "tc", "tc_max", "tc_dir", facts);
  system_facts(table, car_name, "abs", abs, "abs", "abs_max", "abs_dir", facts);
}

void cars_kb_control_facts(std::string_view car_name, std::uint8_t tc, std::uint8_t abs,
                           const FactsOut& facts) {
  cars_kb_control_facts(car_systems(), car_name, tc, abs, facts);
}

std::optional<std::string_view> facts_tc_scale(const Facts& facts, std::uint8_t tc) {
  const std::optional<std::uint8_t> tc_max = fact_u8(facts, "tc_max");
  // A missing tc_dir compares unequal to "more", so it ends here just as "less" does.
  if (!tc_max || fact_text(facts, "tc_dir") != "more") return std::nullopt;
  // With tc_max 9, a tc of 8 gives "up" and 9 gives "top".
  return tc < *tc_max ? "up" : "top";
}

std::optional<std::string_view> car_controls_tc_word(std::span<const CarKnowledge> library,
                                                     const snapshot::GameSnapshot& snapshot,
                                                     std::uint8_t tc, std::uint8_t tc_max) {
  const CarKnowledge* car = cars_kb_player_document(library, snapshot);
  if (car == nullptr) return std::nullopt;
  for (const CarControl& control : car->controls) {
    if (control.kind != "tc") continue;
    // Only the first TC control counts, whatever it holds.
    if (settled_way(control) != ControlDirection::higher || tc_max == 0) return std::nullopt;
    return tc < tc_max ? "up" : "top";
  }
  return std::nullopt;
}

std::optional<std::string_view> car_controls_tc_word(const snapshot::GameSnapshot& snapshot,
                                                     std::uint8_t tc, std::uint8_t tc_max) {
  return car_controls_tc_word(cars_kb(), snapshot, tc, tc_max);
}

void car_controls_direction_facts(std::span<const CarKnowledge> library,
                                  const snapshot::GameSnapshot& snapshot, const FactsOut& facts) {
  if (!feature_on("sk.car_controls")) return;
  const CarKnowledge* car = cars_kb_player_document(library, snapshot);
  if (car == nullptr) return;
  more_fact(*car, "tc", "kb_tc_more", facts);
  more_fact(*car, "abs", "kb_abs_more", facts);
}

void car_controls_direction_facts(const snapshot::GameSnapshot& snapshot, const FactsOut& facts) {
  car_controls_direction_facts(cars_kb(), snapshot, facts);
}

}  // namespace wendivalo::engine
