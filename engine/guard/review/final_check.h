// The final check of a radio line, in the moment before it is said: the line
// picked from the queue is held against the race as it is now, rewritten,
// cut or dropped by its rules, filled from the facts, and what the driver is
// about to hear is recorded in the guard's memories.
//
//   if (auto said = guard_check_line(state, now, line, multiclass, flag, facts)) speak(*said);
//   // else the reason is in state.log
#pragma once

#include <optional>
#include <string_view>

#include "engine/guard/review/checked_line.h"
#include "engine/guard/review/final_check_run.h"
#include "engine/guard/review/guard_state.h"
#include "engine/guard/review/queued_line.h"
#include "engine/guard/text/derived_facts.h"
#include "engine/records/facts.h"

namespace wendivalo::engine {

// The field's parts of the facts come from the state's store (derived_kept).
std::optional<CheckedLine> guard_check_line(GuardState& state, double now_s, QueuedLine line,
                                            bool multiclass, std::string_view flag,
                                            const Facts& facts);
// The same over facts whose derived parts the caller shares with what else it
// judges in the same moment over the same facts.
std::optional<CheckedLine> guard_check_line(GuardState& state, double now_s, QueuedLine line,
                                            bool multiclass, std::string_view flag,
                                            const DerivedFacts& derived);

// The steps of the check, in the order it runs them. Each gives false when it
// dropped the line (the reason is logged).
bool final_check_line_rewrites(FinalCheckRun& run);  // the line's own place text, the maker's reason, place moves
bool final_check_crawl_gaps(FinalCheckRun& run);     // starts the working text; gaps while crawling
bool final_check_fill(FinalCheckRun& run);           // a car's act, the fill, corner findings
bool final_check_pit_lane(FinalCheckRun& run);       // next lap or this lap, in the pit lane
bool final_check_clean_air(FinalCheckRun& run);
bool final_check_once_rules(FinalCheckRun& run);      // "in class" once, check-in once
bool final_check_fight_pass_pits(FinalCheckRun& run);
bool final_check_reach_math(FinalCheckRun& run);
bool final_check_yellow_restart(FinalCheckRun& run);  // yellows, restarts, stale fights, corners
bool final_check_pit_calls(FinalCheckRun& run);       // box reasons, held calls, repeats, tips
bool final_check_repeats(FinalCheckRun& run);         // already said, place heard, join
bool final_check_memory_words(FinalCheckRun& run);    // memories, trend and tyre words, time left
bool final_check_claims(FinalCheckRun& run);          // claim finder, validity by age, cut rejudged
bool final_check_something_left(FinalCheckRun& run);  // cuts that left no claim drop the line
void final_check_remember_calls(FinalCheckRun& run);  // repair box, pit call, said times, finish, time left

// Judges a made-up line in each language with a scratch state, so the
// check's run-once tables (word lists, phrase sets, switch readers) are built
// when the program starts and not in the first line of a race.
void final_check_warm_up();

// The line as said once every rule kept it: records it, logs it as spoken and
// builds its validity, template and topics.
CheckedLine final_check_finish(FinalCheckRun& run);

}  // namespace wendivalo::engine
