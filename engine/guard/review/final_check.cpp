#include "engine/guard/review/final_check.h"

namespace wendivalo::engine {

// Placeholders until the check is built.
FinalCheckRun final_check_run_start(GuardState& state, double now_s, QueuedLine& line,
                                    bool multiclass, std::string_view flag, const Facts& facts) {
  return FinalCheckRun{.state = state, .now_s = now_s, .line = line, .multiclass = multiclass,
                       .flag = flag, .facts = facts, .book = phrase_book_for(state.portuguese)};
}
std::optional<CheckedLine> guard_check_line(GuardState&, double, QueuedLine, bool,
                                            std::string_view, const Facts&) {
  return std::nullopt;
}
bool final_check_fill(FinalCheckRun&) { return true; }
bool final_check_reach_math(FinalCheckRun&) { return true; }
bool final_check_memory_words(FinalCheckRun&) { return true; }
bool final_check_claims(FinalCheckRun&) { return true; }
void final_check_remember_calls(FinalCheckRun&) {}
CheckedLine final_check_finish(FinalCheckRun&) { return {}; }

}  // namespace wendivalo::engine
