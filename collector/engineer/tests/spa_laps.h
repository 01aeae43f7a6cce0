// Snapshots of the player's car at Spa for the lap book's and the history
// briefing's tests: one moment placed by hand, or whole laps of the
// benchmarks' Spa race with its pedals pressed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bench_race.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::collector {
namespace {

inline constexpr std::string_view kSpaTrack = "Circuit de Spa-Francorchamps";
inline constexpr double kSpaLapM = 6982;
// The guide's located corners and where each starts.
inline constexpr double kLaSourceM = 140;
inline constexpr double kLesCombesM = 2140;
inline constexpr double kBusStopM = 6380;
inline constexpr std::size_t kSpaCorners = 7;

// One moment of the player's car, the session green and driven.
struct SpaMoment {
  double distance_m = 0;
  std::int32_t lap = 2;       // the player's lap number
  std::int16_t car_laps = 1;  // the car list's count of laps done
  double speed_kmh = 200;
  double throttle = 1;
  double brake = 0;
  double elapsed_s = 0;
  snapshot::SessionKind kind = snapshot::SessionKind::practice;
  snapshot::SessionPhase phase = snapshot::SessionPhase::green;
  bool in_pit_lane = false;
  bool off_track = false;
  bool lap_invalid = false;  // the game's own flag
  double track_c = 30;
  double lap_m = kSpaLapM;
};

inline snapshot::GameSnapshot spa_snapshot(const SpaMoment& m) {
  snapshot::GameSnapshot s;
  s.session.track_name = std::string(kSpaTrack);
  s.session.track_length_m = m.lap_m;
  s.session.session_kind = m.kind;
  s.session.phase = m.phase;
  s.session.in_realtime = true;
  s.session.track_temp_c = m.track_c;
  snapshot::CarSnapshot car;
  car.is_player = true;
  car.class_ = "GT3";
  car.vehicle = "Me #1";
  car.laps = m.car_laps;
  car.lap_distance_m = m.distance_m;
  s.cars.push_back(car);
  snapshot::PlayerSnapshot& p = s.player.emplace();
  p.vehicle_name = "Porsche 911 GT3 R";
  p.lap_number = m.lap;
  p.elapsed_s = m.elapsed_s;
  p.speed_kmh = m.speed_kmh;
  p.throttle = m.throttle;
  p.brake = m.brake;
  p.in_pit_lane = m.in_pit_lane;
  p.lap_invalid = m.lap_invalid;
  for (snapshot::WheelSnapshot& w : p.wheels) w.surface = m.off_track ? 3 : 0;
  return s;
}

// The benchmarks' Spa race with the player and two rivals, braking where
// the car slows, on a track at 31.2 °C.
struct SpaRace {
  bench::BenchRace race;
  bench::BenchPedals pedals;

  explicit SpaRace(snapshot::SessionKind kind = snapshot::SessionKind::race)
      : race(bench::bench_race(3, kind)) {
    race.builder.flashback_reach(0);
  }

  snapshot::testing::ScenarioFrame step(double dt_s) {
    snapshot::testing::ScenarioFrame f = bench::bench_race_step(race, dt_s);
    bench::bench_race_pedals(f.snapshot, pedals);
    f.snapshot.session.track_temp_c = 31.2;
    return f;
  }
};

}  // namespace
}  // namespace wendivalo::collector
