// The player's own stop under green: when to box (with where the stop would
// put him), how many stops are still needed to the flag, and what a stop
// costs here. Texts are templates over `window_lap`, `box_by_lap`,
// `stops_left` and `pit_loss_s`.
#pragma once

#include <optional>
#include <string>

#include "engine/records/facts.h"
#include "engine/skills/skill_note.h"

namespace wendivalo::engine {

// The stop-window note from `window_lap` and `box_by_lap`, given the lap being
// driven and the rejoin phrase (strategy_reading.h). Without either lap fact
// only "a stop now puts you " and the phrase. "box this lap" is news unless
// the car is in the pit lane; "pit window open" only on the lap it opens.
// Nothing under a yellow with a known pit state (`caution_pits`).
std::optional<SkillNote> stop_window_note(const Facts& facts, std::optional<double> current_lap,
                                          const std::optional<std::string>& rejoin);

// The stops still needed to the flag, news right after a stop (`since_stop`
// 0); or, right after a stop with none left, that fuel and energy reach the
// flag. Made under a yellow too.
std::optional<SkillNote> stops_to_flag_note(const Facts& facts);

// "a stop costs about {pit_loss_s} s here" when the loss is known; nothing
// under a yellow with a known pit state.
std::optional<SkillNote> stop_cost_note(const Facts& facts);

}  // namespace wendivalo::engine
