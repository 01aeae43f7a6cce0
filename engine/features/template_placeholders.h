// Distances as the radio says them, and the {fact} placeholders of a line
// template with their values.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/digest/facts.h"

namespace wendivalo::engine {

// "950 meters", "12,005 meters"; only the last three digits are grouped, so
// 1234567 is "1234,567 meters".
std::string format_meters_text(std::uint32_t metres);

// The template's placeholders that name a fact, each with the fact's value,
// ordered by name. Any text between braces counts as a name.
std::map<std::string, std::string> template_split_at_brace(std::string_view templ,
                                                           const Facts& facts);

// Every well-formed placeholder (ASCII letters, digits, '_') with its value
// from `values`, or an empty text when `values` lacks it; ordered by name.
std::map<std::string, std::string> template_placeholder_values(
    std::string_view templ, const std::map<std::string, std::string, std::less<>>& values);

}  // namespace wendivalo::engine
