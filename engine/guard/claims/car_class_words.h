// Car classes named in a line, and two small word helpers the claim checks
// share.
//
//   with car_classes "#12\tGT3":
//   claims_fix_numbered_car_class("#12 is the LMP2 closing", facts) -> "#12 is the GT3 closing"
//   text_capitalize_first("ßtraße")                 -> "SStraße"
//   claims_surname_in_text("Jonas's pace", "Jonas") -> true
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

// The text with its first character upper-cased (possibly to several).
std::string text_capitalize_first(std::string_view text);

// Whether a surname of three characters or more is one of the text's runs of
// letters, exactly as written; digits and apostrophes separate the runs.
bool claims_surname_in_text(std::string_view text, std::string_view surname);

}  // namespace wendivalo::engine
