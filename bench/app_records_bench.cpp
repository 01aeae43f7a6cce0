// The records the pages poll, written from full copies.
//
// - the status reply (its record from the settings and a full live status,
//   then the JSON): 50 radio lines with their lives, 30 timeline events, the
//   REST answers of ../shared/data/lmu as game_state and session_info, and the
//   brain context of a question moment of the 40-car Spa race (bench_race.h)
//   with a full answer. Target: p99 under 1 ms; the bytes are reported.
// - the radio poll with all 50 lines above `after`: target under 100 µs.
// - the overlay state: target under 50 µs.
// Each call starts from the copy the command takes under the lock, so the
// copy is timed too. Times on the thread's CPU clock.
//
// WENDIVALO_BENCH_CALLS sets the calls of each reply (for a run under
// callgrind, whose counts per call need only a few).
//
// Settings reading and writing are not on a hot path: reported once, the
// text both ways with the real key file, and a whole save to disk.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/records/page_records.h"
#include "app/settings/settings.h"
#include "app/settings/settings_file.h"
#include "base/files.h"
#include "base/json.h"
#include "base/json_writer.h"
#include "base/testing/alloc_counter.h"
#include "bench/bench_race.h"
#include "bench/call_times.h"
#include "bench/full_live_status.h"
#include "collector/records/engineer_context_json.h"
#include "collector/status/live_status.h"
#include "engine/digest/digest_state.h"
#include "engine/digest/digest_tick.h"
#include "engine/moments/question_moment.h"
#include "platform/secret_store.h"

namespace {

using namespace wendivalo;
namespace json = base::json;
using bench::full_settings;
using bench::full_status;

// The calls of a reply: `n`, or WENDIVALO_BENCH_CALLS when set.
int calls(int n) {
  const char* wanted = ::getenv("WENDIVALO_BENCH_CALLS");
  const int given = wanted ? std::atoi(wanted) : 0;
  return given > 0 ? given : n;
}

struct Calls {
  std::vector<double> us;
  std::int64_t allocs = 0;
  std::uint64_t bytes = 0;
};

void report(benchmark::State& state, const Calls& c) {
  bench::report_call_times(state, c.us, c.allocs);
  state.counters["p50_us"] = bench::percentile(c.us, 0.5);
  state.counters["bytes"] = static_cast<double>(c.bytes) / static_cast<double>(c.us.size());
}

// Times `call` (which returns the reply text) once per iteration.
template <class Call>
void time_calls(benchmark::State& state, Call call) {
  Calls c;
  for (auto _ : state) {
    const std::int64_t before = base::alloc_count();
    const double start = bench::thread_cpu_us();
    std::string text = call();
    c.us.push_back(bench::thread_cpu_us() - start);
    c.allocs += base::alloc_count() - before;
    c.bytes += text.size();
    benchmark::DoNotOptimize(text);
  }
  report(state, c);
}

void BM_app_status_reply(benchmark::State& state) {
  const collector::LiveStatus status = full_status();
  if (!status.brain_context) {
    state.SkipWithError("the race gave no question moment");
    return;
  }
  const app::Settings settings = full_settings();
  app::StatusInputs base_inputs;
  base_inputs.running = true;
  base_inputs.recordings_root = "/home/driver/Wendivalo/recordings";
  base_inputs.account = settings.backend;
  base_inputs.in_session = true;
  base_inputs.import = app::ImportProgress{7, "/home/driver/r/spa.ktf", 0.42, false, {}, {}};
  base_inputs.update = app::UpdateOffer{"0.14.0", false, "ask", 0.0, std::nullopt};
  time_calls(state, [&] {
    app::StatusInputs inputs = base_inputs;
    inputs.features = app::feature_state_now();
    return app::app_status_to_json(app::app_status_from(settings, status, std::move(inputs)));
  });
}
BENCHMARK(BM_app_status_reply)->Iterations(calls(5000))->Unit(benchmark::kMicrosecond);

void BM_radio_poll_50_lines(benchmark::State& state) {
  const collector::LiveStatus status = full_status();
  time_calls(state, [&] { return app::radio_poll_to_json(app::radio_poll_from(status, 0)); });
}
BENCHMARK(BM_radio_poll_50_lines)->Iterations(calls(20000))->Unit(benchmark::kMicrosecond);

void BM_overlay_state(benchmark::State& state) {
  const collector::LiveStatus status = full_status();
  const app::Settings settings = full_settings();
  time_calls(state, [&] {
    return app::overlay_state_to_json(app::overlay_state_from(settings, status, true, 0));
  });
}
BENCHMARK(BM_overlay_state)->Iterations(calls(20000))->Unit(benchmark::kMicrosecond);

// Settings both ways with the real key file, and a whole save (temporary
// file, fsync, rename), in a scratch folder.
void BM_settings_once(benchmark::State& state) {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "wendivalo-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    state.SkipWithError("no scratch folder");
    return;
  }
  const std::filesystem::path folder = pattern;
  app::SettingsFile file{folder / "settings.json",
                         platform::secret_store_key_file(folder / "token.key")};
  app::Settings settings = full_settings();
  settings.dev_server = app::DevServer{"http://127.0.0.1:8080", "dev-token"};
  std::vector<double> write_us, read_us, save_us;
  std::uint64_t bytes = 0;
  std::uint64_t generation = 0;
  for (auto _ : state) {
    double start = bench::thread_cpu_us();
    auto text = app::settings_to_json(settings, file.tokens);
    write_us.push_back(bench::thread_cpu_us() - start);
    if (!text) {
      state.SkipWithError(text.error().c_str());
      break;
    }
    bytes = text->size();
    start = bench::thread_cpu_us();
    auto back = app::settings_from_json(*text, file.tokens);
    read_us.push_back(bench::thread_cpu_us() - start);
    benchmark::DoNotOptimize(back);
    // The save on the wall clock: the disk's wait is what it costs.
    const auto begin = std::chrono::steady_clock::now();
    auto saved = app::settings_file_write(file, settings, ++generation);
    save_us.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin)
            .count());
    benchmark::DoNotOptimize(saved);
  }
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  if (write_us.empty()) return;
  state.counters["to_json_p50_us"] = bench::percentile(write_us, 0.5);
  state.counters["from_json_p50_us"] = bench::percentile(read_us, 0.5);
  state.counters["file_save_p50_us"] = bench::percentile(save_us, 0.5);
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_settings_once)->Iterations(20)->Unit(benchmark::kMicrosecond);

}  // namespace
