// The collector's per-snapshot step in a steady stretch of a practice: the
// session open, the live status holding its recording folder, nothing new to
// say. Reports the step's time and its heap allocations (the snapshot is
// copied before the count starts; the step takes it whole).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <utility>

#include "base/testing/alloc_counter.h"
#include "collector/engineer/engineer.h"
#include "collector/loop/collector_tick.h"
#include "collector/session/session_folder.h"
#include "collector/status/live_status.h"

namespace {

using namespace wendivalo;

snapshot::GameSnapshot practice_at(double time_s) {
  snapshot::GameSnapshot snap;
  snap.sim = snapshot::Sim::lmu;
  snap.session.track_name = "Monza";
  snap.session.session_kind = snapshot::SessionKind::practice;
  snap.session.session_number = 1;
  snap.session.phase = snapshot::SessionPhase::green;
  snap.session.in_realtime = true;
  snap.session.session_id = 7;
  snap.session.time_s = time_s;
  snapshot::CarSnapshot me;
  me.is_player = true;
  me.driver = "Me";
  me.class_ = "GT3";
  me.speed_kmh = 150;
  snap.cars.push_back(me);
  snap.player.emplace();
  snap.player->speed_kmh = 150;
  return snap;
}

void BM_collector_tick_steady(benchmark::State& bench) {
  auto folder = std::make_shared<collector::SessionFolder>();
  folder->status = std::make_shared<collector::SharedLiveStatus>();
  folder->start = std::chrono::steady_clock::now();
  folder->status->with([](collector::LiveStatus& s) {
    s.recording_dir = "/home/driver/Documents/Wendivalo/recordings/1718000000-lmu";
  });
  collector::EngineerState state = collector::engineer_state_new(std::nullopt, "bench", "en");
  state.folder = folder;

  double t = 0;
  const auto step = [&] {
    t += 0.1;
    snapshot::GameSnapshot snap = practice_at(100 + t);
    const std::int64_t before = base::alloc_count();
    collector::collector_tick(state, std::move(snap), t, 1'718'000'000.0 + t);
    return base::alloc_count() - before;
  };
  for (int i = 0; i < 600; ++i) step();  // a minute in: the session and its page are set

  std::int64_t allocs = 0;
  std::int64_t steps_allocating = 0;
  for (auto _ : bench) {
    const std::int64_t n = step();
    allocs += n;
    steps_allocating += n > 0 ? 1 : 0;
  }
  const auto steps = static_cast<double>(bench.iterations());
  bench.counters["allocs_per_step"] = static_cast<double>(allocs) / steps;
  bench.counters["steps_allocating"] = static_cast<double>(steps_allocating) / steps;
}
BENCHMARK(BM_collector_tick_steady)->Iterations(20'000);

}  // namespace
