// reference_laps_update over a 2-hour race: 40 cars of one class at 60 Hz on
// a 5 km lap of about 120 s (7,200 points a lap). Reports the time per
// snapshot and the bytes the traces hold at the end, against the bound of
// three traces per car plus the two fastest laps and our own. A second
// benchmark reports the largest single update of a 104-car field.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "base/testing/alloc_counter.h"
#include "bench/bench_race.h"
#include "engine/digest/warm_up.h"
#include "engine/verdicts/reference_laps.h"

namespace {

using namespace wendivalo;

constexpr int kCars = 40;
constexpr double kLapM = 5000;
constexpr double kHz = 60;
constexpr double kRaceS = 2 * 3600;

void BM_reference_laps_two_hour_race(benchmark::State& state) {
  std::size_t held = 0;
  std::size_t peak = 0;
  std::int64_t ticks = 0;
  for (auto _ : state) {
    snapshot::GameSnapshot snap;
    snap.session.track_name = "Test Ring";
    snap.session.session_kind = snapshot::SessionKind::race;
    snap.session.phase = snapshot::SessionPhase::green;
    for (int i = 0; i < kCars; ++i) {
      snapshot::CarSnapshot car;
      car.car_id = i;
      car.driver = "Driver " + std::to_string(i);
      car.class_ = "GT3";
      car.is_player = i == 0;
      snap.cars.push_back(car);
    }
    engine::ReferenceLaps refs;
    for (std::int64_t tick = 0; tick < static_cast<std::int64_t>(kRaceS * kHz); ++tick) {
      const double t = static_cast<double>(tick) / kHz;
      for (snapshot::CarSnapshot& car : snap.cars) {
        const double lap_s = 118.0 + 0.1 * car.car_id;
        const double laps = t / lap_s;
        const auto done = static_cast<std::int16_t>(laps);
        if (done != car.laps) car.last_lap_s = lap_s + 0.001 * (done % 7);
        car.laps = done;
        car.lap_distance_m = (laps - done) * kLapM;
        car.speed_kmh = 150;
      }
      engine::reference_laps_update(refs, t, snap, kLapM);
      if (tick % 600 == 0) peak = std::max(peak, engine::reference_laps_trace_bytes(refs));
    }
    held = engine::reference_laps_trace_bytes(refs);
    ticks += static_cast<std::int64_t>(kRaceS * kHz);
  }
  const double per_lap_points = 120.0 * kHz;
  state.counters["held_MB"] = static_cast<double>(held) / 1e6;
  state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
  state.counters["bound_MB"] = (3.0 * kCars + 3) * per_lap_points * sizeof(engine::TracePoint) / 1e6;
  state.counters["time_per_snapshot"] = benchmark::Counter(
      static_cast<double>(ticks), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_reference_laps_two_hour_race)->Iterations(1)->Unit(benchmark::kSecond);

// The same update with 104 cars of the player's class at the engineer's
// 10 Hz over 2 hours, with a 3-minute full-course yellow every 20 minutes:
// the largest single update and the most allocations one update made. The
// whole field starts its laps together, at the start and after each yellow.
void BM_reference_laps_largest_update(benchmark::State& state) {
  constexpr int kFieldCars = 104;
  constexpr double kStepHz = 10;
  constexpr double kYellowEveryS = 20 * 60;
  constexpr double kYellowS = 3 * 60;
  const auto ticks = static_cast<std::int64_t>(kRaceS * kStepHz);
  engine::engine_warm_up();  // as the program does when it starts
  for (auto _ : state) {
    snapshot::GameSnapshot snap;
    snap.session.track_name = "Test Ring";
    snap.session.session_kind = snapshot::SessionKind::race;
    for (int i = 0; i < kFieldCars; ++i) {
      snapshot::CarSnapshot car;
      car.car_id = i;
      car.driver = "Driver " + std::to_string(i);
      car.class_ = "GT3";
      car.is_player = i == 0;
      snap.cars.push_back(car);
    }
    engine::ReferenceLaps refs;
    std::vector<double> lap_start(kFieldCars, 0.0);
    double largest = 0;
    double largest_at = 0;
    std::int64_t most_allocs = 0;
    double most_allocs_at = 0;
    for (std::int64_t tick = 0; tick < ticks; ++tick) {
      const double t = static_cast<double>(tick) / kStepHz;
      const bool yellow = t > kYellowEveryS && std::fmod(t, kYellowEveryS) < kYellowS;
      snap.session.phase =
          yellow ? snapshot::SessionPhase::full_course_yellow : snapshot::SessionPhase::green;
      for (snapshot::CarSnapshot& car : snap.cars) {
        // Slower under the yellow; laps as before.
        const double lap_s = (118.0 + 0.1 * car.car_id) * (yellow ? 1.6 : 1.0);
        double& started = lap_start[static_cast<std::size_t>(car.car_id)];
        double into = (t - started) / lap_s;
        if (into >= 1) {
          ++car.laps;
          car.last_lap_s = t - started;
          started = t;
          into = 0;
        }
        car.lap_distance_m = into * kLapM;
        car.speed_kmh = 150;
      }
      const std::int64_t allocs_before = base::alloc_count();
      const double start = bench::thread_cpu_s();
      engine::reference_laps_update(refs, t, snap, kLapM);
      const double took = bench::thread_cpu_s() - start;
      const std::int64_t allocs = base::alloc_count() - allocs_before;
      if (took > largest) {
        largest = took;
        largest_at = t;
      }
      if (allocs > most_allocs) {
        most_allocs = allocs;
        most_allocs_at = t;
      }
    }
    state.SetIterationTime(largest);
    state.counters["largest_us"] = largest * 1e6;
    state.counters["largest_at_s"] = largest_at;
    state.counters["most_allocs"] = static_cast<double>(most_allocs);
    state.counters["most_allocs_at_s"] = most_allocs_at;
  }
}
BENCHMARK(BM_reference_laps_largest_update)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
