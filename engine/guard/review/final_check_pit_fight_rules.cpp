#include "engine/guard/review/final_check.h"

namespace wendivalo::engine {

// Placeholders until the fight, phase and pit rules are built.
bool final_check_pit_lane(FinalCheckRun&) { return true; }
bool final_check_fight_pass_pits(FinalCheckRun&) { return true; }
bool final_check_yellow_restart(FinalCheckRun&) { return true; }
bool final_check_pit_calls(FinalCheckRun&) { return true; }

}  // namespace wendivalo::engine
