// The car-system table: per car model and driver aid (TC, ABS, TC slip, TC
// cut), the dial's range, its off position and which way is more, each row
// with a confidence letter. iRacing reports a dial's setting but not its range
// or direction; this table supplies them.
//
// The table is one strict JSON array: any fault in it (bad JSON, a row without
// "game", "car" or "system", a value of the wrong type, trailing text) leaves
// the whole table empty, without a message.
//
//   const Row* row = car_system_row_find(car_systems(), "BMW M4 GT3 EVO #7", "tc");
//   // row->min 1, row->max 9, row->off_at 10, row->higher_is "more"
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace wendivalo::engine {

// One system of one car.
struct Row {
  std::string game;       // "iracing", "lmu" or "f1_25"
  std::string car;        // the model as the game shows it, or a class description
  std::string system;     // "tc", "abs", "tc_slip" or "tc_cut"
  bool present = false;   // the JSON word "unknown" reads as false
  std::string higher_is;  // "more", "less", "unknown"; empty when missing
  std::optional<std::int64_t> min;
  std::optional<std::int64_t> max;
  std::optional<std::int64_t> off_at;  // the setting that turns the system off
  std::string conf;                    // "V", "S", "U"; empty when missing

  bool operator==(const Row&) const = default;
};

// The rows of a table text, or an empty list when the text is not such an
// array.
std::vector<Row> car_systems_from_text(std::string_view text);

// The embedded table, read on first use (any thread) and never changed.
const std::vector<Row>& car_systems();

// The first-hand row for a car name (as the game gives it) and a system:
// an iRacing row marked "V", present, "more" or "less", with its range given,
// whose car text occurs in the name (ASCII case ignored). Of several, the
// longest car text wins, then the later row. An empty name finds nothing.
const Row* car_system_row_find(std::span<const Row> table, std::string_view car_name,
                               std::string_view system);

}  // namespace wendivalo::engine
