// The road model on every snapshot: one player on a 5000 m lap at 180 km/h
// over ten learned braking zones, with the brake pressed in each zone. After
// the learning laps the model only reads: no allocation per snapshot.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "base/testing/alloc_counter.h"
#include "engine/session/road_model.h"

namespace {

using namespace wendivalo;

constexpr double kLapM = 5000;
constexpr double kStepM = 5;  // 0.1 s at 180 km/h

snapshot::GameSnapshot driving_snapshot() {
  snapshot::GameSnapshot snap;
  snap.session.track_name = "Spa";
  snap.session.track_length_m = kLapM;
  snap.session.in_realtime = true;
  snap.session.phase = snapshot::SessionPhase::green;
  for (int i = 0; i < 40; ++i) {
    snapshot::CarSnapshot car;
    car.car_id = i;
    car.class_place = static_cast<std::uint8_t>(i + 1);
    car.is_player = i == 20;
    snap.cars.push_back(car);
  }
  snap.player.emplace();
  snap.player->speed_kmh = 180;
  return snap;
}

// Moves the player on by one step and brakes over the first 40 m of every 500 m.
void advance(snapshot::GameSnapshot& snap, double& distance_m) {
  distance_m += kStepM;
  snapshot::CarSnapshot& me = snap.cars[20];
  me.laps = static_cast<std::int16_t>(distance_m / kLapM);
  me.lap_distance_m = distance_m - me.laps * kLapM;
  snap.player->brake = (static_cast<int>(me.lap_distance_m) % 500) < 40 ? 0.9 : 0.0;
  snap.player->steering = snap.player->brake > 0 ? 0.4 : 0.0;
}

void BM_road_observe(benchmark::State& state) {
  snapshot::GameSnapshot snap = driving_snapshot();
  engine::RoadModel model;
  double distance_m = 0;
  while (distance_m < 3 * kLapM) {  // learn the zones on three laps
    advance(snap, distance_m);
    engine::road_observe(model, snap, false);
  }
  const std::int64_t before = base::alloc_count();
  for (auto _ : state) {
    advance(snap, distance_m);
    engine::RoadNow now = engine::road_observe(model, snap, false);
    benchmark::DoNotOptimize(now);
  }
  state.counters["allocs_per_call"] =
      benchmark::Counter(double(base::alloc_count() - before), benchmark::Counter::kAvgIterations);
  state.counters["spots"] = double(model.spots.size());
}
BENCHMARK(BM_road_observe);

}  // namespace
