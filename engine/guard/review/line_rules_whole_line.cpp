#include "engine/guard/review/line_rule_run.h"

namespace wendivalo::engine {

// Placeholder until the group is built.
bool line_rules_whole_line(LineRuleRun&) { return true; }

}  // namespace wendivalo::engine
