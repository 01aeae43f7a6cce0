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
#include "collector/live_status.h"
#include "collector/records/engineer_context_json.h"
#include "engine/digest/digest_state.h"
#include "engine/digest/digest_tick.h"
#include "engine/moments/question_moment.h"
#include "platform/secret_store.h"

namespace {

using namespace wendivalo;
namespace json = base::json;

constexpr double kStepS = 0.1;
constexpr int kWarmTicks = 3000;  // 300 s of the race: two laps done, trails full

json::Value shared_answer(const char* name) {
  const std::filesystem::path path = std::filesystem::path(WENDIVALO_SHARED_DATA) / "lmu" / name;
  auto text = base::read_file(path);
  if (!text) return json::make_null();
  auto doc = json::parse(*text);
  return doc ? std::move(*doc) : json::make_null();
}

// The server answer a busy moment gets at most (as in engineer_context_bench).
collector::Answer full_answer() {
  using engine::Topic;
  collector::Answer a;
  for (int i = 0; i < 3; ++i) {
    engine::BrainLine line;
    line.covers = {"gap_ahead", "pace"};
    line.text = "Gap to the car ahead is {gap_ahead} seconds, you are quicker in sector " +
                std::to_string(i + 1) + ".";
    line.priority = engine::Priority::engineer;
    line.expires_s = 20.0;
    line.why = "closing on the car ahead";
    line.label = engine::Label{{Topic::near_cars, Topic::pace}, 2};
    a.decision.say.push_back(std::move(line));
  }
  a.decision.drop = {"pit-7", "r12"};
  a.notes = {{"car", "Rear tyres go off after ten laps.", 30.0}};
  a.look = {"La Source", "fight"};
  a.usage = {5200, 310};
  a.ms = 1840;
  return a;
}

// A question moment of the 40-car Spa race, in the pages' form.
std::shared_ptr<const json::Value> spa_brain_context() {
  bench::BenchRace race = bench::bench_race(40);
  race.builder.flashback_reach(0);
  engine::DigestState digest;
  snapshot::testing::ScenarioFrame f;
  for (int i = 0; i < kWarmTicks; ++i) {
    f = bench::bench_race_step(race, kStepS);
    engine::digest_tick(digest, f.t, f.snapshot);
  }
  engine::DigestMoment m = engine::digest_question_moment(
      digest, f.t, f.snapshot, {"[12 s ago] Box this lap.", "[40 s ago] Gap 1.2."});
  if (!m) return nullptr;
  collector::BrainContext brain{f.t, std::move(*m), std::nullopt, std::nullopt};
  collector::brain_context_take_answer(brain, full_answer(), f.t + 1.8);
  return std::make_shared<const json::Value>(collector::brain_context_to_value(brain));
}

collector::RadioLine radio_line(std::uint64_t seq) {
  collector::RadioLine line;
  line.seq = seq;
  line.t_s = 600.0 + 7.5 * static_cast<double>(seq);
  line.say = "Car ahead is 1.4 seconds up the road, you are two tenths quicker in sector " +
             std::to_string(seq % 3 + 1) + ".";
  line.priority = seq % 5 == 0 ? engine::Priority::urgent : engine::Priority::engineer;
  line.source = seq % 2 == 0 ? "brain" : "spotter";
  line.valid_s = 12.0;
  line.place = static_cast<std::uint8_t>(seq % 40 + 1);
  collector::LineLife life;
  life.gaps = {{"ahead", "#51 Ferrari", "1.4"}, {"behind", "#92 Porsche", "0.8"}};
  life.bare =
      "Car ahead is up the road, you are quicker in sector " + std::to_string(seq % 3 + 1) + ".";
  life.claims = {"gap", "pace"};
  life.ends = {"gap_ahead", "lap"};
  line.life = std::move(life);
  return line;
}

collector::LiveStatus full_status() {
  collector::LiveStatus s;
  s.games = {{"lmu", "Le Mans Ultimate", true, true, true},
             {"f1_25", "F1 25", true, false, false},
             {"iracing", "iRacing", true, true, false}};
  s.recording_dir = "/home/driver/Wendivalo/recordings/2024-10-24-spa";
  s.game_running = true;
  s.game_exe = "Le Mans Ultimate.exe";
  s.api_up = s.shm_connected = s.shm_synced = true;
  s.shm_mapping_bytes = 1u << 22;
  s.header_found = true;
  s.game_state = shared_answer("rest-garage-getVehicleCondition.json");
  s.session_info = shared_answer("rest-strategy-pitstop-estimate.json");
  s.frames_per_sec = 49.8;
  s.recorded_bytes = 812'000'000;
  for (std::uint64_t i = 0; i < collector::kRecentEventsKept; ++i) {
    json::Value data =
        json::make_object({{"car", json::make_text("#" + std::to_string(i + 1))},
                           {"lap", json::make_unsigned(i / 3 + 1)},
                           {"gap_s", json::make_float(1.25 * static_cast<double>(i))}});
    s.recent_events.push_back(
        {600'000 + 4'000 * i, i % 2 ? "overtake" : "pit_entry", std::move(data)});
  }
  for (std::uint64_t seq = 1; seq <= collector::kRadioLinesKept; ++seq)
    s.radio.push_back(radio_line(seq));
  for (std::uint64_t i = 0; i < collector::kWithdrawnKept; ++i) s.withdrawn.push_back(3 + 2 * i);
  s.brain = "ok";
  s.upcoming = {{"Box this lap for tyres.", engine::Priority::urgent},
                {"Yellow in sector 2.", engine::Priority::engineer}};
  s.road = {true, false, true, 2.4, 7};
  s.live = {"#51 Ferrari", "+1.4", "#92 Porsche", "-0.8", false, true};
  s.driving = "driving";
  s.brain_context = spa_brain_context();
  s.ptt.taps = 12;
  s.ptt.last = collector::PttLastTake{2.4f, true, "tap"};
  s.ptt.button = json::make_object({{"device", json::make_text("keyboard")}});
  for (std::uint64_t i = 0; i < collector::kPttDroppedKept; ++i) s.ptt.dropped.push_back(10 + i);
  return s;
}

app::Settings full_settings() {
  app::Settings s = app::settings_default();
  s.engineer_on = true;
  s.library_root = "/home/driver/Games/SteamLibrary";
  s.backend.token = "token-of-the-account";
  s.backend.email = "driver@example.invalid";
  s.backend.language = "pt-BR";
  s.ui_language = "pt-BR";
  s.overlay = "top_right";
  s.radio_volume = 80;
  s.last_version = "0.13.8";
  return s;
}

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
