// One moment of a running game as every adapter delivers it: the session, the
// player's car in detail, the field, and the game's own event lists. Built
// afresh for each game update, owns all its texts and lists, and is only read
// once handed on. Readers tell the game by `sim`.
//
//   if (const CarSnapshot* me = player_car(snap)) { ... me->place ... }
//   if (snap.player) { ... snap.player->wheels[0].pressure_kpa ... }
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "snapshot/car_snapshot.h"
#include "snapshot/f1_records.h"
#include "snapshot/player_snapshot.h"
#include "snapshot/session_snapshot.h"
#include "snapshot/sim.h"
#include "snapshot/words.h"

namespace wendivalo::snapshot {

struct GameSnapshot {
  Sim sim = Sim::lmu;
  std::int32_t game_version = 0;  // Le Mans Ultimate's image version; 0 otherwise
  SessionSnapshot session;
  // Absent when the game reports no car driven by the player; readers of the
  // player's telemetry then do nothing.
  std::optional<PlayerSnapshot> player;
  std::vector<CarSnapshot> cars;  // every car, the player's included
  // Le Mans Ultimate only, in the game's order.
  std::vector<GameEvent> events;
  std::vector<std::string> incidents;  // results-stream lines with "<Incident"
  std::vector<std::string> penalties;  // results-stream lines with "<Penalty"
  // F1 25 only.
  std::vector<F1PenaltyEvent> penalty_events;
  std::vector<F1ContactEvent> contacts;  // the player's collisions
  bool multi_class = false;              // the field mixes car classes; never for F1 25

  bool operator==(const GameSnapshot&) const = default;
};

// The player's car in the field: the first car whose `is_player` is set, or
// null when none is. The pointer lives as long as `snapshot.cars` is untouched.
const CarSnapshot* player_car(const GameSnapshot& snapshot);

// While one lives, player_car of its snapshot answers on this thread without
// walking the field again: a step asks it some thirty times of a snapshot
// that does not change meanwhile. The snapshot must stay untouched for the
// holder's life; holders nest.
//
//   const PlayerCarHeld held(snapshot);  // one walk
//   player_car(snapshot);                // no walk
struct PlayerCarHeld {
  explicit PlayerCarHeld(const GameSnapshot& snapshot);
  ~PlayerCarHeld();
  PlayerCarHeld(const PlayerCarHeld&) = delete;
  PlayerCarHeld& operator=(const PlayerCarHeld&) = delete;

  const GameSnapshot* snapshot;
  const CarSnapshot* car;
  const PlayerCarHeld* outer;
};

// Numbers an F1 25 session within its kind from `session.game_session_type`
// (qualifying 2 is 2; short and one-shot sessions are 1). Types it does not
// know (0, time trial and above) keep the number; other games pass unchanged.
GameSnapshot snapshot_set_f1_session_number(GameSnapshot snapshot);
// The same in place: the tick's snapshot, moved twice by the above, is a few
// kilobytes.
void snapshot_number_f1_session(GameSnapshot& snapshot);

// Track-limit warnings still allowed before a penalty (rounded up, never
// below 0) and in all (rounded to nearest). Absent unless both session fields
// and the player's points are non-zero.
std::optional<int> track_limit_warnings_left(const SessionSnapshot& session,
                                             const PlayerSnapshot& player);
std::optional<int> track_limit_warnings_in_all(const SessionSnapshot& session,
                                               const PlayerSnapshot& player);

}  // namespace wendivalo::snapshot
