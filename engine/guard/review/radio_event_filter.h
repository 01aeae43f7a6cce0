// Each engineer step's race events and event candidates, held to the
// driver's radio switches before anything is queued or said.
//
//   std::vector<RaceEvent> now_lines =
//       guard_filter_events_by_radio_switches(guard, now, events, candidates);
//   ... each of now_lines is said at once, apart from the queue.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "engine/events/race_event.h"
#include "engine/guard/review/guard_state.h"
#include "engine/records/event_candidate.h"

namespace wendivalo::engine {

inline constexpr double kRecentGainedKeepS = 30;

// In this order: remembers every "position_gained" say text and forgets
// those kRecentGainedKeepS old or older; logs each event the switches hold
// back "dropped: the driver switched it off" under its say text; adds the
// candidates the switches keep to the waiting candidates; marks a faster car
// called ("faster_rejoin", "blue_flag", "faster_class_behind"), an urgent
// "faster_..." event, the chequered flag (`race_over`) and a disqualification
// (`disqualified_seen`). Answers, in event order, the urgent events the
// switches keep: they bypass the queue, and saying them (the said memory, the
// "spoken: urgent" log line and the radio line) is the caller's.
std::vector<RaceEvent> guard_filter_events_by_radio_switches(
    GuardState& state, double now_s, std::span<const RaceEvent> events,
    std::span<const EventCandidate> candidates);

// After a server line covering these candidate keys was dropped for the
// proactive cooldown or the driver's level: forgets the covered candidates,
// except those said whatever the levels, so that a topic the driver turned
// down does not come back through them. Only while "ra.levels" is on and the
// driver has chosen levels other than the default.
void guard_forget_covered_candidates(GuardState& state, std::span<const std::string> covered_keys);

}  // namespace wendivalo::engine
