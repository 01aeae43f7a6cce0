// The slow loop's once-a-second process list on this machine's /proc, with
// the scan kept between listings: once as a fresh list each time, once
// written over the kept list. Reports each listing's time, its heap
// allocations and how many processes it listed.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/testing/alloc_counter.h"
#include "platform/processes.h"

namespace {

using namespace wendivalo;

// Only the game's path is wanted, as in the slow loop.
bool wants_game(std::string_view name) { return name == "Le Mans Ultimate.exe"; }

void BM_process_list_kept_scan(benchmark::State& bench) {
  platform::ProcessScan scan;
  std::vector<platform::ProcessInfo> list = platform::process_list(scan, wants_game);
  std::int64_t allocs = 0;
  for (auto _ : bench) {
    const std::int64_t before = base::alloc_count();
    list = platform::process_list(scan, wants_game);
    allocs += base::alloc_count() - before;
  }
  bench.counters["allocs_per_listing"] = static_cast<double>(allocs) / static_cast<double>(bench.iterations());
  bench.counters["processes"] = static_cast<double>(list.size());
}
BENCHMARK(BM_process_list_kept_scan);

void BM_process_list_refresh(benchmark::State& bench) {
  platform::ProcessScan scan;
  std::vector<platform::ProcessInfo> list;
  platform::process_list_refresh(scan, list, wants_game);
  std::int64_t allocs = 0;
  for (auto _ : bench) {
    const std::int64_t before = base::alloc_count();
    platform::process_list_refresh(scan, list, wants_game);
    allocs += base::alloc_count() - before;
  }
  bench.counters["allocs_per_listing"] = static_cast<double>(allocs) / static_cast<double>(bench.iterations());
  bench.counters["processes"] = static_cast<double>(list.size());
}
BENCHMARK(BM_process_list_refresh);

}  // namespace
