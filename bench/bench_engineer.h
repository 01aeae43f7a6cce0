// The engineer a benchmark race runs through: a session folder of its own
// with a live status, its sessions saved under `scratch` by a saver started
// as the collection loop starts it, English, and the server client given
// (none by default).
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "bench/bench_race.h"
#include "collector/engineer/engineer.h"
#include "collector/loop/collector_tick.h"
#include "collector/session/session_folder.h"

namespace wendivalo::bench {

inline collector::EngineerState bench_engineer(
    const std::filesystem::path& scratch,
    std::optional<collector::BackendClient> client = std::nullopt) {
  auto folder = std::make_shared<collector::SessionFolder>();
  folder->status = std::make_shared<collector::SharedLiveStatus>();
  folder->start = std::chrono::steady_clock::now();
  collector::EngineerState engineer = collector::engineer_state_new(std::move(client), "bench", "en");
  engineer.folder = std::move(folder);
  engineer.sessions_root = scratch / "sessions";
  collector::session_saves_start(engineer);
  return engineer;
}

// With WENDIVALO_BENCH_WARM set, another engineer takes the first step of a
// race like the benchmark's before it: what the benchmark's first step then
// costs is beyond the tables and buffers the process makes once, and the
// race's first texts. Returns whether it did.
inline bool bench_warm_first_step(int cars, std::string_view track, double step_s,
                                  double start_unix) {
  if (!std::getenv("WENDIVALO_BENCH_WARM")) return false;
  BenchRace other = bench_race(cars, snapshot::SessionKind::race, track);
  collector::EngineerState warm = collector::engineer_state_new(std::nullopt, "bench", "en");
  snapshot::testing::ScenarioFrame f = bench_race_step(other, step_s);
  collector::collector_tick(warm, std::move(f.snapshot), f.t, start_unix + f.t);
  return true;
}

// With WENDIVALO_BENCH_COLD_MB set, writes and reads that many MiB before
// a first step, so the step finds its code and data out of the caches, as
// after a wait beside a game: the cold first step, which varies far less
// from run to run than the first step after the race's setup. Returns the
// MiB written (0 unless asked).
inline int bench_evict_caches() {
  const char* told = std::getenv("WENDIVALO_BENCH_COLD_MB");
  const int mib = told ? std::atoi(told) : 0;
  if (mib <= 0) return 0;
  std::vector<unsigned char> sweep(static_cast<std::size_t>(mib) << 20, 1);
  for (std::size_t i = 0; i < sweep.size(); i += 64) ++sweep[i];
  // Kept as written: an unread buffer's fill may be left out.
  benchmark::DoNotOptimize(sweep.data());
  benchmark::ClobberMemory();
  return mib;
}

}  // namespace wendivalo::bench
