// Reads the F1 state as a GameSnapshot (sim f1): the session, one CarSnapshot
// per classified car sorted by place, the player's car in detail with its F1
// block, the penalty and contact lists and the forecast. Pure: it changes
// nothing in the state and can be called after any packet.
//
//   if (auto snap = f1_state_to_snapshot(state)) hand_on(std::move(*snap));
#pragma once

#include <optional>
#include <string>

#include "f1/car_view.h"
#include "f1/state.h"
#include "snapshot/car_snapshot.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::f1 {

// Nothing until the session's first Lap Data packet has arrived.
std::optional<snapshot::GameSnapshot> f1_state_to_snapshot(const F1State& state);

// The three things a link status shows of the snapshot, without building it:
// the same track name, session kind and in-session flag f1_state_to_snapshot
// would give, and nothing exactly when it would give nothing.
struct F1LinkFacts {
  std::string track_name;
  snapshot::SessionKind session_kind = snapshot::SessionKind::unknown;
  bool in_realtime = false;
};
std::optional<F1LinkFacts> f1_state_link_facts(const F1State& state);

// The field entry of one car view.
snapshot::CarSnapshot f1_car_snapshot(const F1State& state, const F1CarView& view);

}  // namespace wendivalo::f1
