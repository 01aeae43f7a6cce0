// Tells, once per snapshot, whether the game is still in the same session,
// went back in time inside it (a rewind), restarted it, or is in a new one.
// The caller keeps one `std::optional<SessionIdentity>`, empty until the
// first call, and passes it to every call; nothing else changes it.
//
//   std::optional<SessionIdentity> identity;
//   const SessionChange change = session_identity_check(identity, t, snapshot);
//   if (change.change == SessionChangeKind::rewound && !change.again) ...
//
// t is the caller's running clock in seconds; the snapshot's own session
// clock is compared only with itself.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "snapshot/game_snapshot.h"

namespace wendivalo::engine {

// The last identity seen, with what the next call compares against.
struct SessionIdentity {
  std::optional<snapshot::Flashback> rewind;  // the game's rewind marker as last seen
  bool rewind_window = false;                 // a rewind was reported and may still settle
  double rewind_base_s = 0;                   // session clock just after the last rewind
  double rewind_until = 0;                    // caller's clock: end of the settling window
  std::string track;
  snapshot::SessionKind kind = snapshot::SessionKind::unknown;
  snapshot::SessionPhase phase = snapshot::SessionPhase::unknown;
  std::uint64_t unique_id = 0;  // 0: the game gives none
  // The session clock, or after a rewind the game itself reported, the
  // clock it went back to.
  double clock_s = 0;
  double seen_at = 0;  // caller's clock of the last call
  std::int32_t number = 0;
  std::int16_t player_laps = 0;  // 0 without a player car
  bool had_player = false;
  bool finished = false;  // checkered, or the player's car finished
  snapshot::Sim sim = snapshot::Sim::lmu;
  std::uint32_t restarts = 0;

  bool operator==(const SessionIdentity&) const = default;
};

// `new_` is the verdict "new", a C++ keyword.
enum class SessionChangeKind : std::uint8_t {
  same = 0,
  rewound = 1,
  restarted = 2,
  new_ = 3,
};

// The fields beside `change` mean something only for the verdict named.
struct SessionChange {
  SessionChangeKind change = SessionChangeKind::same;
  bool again = false;         // rewound: continues one reported under 10 s ago
  std::uint32_t attempt = 0;  // restarted: restarts so far, 1 for the first
  double to_s = 0;            // rewound: session clock gone back to
  double from_s = 0;          // rewound: latest session clock before it

  bool operator==(const SessionChange&) const = default;
};

SessionChange session_identity_check(std::optional<SessionIdentity>& kept, double t,
                                     const snapshot::GameSnapshot& snapshot);

}  // namespace wendivalo::engine
