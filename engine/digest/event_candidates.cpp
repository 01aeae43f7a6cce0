/*
 * Turns a step's race events into numbered candidates and files most of them in the state for the
 * next moment. Ids come from a counter in the state, so the order of events fixes their numbers.
 */
#include "engine/digest/event_candidates.h"

#include <algorithm>

#include "engine/digest/digest_state.h"

namespace wendivalo::engine {

std::vector<EventCandidate> digest_event_candidates(DigestState& state,
                                                    std::span<const RaceEvent> events) {
  std::vector<EventCandidate> out;
  for (const RaceEvent& event : events) {
    // Skipped before the counter moves, so urgent events leave no gaps: after e4, an urgent event
    // and a lap event, the lap is e5.
    if (event.priority == Priority::urgent) continue;
    if (event.kind == "checkered") state.finished = true;
    if (event.kind == "leader_flag") state.leader_finished = true;
    ++state.event_count;
    std::string id = "e" + std::to_string(state.event_count);
    // The moment's reader knows a felt contact as a contact; a blue flag is
    // over before the moment comes.
    if (event.kind != "blue_flag") {
      state.moment_events.push_back(
          MomentEvent{id, event.kind == "contact_felt" ? std::string("contact") : event.kind,
                      event.say, event.t_s});
    }
    // The id is moved only here, after the filed copy has been made from it.
    out.push_back(EventCandidate{std::move(id), event.kind, event.say, event.clip, event.t_s,
                                 event.priority});
  }
  return out;
}

// Reads the waiting events, so it stays true until the list is emptied.
bool digest_lap_done_this_update(const DigestState& state) {
  return std::any_of(state.moment_events.begin(), state.moment_events.end(),
                     [](const MomentEvent& event) { return event.kind == "lap"; });
}

}  // namespace wendivalo::engine
