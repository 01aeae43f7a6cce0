// The driver's history at this track, as the collector hands it to the digest
// at a session's start, and the one briefing line the engineer may say from
// it at a calm moment: last visit's best lap (with the car when it was another
// make) and a reminder of his first listed habit.
//
//   digest_set_history_items(digest, items);
//   digest_set_history(digest, history);
//   digest_history_briefing(digest, false, "Porsche 911 GT3 R")
//     -> "Last time here, best 1:45.3. Watch the track limits here."
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/digest/digest_state.h"
#include "engine/records/history.h"

namespace wendivalo::engine {

// Replaces the held record; none drops it.
void digest_set_history(DigestState& digest, std::optional<History> history);

// Replaces the held list of the driver's corner passes as a whole.
void digest_set_history_items(DigestState& digest, std::vector<CornerPass> items);

// English, or Brazilian Portuguese with `portuguese`. None without a history,
// with `s7.history` off, or when there is nothing to say.
std::optional<std::string> digest_history_briefing(const DigestState& digest, bool portuguese,
                                                   std::string_view current_car);

}  // namespace wendivalo::engine
