// list_recordings through the dispatcher, as the Raw data page calls it, over
// 200 recording folders holding 10 MB of timeline lines in all (each folder's
// meta.json, timeline.jsonl, api.jsonl.lz4 and a shm.ktf from the frame
// writer). Nothing is cached between calls, so every call reads it all.
// Target: under 300 ms a call.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "app/commands/app_invoke_handler.h"
#include "app/commands/call.h"
#include "app/commands/task_pools.h"
#include "app/shell/app_setup.h"
#include "bench/call_times.h"
#include "collector/recording/ktf_writer.h"
#include "collector/recording/lz4_file_writer.h"

namespace {

namespace fs = std::filesystem;
using namespace wendivalo;

// The timeline budget is split evenly: 10,485,760 bytes over 200 folders is 52,428 each, so
// raising the folder count alone makes more but shorter timelines.
constexpr std::size_t kFolders = 200;
constexpr std::size_t kTimelineBytes = 10 * 1024 * 1024;

// Parents are made first because an ofstream creates no folders. The call for meta.json therefore
// also makes the run folder that the later files go into.
void put_text(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

fs::path make_recordings() {
  const fs::path root = fs::temp_directory_path() / "wendivalo-bench-recordings";
  // The name is fixed, so folders left by a run that stopped early would be listed along with the
  // new ones.
  fs::remove_all(root);
  std::string timeline;
  // Stops at the first line that reaches the folder's share, so the last line stays whole and the
  // text runs over by less than one line.
  for (std::size_t ms = 0; timeline.size() < kTimelineBytes / kFolders; ms += 100) {
    timeline += R"({"t_ms":)" + std::to_string(ms) +
                R"(,"event":"game_state","data":{"phase":"green","lap":12,"place":4,"gap_s":1.25}})"
                "\n";
  }
  // Game and day repeat together every 30 runs, so each day folder holds six or seven: run 199
  // goes to game1/day9.
  for (std::size_t i = 0; i < kFolders; ++i) {
    // Three levels down at most, as the collector leaves them by game and day.
    const fs::path folder = root / ("game" + std::to_string(i % 3)) /
                            ("day" + std::to_string(i % 10)) / ("run-" + std::to_string(i));
    put_text(folder / "meta.json", R"({"collector_version":"0.13.8","started_unix":)" +
                                       std::to_string(1'700'000'000 + i * 3600) + "}");
    put_text(folder / "timeline.jsonl", timeline);
    auto api = collector::lz4_file_create(folder / "api.jsonl.lz4");
    if (api) {
      (void)api->write(R"({"t_ms":0,"endpoint":"/rest/watch/standings","body":[]})"
                       "\n");
      (void)api->finish();
    }
    auto shm = collector::lz4_file_create(folder / "shm.ktf");
    if (shm) {
      collector::KtfWriter writer = collector::ktf_writer_new(std::move(*shm));
      std::vector<std::byte> image(8192);
      // Consecutive images differ in one byte: frame 0 sets byte 0 to 1, frame 59 sets byte 59 to
      // 60.
      for (std::uint64_t f = 0; f < 60; ++f) {
        image[f % image.size()] = static_cast<std::byte>(f + 1);
        (void)collector::ktf_writer_write_frame(writer, f * 16'667, image);
      }
      (void)collector::ktf_writer_finish(writer);
    }
  }
  return root;
}

void list_recordings_call(benchmark::State& state) {
  const fs::path root = make_recordings();
  app::TaskPools pools;
  // The commands hold a pointer to the pools, so the pools are declared first and destroyed last.
  app::Commands commands = app::commands_make({}, nullptr, &pools);
  app::app_commands_register(commands);
  const std::string args = R"({"root":")" + root.string() + R"("})";
  std::vector<double> calls_us;
  std::size_t reply_bytes = 0;
  for (auto _ : state) {
    // A promise can be set only once, so each call gets its own. The reply refers to it, and the
    // wait on the future keeps the iteration from ending before the reply arrives.
    std::promise<app::ReplyOutcome> settled;
    std::future<app::ReplyOutcome> outcome = settled.get_future();
    const auto start = std::chrono::steady_clock::now();
    app::commands_invoke(commands,
                         app::Call{"list_recordings", args, "main",
                                   app::Reply([&](app::ReplyOutcome o) { settled.set_value(o); })});
    const app::ReplyOutcome got = outcome.get();
    const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
    calls_us.push_back(took.count());
    // Stays 0 if no call answered with JSON, which tells failed calls from fast ones.
    if (const auto* json = std::get_if<app::ReplyJson>(&got)) reply_bytes = json->json.size();
  }
  wendivalo::bench::report_call_times(state, calls_us, 0);
  state.counters["reply_bytes"] = static_cast<double>(reply_bytes);
  state.counters["p50_us"] = wendivalo::bench::percentile(calls_us, 0.5);
  fs::remove_all(root);
}
// Real time counts work done on other threads while this one waits.
BENCHMARK(list_recordings_call)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
