// A race of three classes and 25 cars (or as many as asked) through the
// digest, ticked on every snapshot as the engineer does: rivals stop, a
// full-course yellow comes out with the pits open, and in its last seconds the
// player's car takes a hit.
// The script: 30 laps, a 60 L tank, 3 L a lap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "engine/digest/digest_state.h"
#include "engine/digest/digest_tick.h"
#include "snapshot/testing/scenario_builder.h"

namespace wendivalo::engine::testing {

constexpr std::int32_t kRaceLaps = 30;
constexpr double kTankL = 60;
constexpr double kUseL = 3.0;

struct Race {
  DigestState digest;
  snapshot::GameSnapshot snapshot;
  int gt3_cars = 0;
};

// Six and a half laps of green, then a full-course yellow with the pits open;
// in the last seconds the player's car takes a hit that dents two panels.
// `each_step` sees the race after every digest tick. The field is `cars` cars,
// the player's among them; the other cars are named from `names` in order,
// past its end the i-th other car is "Driver i".
inline Race run_race(const std::function<void(const Race&)>& each_step = {},
                     std::span<const std::string_view> names = {}, int cars = 25) {
  snapshot::testing::ScenarioBuilder race(snapshot::Sim::lmu);
  race.track("Testring", 5000);
  race.session(snapshot::SessionKind::race, 1).phase(snapshot::SessionPhase::green);
  Race r;
  race.add_player("Ana Reis", {100.0, 100.2, 99.9}, "GT3");
  ++r.gt3_cars;
  race.fuel(kTankL, kUseL);
  const char* classes[] = {"Hypercar", "LMP2", "GT3"};
  for (int i = 1; i < cars; ++i) {
    const char* cls = classes[i % 3];
    const double base =
        cls == std::string("Hypercar") ? 88.0 : (cls == std::string("LMP2") ? 93.0 : 99.0);
    const std::size_t at = static_cast<std::size_t>(i - 1);
    const std::string name =
        at < names.size() ? std::string(names[at]) : "Driver " + std::to_string(i);
    race.add_car(name, {base + 0.05 * i, base + 0.05 * i + 0.3}, cls);
    if (cls == std::string("GT3")) ++r.gt3_cars;
  }
  race.pit(3, 2, 25.0);
  race.pit(6, 3, 28.0);
  race.pit(9, 4, 26.0);
  constexpr double kStepS = 0.5;
  for (double t = 0; t < 700; t += kStepS) {
    if (t >= 660) race.phase(snapshot::SessionPhase::full_course_yellow);
    snapshot::testing::ScenarioFrame f = race.step(kStepS);
    f.snapshot.session.max_laps = kRaceLaps;
    if (t >= 660) f.snapshot.session.yellow_state = snapshot::YellowState::pits_open;
    if (t >= 690) {
      f.snapshot.player->dents[0] = 2;
      f.snapshot.player->dents[3] = 1;
    }
    digest_tick(r.digest, f.t, f.snapshot);
    r.snapshot = std::move(f.snapshot);
    if (each_step) each_step(r);
  }
  return r;
}

}  // namespace wendivalo::engine::testing
