// Which of a game's rules matter now, and the game's own figures for them as
// kb_ facts. The selection reads the pending penalty (the digest's record of
// the latest one, else F1 25's unserved counts), the stewards' flags, the
// full-course yellow, blue and local yellow flags, track-limit points and a
// disqualification, and marks the rules worth saying unasked. Ids a game's
// document lacks, and rules outside the session, are never selected.
//
//   for (const RuleChoice& c : select_game_rules(snap, facts, digest, "pit")) ...
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/knowledge/rules_knowledge.h"
#include "engine/records/facts_out.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::engine {

struct DigestState;

struct RuleChoice {
  std::string id;
  bool offer = false;  // may be offered to the driver unasked

  bool operator==(const RuleChoice&) const = default;
};

// In the order the ids were first added; an id occurs once.
using RuleSelection = std::vector<RuleChoice>;

// A rule figure that feeds a fact: a number whose lower-cased label contains
// `label` sets `key`; `unit` is the word a spoken figure stands before.
struct RuleNumberFact {
  std::string_view key;
  std::string_view label;
  std::string_view unit;
};

inline constexpr std::array<RuleNumberFact, 7> kRuleNumberFacts = {{
    {"kb_serve_laps", "laps to serve", "lap"},
    {"kb_serve_laps", "laps to return and serve", "lap"},
    {"kb_repair_laps", "laps to pit for repairs", "lap"},
    {"kb_dq_min", "minutes from penalty to dq", "minute"},
    {"kb_tl_points", "points in one infringement for an automatic drive-through", "point"},
    {"kb_tl_dq_points", "track-limit points for a disqualification", "point"},
    {"kb_leave_s", "time to leave the racing line", "second"},
}};

// The rules that always matter in a game, in order: the facts builder scans
// them after the selection, and the rules entry adds them when no occasion
// is given.
std::span<const std::string_view> core_rule_ids(snapshot::Sim sim);

// The rules that matter now for the occasion (a Situation word, or empty).
// Offers are withheld on "fight", "start", "incident" and "last_laps". Empty
// when the game has no rules document. The overload without a table reads
// the program's table.
RuleSelection select_game_rules(const GameRulesTable& table, const snapshot::GameSnapshot& snapshot,
                                const Facts& facts, const DigestState& digest,
                                std::string_view occasion);
RuleSelection select_game_rules(const snapshot::GameSnapshot& snapshot, const Facts& facts,
                                const DigestState& digest, std::string_view occasion);

// Adds the kb_ rule figures ("kb_serve_laps", "kb_repair_laps", "kb_dq_min",
// "kb_tl_points", "kb_tl_dq_points", "kb_leave_s") of the selected rules, then
// of the core rules in session, from numbers that are not unconfirmed. A key
// already in the map keeps its value. Does nothing while the switch sk.rules
// is off. The overload without a table reads the program's table.
void rules_knowledge_facts(const GameRulesTable& table, const DigestState& digest,
                           const snapshot::GameSnapshot& snapshot, const FactsOut& facts);
void rules_knowledge_facts(const DigestState& digest, const snapshot::GameSnapshot& snapshot,
                           const FactsOut& facts);

// Works out the figures of every rule of the program's table, which the
// facts read (see engine_warm_up).
void rules_knowledge_facts_warm_up();

// Marks the rule as one to offer when the document holds it and it applies
// in the session (its sessions are empty, hold "all" or the session kind):
// sets the id's offer in the selection, or appends {id, true}.
void catalog_entry_covers(const GameKnowledge& rules, std::string_view session_kind,
                          RuleSelection& selection, std::string_view id);

}  // namespace wendivalo::engine
