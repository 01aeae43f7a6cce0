// The step's race events as candidate lines for the guard: each gets an id
// ("e1", "e2" ... counted over the session) and is filed for the next routine
// moment. Urgent events are spoken at once, need no review and get no id.
//
//   for (const EventCandidate& c : digest_event_candidates(digest, events)) admit(c);
#pragma once

#include <span>
#include <vector>

#include "engine/events/race_event.h"
#include "engine/records/event_candidate.h"

namespace wendivalo::engine {

struct DigestState;

// One candidate per event that is not urgent, in the events' order. Counts
// ids on from the state's `event_count`, so several calls in one step never
// repeat an id. Also notes the flag ("checkered") and the leader's flag
// ("leader_flag") in the state.
std::vector<EventCandidate> digest_event_candidates(DigestState& state,
                                                    std::span<const RaceEvent> events);

// The player has just finished a lap: a "lap" event waits for the next moment.
bool digest_lap_done_this_update(const DigestState& state);

}  // namespace wendivalo::engine
