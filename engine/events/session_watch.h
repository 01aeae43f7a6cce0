// What the session, lap, finish, time-left and fuel calls remember from one
// snapshot to the next.
#pragma once

#include <cstdint>
#include <optional>

#include "snapshot/words.h"

namespace wendivalo::engine {

struct SessionWatch {
  std::optional<snapshot::SessionPhase> last_phase;  // the phase of the previous step
  std::optional<std::int16_t> lap_seen;              // the lap last taken as a lap change
  bool checkered_seen = false;                       // the race's checkered phase was seen
  bool finish_done = false;                          // the player's finish line was armed

  bool operator==(const SessionWatch&) const = default;
};

// Forgets what depends on time after a rewind: the pending and previous lap,
// the lap-seen mark and the fuel and energy trackers.
void session_watch_rewind(SessionWatch& watch);

}  // namespace wendivalo::engine
