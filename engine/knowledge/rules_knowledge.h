// The games' racing rules as a race engineer needs them: one JSON document per
// game (F1 25, iRacing, Le Mans Ultimate) built into the program, read once on
// first use into a table that never changes afterwards.
//
// Reading is lenient: a document that is not JSON or has no "id" adds one
// error text to the table and no document; a rule, number, wording or saying
// without its required fields is skipped and the rest keep their order. Every
// text is trimmed. Nothing is logged.
//
//   if (const GameKnowledge* rules = game_rules_for(snap.sim))
//     if (const GameRule* r = find_game_rule(*rules, "pen_drive_through")) ...
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/knowledge/knowledge_text.h"
#include "snapshot/sim.h"

namespace wendivalo::engine {

// A figure of a rule ("Laps to serve": 3 laps).
struct RuleNumber {
  std::string label;  // never empty
  std::string unit;   // "laps", "s", "min", "points", "km/h"...; may be empty
  double v = 0.0;
  char conf = 'U';

  bool operator==(const RuleNumber&) const = default;
};

// A wording an engineer may use; `say` may hold placeholders such as {n}.
struct EngineerWording {
  std::string when;  // may be empty
  std::string say;   // never empty
  char conf = 'U';

  bool operator==(const EngineerWording&) const = default;
};

// Something never to say about the rule, and why.
struct WrongSaying {
  std::string say;  // never empty
  std::string why;  // may be empty
  char conf = 'U';

  bool operator==(const WrongSaying&) const = default;
};

struct GameRule {
  std::string id;     // "pen_drive_through"; never empty
  std::string topic;  // "penalty", "flag", ...; empty when missing
  std::string title;  // never empty
  std::string rule;   // what the rule says in this game; may be empty
  std::vector<std::string> sessions;  // "race", "qualifying", "practice" or "all"
  std::vector<RuleNumber> numbers;
  std::vector<EngineerWording> engineer_says;
  std::vector<WrongSaying> wrong_to_say;
  std::optional<std::string> trigger;  // never empty when present
  std::optional<std::string> served;   // never empty when present
  std::optional<KnowledgeText> differs_from_real;
  char conf = 'U';

  bool operator==(const GameRule&) const = default;
};

// One game's document: "f1", "iracing" or "lmu", with its rules in order.
struct GameKnowledge {
  std::string id;
  std::vector<GameRule> rules;

  bool operator==(const GameKnowledge&) const = default;
};

struct GameRulesTable {
  std::vector<GameKnowledge> documents;
  std::vector<std::string> errors;  // "file {index}: {message}", "file {index}: no id"
};

// The program's table from the embedded documents (f1, iracing, lmu at the
// indices 0, 1, 2), built on the first call.
const GameRulesTable& game_rules_table();

// A table from document texts; each text's index in the list is the one its
// error names.
GameRulesTable game_rules_table_from_texts(std::span<const std::string_view> texts);

// The document for the game ("lmu", "f1", "iracing", compared exactly; the
// first match wins), or null. The overload without a table reads the
// program's table.
const GameKnowledge* game_rules_for(const GameRulesTable& table, snapshot::Sim sim);
const GameKnowledge* game_rules_for(snapshot::Sim sim);

// The first rule with exactly this id, or null.
const GameRule* find_game_rule(const GameKnowledge& rules, std::string_view id);

// Whether the rule's sessions hold "all" or the session kind word ("race").
// A rule with no sessions applies in none.
bool rule_in_session(const GameRule& rule, std::string_view session_kind);

}  // namespace wendivalo::engine
