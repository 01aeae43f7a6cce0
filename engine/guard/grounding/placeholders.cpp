/*
 * Turns lines with "{key}" placeholders into spoken text and offers the smaller scans that
 * templates need. Filling walks the template once: each key is looked up in the facts, then the
 * words after it are tested against the unit the key may be said in, and one failure gives up the
 * whole line. That test joins two tables, the words of each unit group and the group of each key,
 * so a new fact with a unit needs an entry in the key lists. The remaining functions strip
 * placeholders, write place numbers as placeholders, look for empty values and list keys, and do
 * not depend on the filling.
 */
#include "engine/guard/grounding/placeholders.h"

#include <array>
#include <cstddef>
#include <initializer_list>

#include "base/unicode.h"
#include "base/utf.h"
#include "engine/features/feature_registry.h"
#include "engine/guard/text/derived_facts.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/words/radio_names.h"

namespace wendivalo::engine {
namespace {

// The word lists are matched as prefixes of lower-cased text, so entries must be lower case, and
// "place" also covers "places".
constexpr std::string_view kPlaces[] = {"place", "posiç", "lugar"};
// The blank in "min " belongs to the match: "min" at the end of a line or before a comma is not
// taken for a minute word.
constexpr std::string_view kMinutes[] = {"minut", "minute", "min "};
constexpr std::string_view kLaps[] = {"lap", "volta"};
constexpr std::string_view kPercent[] = {"percent", "%", "por cento"};
constexpr std::string_view kStops[] = {"stop", "parada"};
constexpr std::string_view kMin[] = {"min"};
constexpr std::string_view kPole[] = {"da pole", "off pole", "from pole",
                                      "to pole", "of pole",  "pole"};
constexpr std::string_view kSpeedAndDistance[] = {"km/h", "kph",   "mph",   "m ",   "m,",
                                                  "m.",   "metro", "meter", "metre"};
constexpr std::string_view kCars[] = {"car", "carro"};
constexpr std::string_view kPanels[] = {"panel", "painel", "painé"};
constexpr std::string_view kC[] = {"c"};

// The key lists, unlike the word lists, are compared whole: a key that merely contains one of
// these names is not found.
constexpr std::string_view kLapKeys[] = {"run_laps",
                                         "fuel_laps",
                                         "laps_done",
                                         "laps_left",
                                         "tyre_laps",
                                         "since_stop",
                                         "cover_laps",
                                         "timed_laps",
                                         "energy_laps",
                                         "gap_laps_ahead",
                                         "stop_next_laps",
                                         "gap_laps_behind",
                                         "since_stop_ahead",
                                         "catch_laps_ahead",
                                         "since_stop_behind",
                                         "catch_laps_behind",
                                         "faster_arrive_laps",
                                         "catch_laps_lo_ahead",
                                         "catch_laps_hi_ahead",
                                         "catch_laps_lo_behind",
                                         "catch_laps_hi_behind"};
constexpr std::string_view kPercentKeys[] = {"wear_pct", "tread_pct", "brakes_pct",
                                             "rain_chance_pct"};
constexpr std::string_view kPlaceKeys[] = {"places_lost", "incident_places", "places_from_start"};
constexpr std::string_view kMinKeys[] = {"rain_in_min", "time_left_min"};
constexpr std::string_view kCarKeys[] = {"cars_total", "cars_class", "traffic_cars"};
constexpr std::string_view kPanelKeys[] = {"badly_dented", "dented_panels"};

// The groups a word after a placeholder is checked against, in this order.
constexpr UnitGroup kCheckedGroups[] = {UnitGroup::places, UnitGroup::minutes, UnitGroup::laps,
                                        UnitGroup::percent, UnitGroup::stops};

bool listed(std::span<const std::string_view> list, std::string_view key) {
  for (std::string_view item : list)
    if (item == key) return true;
  return false;
}

bool begins_with_any(std::string_view text, std::span<const std::string_view> words) {
  // The first byte rules out nearly every word before a comparison.
  for (std::string_view word : words)
    if (word.empty() || (!text.empty() && text[0] == word[0] && text.starts_with(word)))
      return true;
  return false;
}

bool ends_with_any(std::string_view key, std::initializer_list<std::string_view> endings) {
  for (std::string_view ending : endings)
    if (key.ends_with(ending)) return true;
  return false;
}

// The start of the text after a placeholder, leading white space skipped and
// lower-cased. Sixteen characters hold the longest unit word with room. It is
// written into `buffer` when plain ASCII, else made in `spill`.
std::string_view unit_word_start(std::string_view after, std::span<char> buffer,
                                 std::string& spill) {
  // Skipping stops at the first byte that is not well-formed UTF-8, which then counts as the start
  // of the word.
  std::size_t pos = 0;
  while (pos < after.size()) {
    const base::Utf8Char c = base::utf8_char_at(after, pos);
    if (!c.ok || !base::is_white_space(c.code_point)) break;
    pos += c.length;
  }
  std::size_t end = pos;
  // Counting whole characters rather than bytes keeps the cut from splitting a letter such as the
  // "ç" of "posiç".
  for (int n = 0; n < 16 && end < after.size(); ++n) end += base::utf8_char_at(after, end).length;
  return lower_case_into(after.substr(pos, end - pos), buffer, spill);
}

// Whether the unit word after a placeholder fits the fact.
bool unit_fits(std::string_view key, std::string_view after) {
  // Sixteen UTF-8 characters take at most 64 bytes. Both the buffer and the spill string must
  // outlive `start`, which may point into either.
  std::array<char, 64> buffer;
  std::string spill;
  const std::string_view start = unit_word_start(after, buffer, spill);
  std::optional<UnitGroup> found;
  for (UnitGroup group : kCheckedGroups) {
    if (begins_with_any(start, unit_words(group))) {
      found = group;
      break;
    }
  }
  // Text that opens with none of the five checked groups passes for any key, so "{gap_ahead} cars"
  // is not questioned here.
  if (!found) return true;
  // The second test lets a fact accept a word that was found under another group. For
  // "{rain_in_min} minutes" the group found is minutes and the fact's own is min, but "minutes"
  // begins with "min", so it fits. For "{stops_left} laps" both tests fail and the line is
  // refused.
  if (const std::optional<UnitGroup> own = number_unit_after(key))
    return *own == *found || begins_with_any(start, unit_words(*own));
  // A temperature or a pressure is never said in places, minutes or laps.
  return !ends_with_any(key, {"_c", "_psi", "_kpa"});
}

bool is_letter_or_digit(char32_t c) { return base::is_alphanumeric(c); }

}  // namespace

std::span<const std::string_view> unit_words(UnitGroup group) {
  switch (group) {
    case UnitGroup::places:
      return kPlaces;
    case UnitGroup::minutes:
      return kMinutes;
    case UnitGroup::laps:
      return kLaps;
    case UnitGroup::percent:
      return kPercent;
    case UnitGroup::stops:
      return kStops;
    case UnitGroup::min:
      return kMin;
    case UnitGroup::pole:
      return kPole;
    case UnitGroup::speed_and_distance:
      return kSpeedAndDistance;
    case UnitGroup::cars:
      return kCars;
    case UnitGroup::panels:
      return kPanels;
    case UnitGroup::c:
      return kC;
  }
  // Reached only by a value that is none of the enumerators; with an empty list no word matches.
  return {};
}

// The exact lists come before the general "_pct" ending, so a listed key such as `wear_pct` has
// its unit whatever the feature switch says.
std::optional<UnitGroup> number_unit_after(std::string_view key) {
  if (listed(kLapKeys, key)) return UnitGroup::laps;
  if (listed(kPercentKeys, key)) return UnitGroup::percent;
  if (listed(kPlaceKeys, key)) return UnitGroup::places;
  if (listed(kMinKeys, key)) return UnitGroup::min;
  // With the feature off, an unlisted "_pct" key ends with no unit group, and unit_fits then
  // accepts any unit word after it.
  if (key.ends_with("_pct") && feature_on("s3.percent_facts")) return UnitGroup::percent;
  if (key == "pole_gap") return UnitGroup::pole;
  if (key == "ref_delta") return UnitGroup::speed_and_distance;
  if (key == "stops_left") return UnitGroup::stops;
  if (listed(kCarKeys, key)) return UnitGroup::cars;
  if (listed(kPanelKeys, key)) return UnitGroup::panels;
  // Both the prefix and the ending must match, since endings as short as "_m" say too little about
  // a key on their own.
  if (key.starts_with("corner_") && ends_with_any(key, {"_delta", "_m", "_kmh"}))
    return UnitGroup::speed_and_distance;
  if (key == "hottest_tyre_c") return UnitGroup::c;
  return std::nullopt;
}

std::optional<std::string> fill_placeholders_from_facts(std::string_view templ,
                                                        const Facts& facts) {
  // The temporary lives until the call returns, and the result owns its text, so nothing refers to
  // it afterwards.
  return fill_placeholders_from_facts(templ, DerivedFacts{facts});
}

std::optional<std::string> fill_placeholders_from_facts(std::string_view templ,
                                                        const DerivedFacts& derived) {
  const Facts& facts = derived.facts;
  std::string out;
  // Room for the values: one allocation for most lines.
  out.reserve(templ.size() + 48);
  std::size_t pos = 0;
  while (true) {
    const std::size_t open = templ.find('{', pos);
    if (open == std::string_view::npos) {
      out.append(templ.substr(pos));
      return out;
    }
    out.append(templ.substr(pos, open - pos));
    // The key runs to the first "}", and a "{" on the way becomes part of it: "{a{b}" asks for the
    // fact "a{b", which normally does not exist, so the line is refused.
    const std::size_t close = templ.find('}', open + 1);
    if (close == std::string_view::npos) return std::nullopt;
    const std::string_view key = templ.substr(open + 1, close - open - 1);
    const std::optional<std::string_view> value = fact_text(facts, key);
    // The unit is judged on the template's own text, not on filled values. A second placeholder
    // directly after this one starts with "{" and so counts as no unit word.
    if (!value || !unit_fits(key, templ.substr(close + 1))) return std::nullopt;
    // The fact must be present even though its text is not what gets written: a missing
    // `driver_ahead` has already ended the call above.
    if (key == "driver_ahead" || key == "driver_behind") {
      out.append(derived_radio_name(derived, key == "driver_ahead"));
    } else {
      out.append(*value);
    }
    // The search goes on in the template, not in the output, so braces inside a fact's value are
    // written as they are and never filled in turn.
    pos = close + 1;
  }
}

std::string text_without_placeholders(std::string_view text) {
  std::string out;
  std::size_t depth = 0;
  // Going byte by byte is sound because no byte of a multi-byte UTF-8 character equals a brace.
  for (char c : text) {
    if (c == '{') {
      ++depth;
    } else if (c == '}' && depth > 0) {
      // A "}" at depth zero fails this branch and is copied by the next one, which also keeps the
      // unsigned depth from wrapping below zero.
      --depth;
    } else if (depth == 0) {
      out.push_back(c);
    }
  }
  return out;
}

std::string place_numbers_to_placeholder(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Tells whether the "P" begins a word: in "GP3" the "G" sets it and the text stays as it is.
  bool after_letter_or_digit = false;
  for (std::size_t pos = 0; pos < text.size();) {
    if (text[pos] == 'P' && !after_letter_or_digit) {
      std::size_t digits_end = pos + 1;
      while (digits_end < text.size() && text[digits_end] >= '0' && text[digits_end] <= '9')
        ++digits_end;
      // A "P" without digits is copied like any other character, so a "P{class_place}" already in
      // the text is left alone and a second pass changes nothing.
      if (digits_end > pos + 1) {
        out.append("P{class_place}");
        pos = digits_end;
        // In "P3P4" the second "P" therefore does not begin a word, and the result is
        // "P{class_place}P4".
        after_letter_or_digit = true;  // a digit stands before what follows
        continue;
      }
    }
    const base::Utf8Char c = base::utf8_char_at(text, pos);
    out.append(text.substr(pos, c.length));
    after_letter_or_digit = is_letter_or_digit(c.code_point);
    pos += c.length;
  }
  return out;
}

bool text_has_null_placeholder(std::string_view text) {
  if (text.find("NaN") != std::string_view::npos) return true;
  for (std::string_view word : {"undefined", "null", "None", "N/A", "Infinity"}) {
    // The search resumes one byte after a hit, so a word rejected for its neighbours does not hide
    // a later one: in "nullable null" the second is found.
    for (std::size_t at = text.find(word); at != std::string_view::npos;
         at = text.find(word, at + 1)) {
      const std::size_t end = at + word.size();
      const bool free_before =
          at == 0 || !is_letter_or_digit(base::utf8_char_before(text, at).code_point);
      const bool free_after =
          end == text.size() || !is_letter_or_digit(base::utf8_char_at(text, end).code_point);
      if (free_before && free_after) return true;
    }
  }
  return false;
}

// The keys are views into `templ`, which must outlive them; a key named twice is listed twice.
std::vector<std::string_view> template_placeholder_keys(std::string_view templ) {
  std::vector<std::string_view> keys;
  std::size_t open = templ.find('{');
  while (open != std::string_view::npos) {
    const std::size_t next_open = templ.find('{', open + 1);
    const std::string_view piece =
        templ.substr(open + 1, next_open == std::string_view::npos ? std::string_view::npos
                                                                   : next_open - open - 1);
    const std::size_t close = piece.find('}');
    // A piece with no "}" gives no key. "{a{b}" splits into "a" and "b}" and yields only "b",
    // whereas filling reads the same text as the key "a{b".
    if (close != std::string_view::npos) keys.push_back(piece.substr(0, close));
    open = next_open;
  }
  return keys;
}

bool is_placeholder_key(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    const bool ok =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

// Names the facts lack are left out, and a repeated name keeps a single entry.
std::map<std::string, std::string> template_split_at_brace(std::string_view templ,
                                                           const Facts& facts) {
  std::map<std::string, std::string> out;
  for (std::string_view name : template_placeholder_keys(templ))
    if (const std::optional<std::string_view> value = fact_text(facts, name))
      out.emplace(std::string(name), std::string(*value));
  return out;
}

std::map<std::string, std::string> template_placeholder_values(
    std::string_view templ, const std::map<std::string, std::string, std::less<>>& values) {
  std::map<std::string, std::string> out;
  for (std::string_view name : template_placeholder_keys(templ)) {
    // The key scan accepts any text before a "}", so names such as an empty one or "a b" are
    // dropped here.
    if (!is_placeholder_key(name)) continue;
    // The map's std::less<> comparison allows a lookup by view without building a string for each
    // name.
    const auto it = values.find(name);
    out.emplace(std::string(name), it == values.end() ? std::string() : it->second);
  }
  return out;
}

}  // namespace wendivalo::engine
