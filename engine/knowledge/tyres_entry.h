// The catalogue entry for "are the tyres in their window, which end is
// sliding, and will the tread last": up to five lines from the player's wheels
// and the tyre facts. The lines keep their {fact} placeholders and speak of
// "LMU's optimal", which the topic notes reword for the other games.
#pragma once

#include <vector>

#include "engine/knowledge/entry_context.h"

namespace wendivalo::engine {

// In order: the temperature line (overheating, still cold or the window
// line), fresh F1 sets, which end is sliding, the last lap's locking or
// wheelspin, and one tread line. Empty without player detail. Asks the
// switches pe.tyre_state and s4.tyre_window.
std::vector<SkillNote> tyres_entry(const EntryContext& context);

}  // namespace wendivalo::engine
