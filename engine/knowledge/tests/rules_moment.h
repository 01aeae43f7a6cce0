// A green session of `kind` in `sim`, the player second of two cars, with the
// iRacing race state or the F1 car detail when the game gives one.
#pragma once

#include "snapshot/game_snapshot.h"

namespace wendivalo::engine {
// Each test file gets a copy of its own: no two test helpers of one name can
// merge across the files of a binary.
namespace {

inline snapshot::GameSnapshot moment(snapshot::Sim sim,
                                     snapshot::SessionKind kind = snapshot::SessionKind::race) {
  snapshot::GameSnapshot s;
  s.sim = sim;
  s.session.session_kind = kind;
  s.session.phase = snapshot::SessionPhase::green;
  snapshot::CarSnapshot other;
  snapshot::CarSnapshot me;
  me.is_player = true;
  s.cars = {other, me};
  if (sim == snapshot::Sim::iracing) s.player.emplace().race_state.emplace();
  if (sim == snapshot::Sim::f1) s.player.emplace().f1_car.emplace();
  return s;
}

}  // namespace
}  // namespace wendivalo::engine
