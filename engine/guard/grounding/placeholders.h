// Fact placeholders in radio lines: "{gap_ahead}" is filled from the Facts
// when the line is said, so the value said is the live one. Filling checks the
// unit word after each placeholder against the units the fact may be said in.
//
//   fill_placeholders_from_facts("Gap {gap_ahead}", {{"gap_ahead", "1.4"}}) -> "Gap 1.4"
//   fill_placeholders_from_facts("{places_lost} laps", facts)             -> none
//   place_numbers_to_placeholder("P3, two tenths")   -> "P{class_place}, two tenths"
#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/records/facts.h"

namespace wendivalo::engine {

struct DerivedFacts;

// The groups of unit words a number (or a placeholder) may be followed by.
// `minutes` is what a line may say after a placeholder, `min` what a minute
// fact accepts.
enum class UnitGroup {
  places,
  minutes,
  laps,
  percent,
  stops,
  min,
  pole,
  speed_and_distance,
  cars,
  panels,
  c,
};

// The group's lower-case words in order. "posiç" and "painé" are prefixes;
// "m ", "m," and "m." carry the next character so a bare "m" inside a word
// does not count.
std::span<const std::string_view> unit_words(UnitGroup group);

// The unit words a number standing for this fact may be followed by, or
// nothing when the fact has no unit list. Keys ending in "_pct" beyond the
// listed ones say percent only while "s3.percent_facts" is on.
std::optional<UnitGroup> number_unit_after(std::string_view key);

// The template with every placeholder replaced by its fact's text (for
// `driver_ahead` and `driver_behind` the radio name), or nothing when it
// cannot be said with these facts: an unclosed "{", a key the facts lack, or
// a place, minute, lap, percent or stop word after a placeholder whose fact
// is not said in that unit.
std::optional<std::string> fill_placeholders_from_facts(std::string_view templ, const Facts& facts);
// The same with the radio names derived once.
std::optional<std::string> fill_placeholders_from_facts(std::string_view templ,
                                                        const DerivedFacts& derived);

// The text without placeholders. Braces nest, and a "}" with no "{" open is
// kept; an unclosed "{" drops the rest. (Knowledge text uses the flat
// text_strip_placeholders, which drops every "}".)
//   "a}b{c}d" -> "a}bd", "x{{y}z}w" -> "xw"
std::string text_without_placeholders(std::string_view text);

// Each "P" that begins a word and is followed by ASCII digits, with those
// digits, written "P{class_place}"; what follows the digits stays.
std::string place_numbers_to_placeholder(std::string_view text);

// Whether a placeholder was filled with no value: "NaN" anywhere, or one of
// "undefined", "null", "None", "N/A", "Infinity" standing as a word of its own.
bool text_has_null_placeholder(std::string_view text);

// The text before the first "}" of every piece after a "{", in order: the
// placeholder keys a template names, well formed or not.
std::vector<std::string_view> template_placeholder_keys(std::string_view templ);

// Whether a key names a fact: not empty, only ASCII letters, digits and "_".
bool is_placeholder_key(std::string_view text);

// The facts a template names, each with a copy of its value, ordered by key;
// any text between "{" and the next "}" counts as a key.
std::map<std::string, std::string> template_split_at_brace(std::string_view templ,
                                                           const Facts& facts);

// Every well-formed placeholder (ASCII letters, digits, '_') with its value
// from `values`, or an empty text when `values` lacks it; ordered by name.
std::map<std::string, std::string> template_placeholder_values(
    std::string_view templ, const std::map<std::string, std::string, std::less<>>& values);

}  // namespace wendivalo::engine
