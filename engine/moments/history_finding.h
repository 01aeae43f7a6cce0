// What the server's history says of the driver at this track, as one
// "history" finding for his questions: his best earlier visit, his best lap
// here in this class, where he usually loses most, his repeated mistakes and
// his preferences. Kept out of the fight: the note says so.
//
//   history_finding(digest, facts)->note
//     -> "history (his earlier sessions; not mid-fight): best here in this class {history_pb_lap}"
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/digest/digest_state.h"
#include "engine/moments/finding.h"
#include "engine/records/facts.h"
#include "engine/records/history.h"

namespace wendivalo::engine {

// One text per mistake: its name, with " (here)" when it happened at this track.
std::vector<std::string> repeat_mistake_texts(const std::vector<Mistake>& mistakes);

// None without a history, with `s7.history` off, or when it has nothing to
// tell; preferences count only with `s7.profile` on.
std::optional<Finding> history_finding(const DigestState& digest, const Facts& facts);

}  // namespace wendivalo::engine
