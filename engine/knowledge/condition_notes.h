// Per-corner advice for track conditions (wet or damp, a cold or hot track,
// night, wind), sourced and keyed by the track knowledge ids and corner labels.
//
// The notes are built into the program as one JSON array; the environment
// variable WENDIVALO_CONDITION_NOTES can name a JSON file that replaces them for
// the whole run. The list is read once, on first use, and never changes. A
// replacement file that cannot be read gives the built-in notes; a text that is
// not a valid notes array gives no notes at all. Nothing is reported.
//
//   for (const ConditionNote& n : condition_notes()) if (n.track_id == id) ...
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace wendivalo::engine {

struct ConditionNote {
  std::string track_id;      // a track document id ("spa")
  std::string corner_label;  // a corner label of that document ("T5-6"), compared exactly
  std::vector<std::int64_t> turns;  // only the first is used; empty when absent
  std::string condition;     // "wet", "damp", "cold", "hot", "night", "wind"; others never match
  std::optional<std::string> finding;  // a corner-fix word; absent: whatever the fix
  std::string text_en;       // the advice, ending with a full stop
  std::string conf;          // "V" or "S"; empty when absent

  bool operator==(const ConditionNote&) const = default;
};

// The notes of this run (built on the first call, then shared read-only).
const std::vector<ConditionNote>& condition_notes();

// The built-in notes table text.
std::string_view condition_notes_embedded_text();

// One notes array: objects with the keys "track_id", "corner_label", "turns",
// "condition", "finding", "text_en", "conf" (others ignored, none twice), or
// arrays of six or seven values in that order. Any fault fails the whole text.
base::Result<std::vector<ConditionNote>> condition_notes_parse(std::string_view text);

// The list for a value of WENDIVALO_CONDITION_NOTES (nothing: unset or not
// UTF-8): the named file when it reads as UTF-8, else `builtin` (the embedded
// text by default); then parsed, a failure giving an empty list.
std::vector<ConditionNote> condition_notes_load(const std::optional<std::string>& variable);
std::vector<ConditionNote> condition_notes_load(const std::optional<std::string>& variable,
                                                std::string_view builtin);

}  // namespace wendivalo::engine
