// What the line rules share while they judge one server line: the guard
// state they read and write, the line as the server sent it, the working
// text every rule rewrites or cuts, and what earlier rules found for later
// ones and for the queued line.
//
//   const DerivedFacts derived{facts};  // one for every line of the decision
//   LineRuleRun run = line_rule_run_start(state, now, line, derived);
//   if (!line_rules_candidates(run)) return;  // dropped, logged
//   ... line_rules_session_car, line_rules_whole_line, line_rules_proactive_levels
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/guard/review/guard_state.h"
#include "engine/guard/review/radio_levels.h"
#include "engine/guard/text/derived_facts.h"
#include "engine/guard/text/line_readings.h"
#include "engine/guard/text/phrase_book.h"
#include "engine/records/brain_line.h"
#include "engine/records/facts.h"

namespace wendivalo::engine {

struct LineRuleRun {
  GuardState& state;
  double now_s = 0;
  const BrainLine& line;  // the server's own line; its text is what rules 39 to 45 log
  const Facts& facts;
  // What the rules derive from the facts, shared by the lines of one decision.
  const DerivedFacts& derived;
  const PhraseBook& book;   // of the state's language
  std::string text;         // the working text
  LineReadings readings{};  // of the working text, as the rules last asked

  // Worked out at the start.
  bool proactive = false;     // covers no offered candidate
  bool last_is_best = false;  // `best_lap` and `last_lap` hold the same text
  bool not_race = false;      // `session_kind` exists and is not "race"
  // The offered candidates the line covers, in offer order.
  std::vector<WaitingCandidate> covered{};

  // Found by the rules on the way.
  // The covered candidates the text really speaks of (after rule 8).
  std::vector<WaitingCandidate> spoken{};
  bool kept_call = false;  // a call that goes past the proactive cooldown
  bool knowledge = false;  // a spoken candidate is of kind "track_knowledge"
  bool must_say = false;
  bool fight = false;                             // a gap, attack or defend line
  std::optional<TopicSeverity> topic_severity{};  // the level classification, once made
};

// feature_on(name), as the switches were when the decision's rules first asked.
inline bool line_rule_switch(const LineRuleRun& run, GuardSwitch name) {
  return guard_switch_on(derived_switches(run.derived), name);
}

// The run for one line over the derived facts' facts, before its first rule:
// the working text is the line's text with U+E000 to U+E00B taken out.
LineRuleRun line_rule_run_start(GuardState& state, double now_s, const BrainLine& line,
                                const DerivedFacts& derived);

// The four groups of line rules, in the order they run. Each gives false when
// it dropped or rejected the line (the reason is logged); the working text is
// then no longer meaningful.
bool line_rules_candidates(LineRuleRun& run);        // the candidates, the finish, the last lap
bool line_rules_session_car(LineRuleRun& run);       // clause cuts by session and car facts
bool line_rules_whole_line(LineRuleRun& run);        // names, numbers, memory and damage
bool line_rules_proactive_levels(LineRuleRun& run);  // cooldown, knowledge, filler, fights, levels

}  // namespace wendivalo::engine
