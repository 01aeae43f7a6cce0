// The event candidates waiting in the guard state (`waiting_candidates`):
// taking settled ones out by key, adding the ones the radio switches keep,
// and the tests a server line's `covers` (candidate keys) is put to. A
// candidate's key is its id; removals keep the order of the rest.
//
//   guard_candidates_drop_covered(state.waiting_candidates, line.covers, line_text);
//   if (guard_line_must_say(state.waiting_candidates, covers)) queued.must_say = true;
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/guard/review/guard_state.h"
#include "engine/guard/review/radio_switches.h"
#include "engine/records/event_candidate.h"

namespace wendivalo::engine {

using WaitingCandidates = std::vector<WaitingCandidate>;

// Every candidate whose key is listed, or equals `key`.
void guard_candidates_drop_keys(WaitingCandidates& candidates,
                                std::span<const std::string_view> keys);
void guard_candidates_drop_owned_keys(WaitingCandidates& candidates,
                                      std::span<const std::string> keys);
void guard_candidates_drop_key(WaitingCandidates& candidates, std::string_view key);

// The covered candidates, except a "track_limits" one while the line speaks
// of track limits or the white line (in any letter case): the warning is
// still to come.
void guard_candidates_drop_covered(WaitingCandidates& candidates, std::span<const std::string> keys,
                                   std::string_view line_text);

// The covered candidates, except those of a kind always said and those whose
// kind is said whatever the levels or at severity 3.
void guard_candidates_drop_covered_events(WaitingCandidates& candidates,
                                          std::span<const std::string> keys);

// Appends each candidate whose kind the switches keep, waiting since `now_s`.
void guard_candidates_extend_events(WaitingCandidates& candidates,
                                    std::span<const EventCandidate> events,
                                    const RadioSwitches& switches, double now_s);

// Whether some covered candidate is a track-knowledge line ("track_knowledge"),
// a place change (kind "position_..."), or of a kind always said, which makes
// the line built from it must-say.
bool guard_covers_knowledge_candidate(std::span<const WaitingCandidate> offered,
                                      std::span<const std::string> covers);
bool guard_covers_position_candidate(std::span<const WaitingCandidate> offered,
                                     std::span<const std::string> covers);
bool guard_line_must_say(std::span<const WaitingCandidate> offered,
                         std::span<const std::string> covers);

// Whether some covered candidate is the race's call of a place gained
// ("position_gained"): the line words that call.
bool guard_covers_place_gain(std::span<const WaitingCandidate> offered,
                             std::span<const std::string> covers);

}  // namespace wendivalo::engine
