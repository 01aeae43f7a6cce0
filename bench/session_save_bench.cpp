// Saving the open session at hour 24 of a 60-car endurance race (about 400
// laps of the player, a race event every 30 s, 864,000 sample rows): the
// time the collector thread spends per save (the hand-over to the writer
// thread), and on the writer thread the time and bytes of one samples.json
// write (formatting and the fsynced write) and the time of one session.json
// write.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "collector/records/saved_sessions.h"
#include "collector/records/session_record_json.h"
#include "collector/records/small_files.h"
#include "collector/session/session_saver.h"
#include "collector/testing/temp_folder.h"
#include "engine/session/session_tracker.h"

namespace {

using namespace wendivalo;

constexpr double kStart = 1'700'000'000.0;
constexpr double kHours = 24;
constexpr double kLap_s = 216;            // 400 laps in 24 h
constexpr double kEventEvery_s = 30;      // 2,880 race events
constexpr std::size_t kRowsPer30s = 300;  // ten rows a second
constexpr std::size_t kCars = 60;

using ScratchFolder = wendivalo::collector::testing::TempFolder;

// A sample row at `t_s` into the race, with readings that move as on track.
engine::TrackerSample sample_at(double t_s) {
  const double lap = std::floor(t_s / kLap_s);
  const double in_lap = t_s - lap * kLap_s;
  const double phase = in_lap / kLap_s * 6.283185307179586;
  return {static_cast<float>(t_s),
          static_cast<float>(lap),
          static_cast<float>(in_lap),
          static_cast<float>(180 + 120 * std::sin(phase * 7)),
          static_cast<float>(0.5 + 0.5 * std::sin(phase * 11)),
          static_cast<float>(std::max(0.0, -std::sin(phase * 11))),
          static_cast<float>(0.3 * std::sin(phase * 13)),
          static_cast<float>(1 + static_cast<int>(in_lap) % 6),
          static_cast<float>(6500 + 2000 * std::sin(phase * 17)),
          static_cast<float>(4200 * std::cos(phase) - 1234.567),
          static_cast<float>(3100 * std::sin(phase) + 987.654)};
}

// The open session of a 24-hour race as the tracker holds it at its end.
engine::OpenSession race_24h() {
  engine::OpenSession open;
  engine::SessionRecord& r = open.record;
  r.id = "1700000000-race1";
  r.sim = "lmu";
  r.kind = "race";
  r.number = 1;
  r.track = "Circuit de la Sarthe";
  r.vehicle = "Oreca 07 #22";
  r.model = "Oreca 07";
  r.class_ = "LMP2";
  r.driver = "Alex Moreno";
  r.started_unix = kStart;
  r.driving_s = kHours * 3600;
  r.best_lap_s = 209.847;
  engine::Attempt attempt;
  attempt.started_unix = kStart;
  attempt.cars = kCars;
  attempt.cars_in_class = 16;
  attempt.start_class_place = 7;
  attempt.class_place = 4;
  attempt.place = 23;
  const auto rows = static_cast<std::uint64_t>(kHours * 3600 * 10);
  const auto laps = static_cast<std::int32_t>(kHours * 3600 / kLap_s);
  for (std::int32_t lap = 1; lap <= laps; ++lap) {
    engine::LapRecord record;
    record.lap = lap;
    record.time_s = kLap_s + 0.001 * ((lap * 7919) % 4000);
    record.class_place = static_cast<std::uint8_t>(1 + lap % 16);
    record.fuel_used_l = 3.4 + 0.01 * (lap % 9);
    record.first_sample = static_cast<std::uint64_t>((lap - 1) * kLap_s * 10);
    record.last_sample =
        std::min<std::uint64_t>(rows, static_cast<std::uint64_t>(lap * kLap_s * 10)) - 1;
    attempt.laps.push_back(record);
  }
  const char* kinds[] = {"overtake", "overtaken", "pit_entry", "flag", "gap_ahead", "damage"};
  const char* says[] = {"Good move, that's P4 in class now.",
                        "The Porsche got by at the chicane, keep it clean.",
                        "Box this lap, box this lap. Fuel and tyres.",
                        "Full course yellow, full course yellow, slow down.",
                        "Gap to the car ahead is one point eight and coming down.",
                        "Some damage on the front left, the car is fine for now."};
  for (double t = kEventEvery_s; t <= kHours * 3600; t += kEventEvery_s) {
    const std::size_t i = static_cast<std::size_t>(t / kEventEvery_s) % 6;
    attempt.events.push_back(
        engine::RaceEvent{t, kinds[i], static_cast<engine::Priority>(i % 3), says[i],
                          i == 3 ? std::optional<std::string>("fcy") : std::nullopt});
  }
  r.attempts.push_back(std::move(attempt));
  open.samples.emplace_back();
  for (std::uint64_t i = 0; i < rows; ++i) open.samples.back().push_back(sample_at(i * 0.1));
  return open;
}

const engine::OpenSession& race() {
  static const engine::OpenSession kRace = race_24h();
  return kRace;
}

// (a) The collector thread's share of a 30 s save: a copy of the record and
// of the 300 rows added since the last one, queued. The writer's work is
// kept out of the timing, and no samples write falls due.
void BM_save_handover(benchmark::State& state) {
  ScratchFolder scratch;
  std::shared_ptr<collector::SessionSaver> saver = collector::session_saver_start();
  if (!saver) {
    state.SkipWithError("no writer thread");
    return;
  }
  engine::OpenSession open = race();
  collector::session_saver_save_open(*saver, scratch.path(), open, kStart);  // the first, whole
  collector::session_saver_flush(*saver);
  double t_s = kHours * 3600;
  for (auto _ : state) {
    state.PauseTiming();
    for (std::size_t i = 0; i < kRowsPer30s; ++i, t_s += 0.1)
      open.samples[0].push_back(sample_at(t_s));
    state.ResumeTiming();
    collector::session_saver_save_open(*saver, scratch.path(), open, kStart + 60);
    state.PauseTiming();
    collector::session_saver_flush(*saver);
    if (open.samples[0].size() > race().samples[0].size() + 90 * kRowsPer30s) {
      open.samples[0].resize(race().samples[0].size());
      open.samples_unchanged.clear();
      collector::session_saver_save_open(*saver, scratch.path(), open, kStart + 60);
      collector::session_saver_flush(*saver);
    }
    state.ResumeTiming();
  }
  state.counters["events"] = static_cast<double>(open.record.attempts[0].events.size());
  state.counters["laps"] = static_cast<double>(open.record.attempts[0].laps.size());
}
BENCHMARK(BM_save_handover)->Unit(benchmark::kMicrosecond);

// (a') The same when samples.json falls due: the rows go over too, as a
// copy sharing the trace's full chunks.
void BM_save_handover_with_samples(benchmark::State& state) {
  ScratchFolder scratch;
  std::shared_ptr<collector::SessionSaver> saver = collector::session_saver_start();
  if (!saver) {
    state.SkipWithError("no writer thread");
    return;
  }
  engine::OpenSession open = race();
  double now = kStart;
  for (auto _ : state) {
    now += collector::kOpenSamplesEvery_s;
    collector::session_saver_save_open(*saver, scratch.path(), open, now);
    state.PauseTiming();
    collector::session_saver_flush(*saver);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_save_handover_with_samples)->Unit(benchmark::kMicrosecond)->Iterations(5);

// (b) One samples.json write of the 24-hour trace: formatted as it is
// written through a temporary file, fsynced and renamed.
void BM_samples_write(benchmark::State& state) {
  ScratchFolder scratch;
  const engine::OpenSession& open = race();
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto written = collector::samples_file_write(scratch.path() / "samples.json", open.samples);
    if (!written) state.SkipWithError(written.error().c_str());
    std::error_code ec;
    bytes =
        static_cast<std::size_t>(std::filesystem::file_size(scratch.path() / "samples.json", ec));
  }
  state.counters["rows"] = static_cast<double>(open.samples[0].size());
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_samples_write)->Unit(benchmark::kMillisecond)->Iterations(5);

// The formatting alone, to tell it from the disk's share.
void BM_samples_format(benchmark::State& state) {
  const engine::OpenSession& open = race();
  for (auto _ : state) benchmark::DoNotOptimize(collector::samples_to_json(open.samples));
}
BENCHMARK(BM_samples_format)->Unit(benchmark::kMillisecond)->Iterations(5);

// (c) One session.json write of the 24-hour record (the folder exists).
void BM_session_json_write(benchmark::State& state) {
  ScratchFolder scratch;
  const engine::SessionRecord& record = race().record;
  std::size_t bytes = collector::session_record_to_json(record).size();
  for (auto _ : state) {
    auto written = collector::session_folder_write_record(scratch.path(), record);
    if (!written) state.SkipWithError(written.error().c_str());
  }
  state.counters["KB"] = static_cast<double>(bytes) / 1e3;
}
BENCHMARK(BM_session_json_write)->Unit(benchmark::kMillisecond);

}  // namespace
