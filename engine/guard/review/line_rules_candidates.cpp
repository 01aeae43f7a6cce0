#include "engine/guard/review/line_rule_run.h"

namespace wendivalo::engine {

// Placeholders until the groups are built.
LineRuleRun line_rule_run_start(GuardState& state, double now_s, const BrainLine& line,
                                const Facts& facts) {
  return LineRuleRun{.state = state, .now_s = now_s, .line = line, .facts = facts,
                     .book = phrase_book_for(state.portuguese), .text = line.text};
}
bool line_rules_candidates(LineRuleRun&) { return true; }
bool line_rules_session_car(LineRuleRun&) { return true; }

}  // namespace wendivalo::engine
