// The catalogue entry for "what does the penalty, flag, safety car or
// track-limit warning on now mean in this game, how is it served, in how many
// laps, and what must never be said about it". Lines are knowledge for the
// digest's topic notes, each beginning "rule, " and the rule's title; every
// knowledge text passes kb_text_for_radio first, so a figure that equals a
// kb_ fact becomes its placeholder and other figures are left out.
//
//   rule, Drive-through penalty: this game's lap limit to serve it is not
//   known: never say in how many laps
#pragma once

#include <span>
#include <vector>

#include "engine/knowledge/entry_context.h"
#include "engine/words/kb_text.h"
#include "engine/knowledge/rules_knowledge.h"

namespace wendivalo::engine {

// Full: main line, lap-limit line, where the game differs, up to two
// never-say lines and one engineer's wording. Core: the main line only, with
// the first sentence of how it is served and no trigger.
enum class RuleForm { full, core };

// The rule figures the facts hold as numbers, one per kRuleNumberFacts row
// whose key is a number in the facts, in table order.
std::vector<KnownNumber> present_rule_numbers(const Facts& facts);

// The selected rules in full form (with their offer marks), then, only when
// the occasion is empty, the game's core rules in session that were not
// selected, in core form and not offered. Empty when the game has no rules
// document. The caller asks the entry's switch sk.rules. The overload with a
// table serves tests; the other reads the program's table.
std::vector<SkillNote> rules_entry(const EntryContext& context);
std::vector<SkillNote> rules_entry(const GameRulesTable& table, const EntryContext& context);

// One rule's lines in the order above; `offer` goes to the main line and the
// never-say lines, every other line is not offered.
std::vector<SkillNote> rule_lines(const GameRule& rule, bool offer, RuleForm form,
                                      std::span<const KnownNumber> present);

}  // namespace wendivalo::engine
