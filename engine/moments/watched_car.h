// The car the driver asked the engineer to watch: a radio event when it dives
// into the pit lane under green, and one for each lap it completes with its
// lap time and its gap to the driver. The first sighting after a change only
// records where the car is.
//
//   digest_set_watched_car(digest, "Ana Souza");
//   for (RaceEvent& e : digest_watched_car(digest, now, snapshot, portuguese)) queue(e);
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/events/race_event.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::engine {

struct DigestState;

// Sets or clears (none) the watched driver name and forgets the car's pit
// state; its lap count is kept.
void digest_set_watched_car(DigestState& digest, std::optional<std::string> driver);

// Empty or one event: "watched_pit" or "watched_lap", priority engineer. The
// watched car is the first car that is not the player's whose driver name is
// the watched name byte for byte.
std::vector<RaceEvent> digest_watched_car(DigestState& digest, double now_s,
                                          const snapshot::GameSnapshot& snapshot, bool portuguese);

}  // namespace wendivalo::engine
