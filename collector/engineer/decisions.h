// The engineer's server decisions: now and then it sends the race context of
// a moment the digest found and takes back a decision with lines for the
// radio and notes for the notebook; and once per game session it has the
// server warm up the voice for the place calls.
//
//   engineer_voice_warm_up(state, snapshot);          // stage 10
//   engineer_decision_reply(state, t);                // stage 18: the reply first,
//   engineer_decision_request(state, t, snapshot);    // then perhaps a new request
//
// At most one request is in flight; its reply is looked at without waiting.
// Without a client, or with the engineer switched off, nothing is asked.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "collector/engineer/engineer_state.h"
#include "collector/engineer/notebook_view.h"
#include "engine/guard/review/guard_state.h"
#include "engine/moments/engineer_context.h"
#include "engine/records/facts.h"
#include "engine/verdicts/fix_kinds.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::collector {

// The highest place the voice warm-up says.
inline constexpr std::size_t kVoiceWarmPlaces = 99;

// For places 1 to min(cars of the player's class, 99): the nameless words
// for gaining that place, then for losing it.
std::vector<std::string> voice_warm_texts(const snapshot::GameSnapshot& snapshot, bool portuguese);

// Once per game session, with a player car, a client and the engineer on.
void engineer_voice_warm_up(EngineerState& state, const snapshot::GameSnapshot& snapshot);

// Takes the reply of the request in flight when it is there: an error is
// counted, reported once in a row when the server gave it and logged; a
// decision is noted, logged with its latency and admitted to the guard.
void engineer_decision_reply(EngineerState& state, double t);

// A new request when a client exists, the engineer is on, none is in flight,
// the driver is in the car and the digest offers a moment.
void engineer_decision_request(EngineerState& state, double t,
                               const snapshot::GameSnapshot& snapshot);

// The notebook's view for a decision (none with `s2.notebook` off); sets the
// notebook's track entry from the moment first.
std::optional<NotebookView> engineer_decision_notebook_view(Notebook& notebook, double t,
                                                            const engine::EngineerContext& moment,
                                                            const engine::GuardState& guard,
                                                            const engine::Facts& facts);

// The text a corner fix of the car note gives the notebook's track entry:
// "{corner}: {fixes}", a spin there as "spun".
std::string corner_fix_line_text(const engine::CornerFixLine& line);

}  // namespace wendivalo::collector
