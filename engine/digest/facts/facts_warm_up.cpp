#include "engine/digest/facts/facts_warm_up.h"

#include <string>
#include <utility>

#include "engine/digest/facts/build_facts.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::engine {
namespace {

constexpr int kWarmUpCars = 40;
constexpr int kWarmUpPlayerPlace = 12;

// A race under way on a made-up track: a field of one class, every car on
// its third lap, the player's car among them.
snapshot::GameSnapshot warm_up_race() {
  snapshot::GameSnapshot race;
  race.session.session_kind = snapshot::SessionKind::race;
  race.session.phase = snapshot::SessionPhase::green;
  race.session.track_name = "Warm-up Ring";
  race.session.track_length_m = 5000;
  race.session.time_s = 400;
  race.session.max_laps = 20;
  race.session.in_realtime = true;
  race.player = snapshot::PlayerSnapshot{};
  for (int i = 0; i < kWarmUpCars; ++i) {
    snapshot::CarSnapshot& car = race.cars.emplace_back();
    const int place = i + 1;
    car.car_id = i;
    car.driver = "Driver " + std::to_string(place);
    car.vehicle = "Car #" + std::to_string(place);
    car.team = "Team " + std::to_string(place);
    car.class_ = "GT3";
    car.place = static_cast<std::uint8_t>(place);
    car.class_place = car.place;
    car.laps = 2;
    car.lap_distance_m = 4000 - 60.0 * i;
    car.time_into_lap_s = 90 + 1.2 * i;
    car.time_behind_next_s = i == 0 ? 0 : 1.2;
    car.time_behind_leader_s = 1.2 * i;
    car.speed_kmh = 200;
    car.last_lap_s = 120.5 + 0.1 * i;
    car.best_lap_s = 120.2 + 0.1 * i;
    car.is_player = place == kWarmUpPlayerPlace;
  }
  return race;
}

}  // namespace

void digest_facts_warm_up(FactsBuild& build, const DigestState& digest) {
  digest_build_facts_into(build, digest, warm_up_race());
  // The cars this build kept views of are gone, and what the builders keep
  // from build to build must start as for a new build.
  build.kept = FactsKept{};
}

}  // namespace wendivalo::engine
