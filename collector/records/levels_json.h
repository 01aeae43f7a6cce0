// The radio levels as JSON (a LevelsWire object), and the WENDIVALO_LEVEL
// override read when the radio engineer starts.
//
//   auto wire = levels_wire_read(value);              //
//   {"overall":"less","topics":{"tyres":"more"}} if (wire) levels =
//   engine::radio_levels_from_wire(*wire); LevelsFromEnv env = radio_levels_from_env();      //
//   never fails: defaults plus a message if (env.problem) log(levels_problem_text(*env.problem));
//
// Level and topic words are read strictly (case counts, no catch-all). Keys
// other than `overall` and `topics` are skipped; either of those two given
// twice fails, while a topic given twice inside `topics` keeps the later level.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/json.h"
#include "base/result.h"
#include "engine/guard/review/radio_levels.h"

namespace wendivalo::collector {

// One LevelsWire object; null, like any value that is not an object, fails.
base::Result<engine::LevelsWire> levels_wire_read(const base::json::Value& v);

// A whole text holding one LevelsWire object (only white space after it),
// packed.
base::Result<engine::RadioLevels> levels_wire_from_json(std::string_view text);

// {"overall": word, "topics": {topic: word, ...}} with the topics in topic
// order; no topic levels gives an empty `topics` object, never a missing key.
base::json::Value levels_wire_to_json(const engine::LevelsWire& wire);

// Set levels as a LevelsWire object, unset levels as null.
base::json::Value radio_levels_to_json(const engine::RadioLevels& levels);

// A value that did not read: the value trimmed, and the reader's reason.
struct LevelsProblem {
  std::string value;
  std::string reason;
};

// "WENDIVALO_LEVEL={value}: {reason}".
std::string levels_problem_text(const LevelsProblem& problem);

struct LevelsFromEnv {
  engine::RadioLevels levels;  // always set: the defaults when the value did not read
  std::optional<LevelsProblem> problem;
};

// The override from the raw value (absent when the variable is unset). The
// value is trimmed; empty, or not valid UTF-8, gives the defaults (overall
// normal, no topic levels); a value starting with "{" is the JSON form; any
// other is taken as the overall word, placed as it is (not escaped) into
// {"overall": "<value>"} and read as the JSON form.
LevelsFromEnv radio_levels_from_env(std::optional<std::string_view> raw);
// The same from the process environment.
LevelsFromEnv radio_levels_from_env();

}  // namespace wendivalo::collector
