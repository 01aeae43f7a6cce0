// Car classes named in a line.
//
//   with car_classes "#12\tGT3":
//   claims_fix_numbered_car_class("#12 is the LMP2 closing", facts) -> "#12 is the GT3 closing"
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/records/facts.h"

namespace wendivalo::engine {

// The `car_classes` rows: a car number key ("#12"), a TAB, its class. Rows
// without a TAB are skipped; empty when the fact is missing.
std::vector<std::pair<std::string_view, std::string_view>> claims_car_class_entries(
    const Facts& facts);

// The class value of a car number key; the later row wins when a key repeats.
std::optional<std::string_view> claims_car_class_of(
    const std::vector<std::pair<std::string_view, std::string_view>>& entries,
    std::string_view key);

// In each sentence naming exactly one car number and exactly one class word,
// a class word that is not the car's class (as the facts hold it) becomes
// the car's class name. Everything else is copied as it stands.
std::string claims_fix_numbered_car_class(std::string_view text, const Facts& facts);

}  // namespace wendivalo::engine
