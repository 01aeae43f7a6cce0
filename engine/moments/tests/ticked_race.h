// A two-car race ticked through the digest for 150 s, for tests that ask the
// moments of a real digest: the digest, the last frame, and that frame's
// snapshot without the player's telemetry.
#pragma once

#include "engine/digest/digest_state.h"
#include "engine/digest/digest_tick.h"
#include "snapshot/testing/scenario_builder.h"

namespace wendivalo::engine::testing {

struct TickedRace {
  DigestState digest;
  snapshot::testing::ScenarioFrame frame;
  snapshot::GameSnapshot no_player;
};

inline TickedRace ticked_two_car_race() {
  snapshot::testing::ScenarioBuilder race(snapshot::Sim::lmu);
  race.track("Testring", 4000);
  race.session(snapshot::SessionKind::race, 1).phase(snapshot::SessionPhase::green);
  race.add_player("Me", {100.0});
  race.add_car("Kim", {101.0});
  TickedRace out;
  for (int i = 0; i < 300; ++i) {
    out.frame = race.step(0.5);
    digest_tick(out.digest, out.frame.t, out.frame.snapshot);
  }
  out.no_player = out.frame.snapshot;
  out.no_player.player.reset();
  return out;
}

}  // namespace wendivalo::engine::testing
