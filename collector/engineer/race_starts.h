// What the engineer does when the game session jumps back in time, restarts
// or begins anew, and how a race is opened in the race log: one race id per
// race ("{driver}-{session}-{n}") and one race_started at its head.
//
//   race_starts_step(state, t, snapshot, identity, step_events);  // after the race events
//
// The first race of a run begins as soon as the driver is in the car; later
// races only with a new session. A race start that may not be logged yet
// waits and is written, at the time of that later step, before anything else
// is logged.
#pragma once

#include <span>
#include <string>

#include "base/json.h"
#include "collector/engineer/engineer_state.h"
#include "engine/events/race_event.h"
#include "engine/session/session_identity.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::collector {

// The whole switch table, each switch's name to whether it is on, as the
// race log's race_started and features events carry it.
base::json::Value feature_table_json();

// "{driver}-{session id}-{race count}".
std::string engineer_race_id(const EngineerState& state);

// The race_started data, keys in byte order; "radio" only with `ra.levels`
// on, "class" and "vehicle" only with a player car. Starts a fresh fetch of
// the switch set, whose set in force gives "engineer_version".
base::json::Value race_started_data(EngineerState& state, double t,
                                    const snapshot::GameSnapshot& snapshot);

// The session's course for this step's identity verdict and events: a
// restart after a race is logged, a rewind makes the digest and the guard
// forget the rewound stretch and abandons the decision in flight, a new race
// begins (or waits), and a session start resets the digest, the guard and
// the voice warm-up.
void race_starts_step(EngineerState& state, double t, const snapshot::GameSnapshot& snapshot,
                      const engine::SessionChange& identity,
                      std::span<const engine::RaceEvent> events);

}  // namespace wendivalo::collector
