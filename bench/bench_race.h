// The benchmarks' test race and the thread's CPU clock, so a timed call is
// not charged for other threads.
//
// bench_race: a multiclass field at Spa or Le Mans (the guide's lap length and
// corners), slowing through each corner by its kind and braking into the
// braking ones, three classes with their own pace and lap-to-lap spread, the
// player in GT3 among them, stops every few laps, and every 20 minutes a local
// yellow in sector 2 and later a full-course yellow. The 40-car field races at
// Spa, the 104-car one at Le Mans (bench_track_for). A stop costs a drive down
// the pit lane at the limiter before the car stands in its box, so the digest
// measures what a stop loses as it does in a real race (the builder's own stop
// stands still on the line and loses nothing beyond the standing time).
//
//   bench::BenchRace race = bench::bench_race(40);
//   bench::BenchRace big = bench::bench_race(104, SessionKind::race, bench::kBenchLeMans);
//   for (...) { ScenarioFrame f = bench::bench_race_step(race, 0.1); use(f); }
//
// bench_race_pedals: the brake pressed where the race's car slows.
//
// bench_ring_session: the old constant-speed 5 km ring with no guide, for a
// benchmark that compares with figures taken on it.
#pragma once

#include <time.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/verdicts/track_guides.h"
#include "snapshot/testing/scenario_builder.h"

namespace wendivalo::bench {

inline constexpr std::string_view kBenchTrack = "Circuit de Spa-Francorchamps";
inline constexpr std::string_view kBenchLeMans = "Circuit de la Sarthe";

// Where a field of `cars` races: a full grid of 104 at Le Mans, smaller ones at Spa.
inline std::string_view bench_track_for(int cars) { return cars > 60 ? kBenchLeMans : kBenchTrack; }

struct BenchRace {
  snapshot::testing::ScenarioBuilder builder{snapshot::Sim::lmu};
  std::vector<int> stint_laps;          // per car: laps between stops
  std::vector<std::int16_t> pit_after;  // per car: the lap after which the next stop is set
  std::vector<double> stop_began;       // per car: the session clock its stop began at, or -1
  double lane_s = 0;                    // the pit lane's time at the limiter, before the box
  bool local_yellow = false;
  bool full_yellow = false;
};

inline constexpr double kBenchLaneKmh = 60;

// Corner pace by the guide's kind, a share of the straight-line speed.
inline double bench_corner_pace(std::string_view kind) {
  if (kind == "hairpin") return 0.3;
  if (kind == "chicane" || kind == "slow") return 0.42;
  if (kind == "medium") return 0.6;
  if (kind == "fast") return 0.8;
  return 0.9;
}

// The guide's located corners as slow stretches, with a braking stretch
// before each braking corner where there is room.
inline std::vector<snapshot::testing::SlowStretch> bench_corner_stretches(
    const engine::TrackGuide& guide) {
  constexpr double kBrakingM = 120;
  std::vector<snapshot::testing::SlowStretch> out;
  double free_from = 0;
  for (const engine::GuideCorner& corner : guide.corners) {
    if (!corner.at || corner.at->start_m < free_from) continue;
    const double pace = bench_corner_pace(corner.kind);
    if (corner.braking && corner.at->start_m - kBrakingM >= free_from)
      out.push_back({corner.at->start_m - kBrakingM, corner.at->start_m, (1 + pace) / 2});
    out.push_back({corner.at->start_m, corner.at->end_m, pace});
    free_from = corner.at->end_m;
  }
  return out;
}

inline BenchRace bench_race(int cars, snapshot::SessionKind kind = snapshot::SessionKind::race,
                            std::string_view track = kBenchTrack) {
  struct Class {
    const char* name;
    double lap_s;
    int stint_laps;
  };
  static constexpr Class kSpa[] = {
      {"Hypercar", 125.0, 12}, {"LMP2", 130.5, 11}, {"GT3", 138.0, 10}};
  static constexpr Class kLeMans[] = {
      {"Hypercar", 207.0, 11}, {"LMP2", 214.5, 10}, {"GT3", 235.0, 10}};
  const bool le_mans = track == kBenchLeMans;
  const Class* classes = le_mans ? kLeMans : kSpa;
  const engine::TrackGuide* guide = engine::track_guide_for(track);
  BenchRace race;
  snapshot::testing::ScenarioBuilder& b = race.builder;
  b.track(std::string(track), guide->lap_m.value_or(7000));
  b.slow_stretches(bench_corner_stretches(*guide));
  b.session(kind, 1).phase(snapshot::SessionPhase::green);
  b.fuel(100, le_mans ? 8.2 : 4.2);
  // Lap-to-lap spread: a car's laps go round these offsets.
  const auto laps_of = [](double lap) {
    return std::vector<double>{lap, lap + 0.45, lap - 0.2, lap + 0.8, lap + 0.1};
  };
  b.add_player("Me", laps_of(classes[2].lap_s + 2.0), classes[2].name);
  race.stint_laps.push_back(classes[2].stint_laps);
  for (int i = 1; i < cars; ++i) {
    const Class& c = classes[i % 3];
    const int in_class = i / 3;
    b.add_car("Driver " + std::to_string(i), laps_of(c.lap_s + 0.35 * in_class), c.name);
    race.stint_laps.push_back(c.stint_laps + in_class % 3);
  }
  race.pit_after.assign(static_cast<std::size_t>(cars), 0);
  race.stop_began.assign(static_cast<std::size_t>(cars), -1);
  race.lane_s = le_mans ? 31.0 : 21.0;
  return race;
}

// One step of the race: the stops and yellows of its script, then the builder's step.
inline snapshot::testing::ScenarioFrame bench_race_step(BenchRace& race, double dt_s) {
  constexpr double kCycleS = 1200;
  snapshot::testing::ScenarioBuilder& b = race.builder;
  const double in_cycle =
      b.session_clock() - kCycleS * static_cast<int>(b.session_clock() / kCycleS);
  const bool local = in_cycle >= 300 && in_cycle < 345;
  const bool full = in_cycle >= 700 && in_cycle < 820;
  if (local != race.local_yellow) b.sector_yellow(2, local);
  if (full != race.full_yellow)
    b.phase(full ? snapshot::SessionPhase::full_course_yellow : snapshot::SessionPhase::green);
  race.local_yellow = local;
  race.full_yellow = full;
  for (int car = 0; car < static_cast<int>(race.stint_laps.size()); ++car) {
    std::int16_t& next = race.pit_after[static_cast<std::size_t>(car)];
    if (next > b.laps(car)) continue;
    next = static_cast<std::int16_t>(next + race.stint_laps[static_cast<std::size_t>(car)]);
    b.pit(car, next, race.lane_s + 32.0 + car % 5);
  }
  snapshot::testing::ScenarioFrame f = b.step(dt_s);
  // The first seconds of the builder's stop are the drive down the lane.
  for (snapshot::CarSnapshot& car : f.snapshot.cars) {
    double& began = race.stop_began[static_cast<std::size_t>(car.car_id)];
    if (car.pit_state != snapshot::PitState::stopped) {
      began = -1;
      continue;
    }
    if (began < 0) began = b.session_clock();
    if (b.session_clock() - began >= race.lane_s) continue;
    car.pit_state = snapshot::PitState::entering;
    car.speed_kmh = kBenchLaneKmh;
    if (car.is_player && f.snapshot.player) f.snapshot.player->speed_kmh = kBenchLaneKmh;
  }
  return f;
}

// The builder keeps the player at full throttle while the car moves and
// only changes its speed. This presses the brake (and lifts the throttle)
// from a sample whose speed fell until one whose speed rises again, so that
// readers of the pedals see the braking into the corners: a braking corner's
// brake goes on where its braking stretch begins.
struct BenchPedals {
  double last_speed_kmh = 0;
  bool braking = false;
};

inline void bench_race_pedals(snapshot::GameSnapshot& snapshot, BenchPedals& pedals) {
  if (!snapshot.player) return;
  snapshot::PlayerSnapshot& p = *snapshot.player;
  if (p.speed_kmh <= 0) {
    pedals.braking = false;
  } else {
    // Lap-to-lap pace changes at the line by well under 3 %; corners slow more.
    if (p.speed_kmh < pedals.last_speed_kmh * 0.97) pedals.braking = true;
    if (p.speed_kmh > pedals.last_speed_kmh) pedals.braking = false;
    p.brake = pedals.braking ? 0.8 : 0.0;
    p.throttle = pedals.braking ? 0.0 : 1.0;
    p.gate_pair.throttle = static_cast<float>(p.throttle);
  }
  pedals.last_speed_kmh = p.speed_kmh;
}

// The player and `cars - 1` rivals on a 5 km ring at constant speed, lap
// times spread by 0.07 s, classes taken in turn from `classes`.
inline snapshot::testing::ScenarioBuilder bench_ring_session(
    int cars, snapshot::SessionKind kind, std::initializer_list<const char*> classes) {
  const std::vector<const char*> names(classes);
  snapshot::testing::ScenarioBuilder session(snapshot::Sim::lmu);
  session.track("Testring", 5000);
  session.session(kind, 1).phase(snapshot::SessionPhase::green);
  session.add_player("Me", {100.0, 100.4});
  for (int i = 1; i < cars; ++i) {
    const double lap = 98.0 + 0.07 * i;
    session.add_car("Driver " + std::to_string(i), {lap, lap + 0.3},
                    names[static_cast<std::size_t>(i) % names.size()]);
  }
  return session;
}

inline double thread_cpu_s() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace wendivalo::bench
