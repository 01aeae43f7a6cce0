// The recordings page's costly reads: the frame table of a one-hour Le Mans
// Ultimate recording at 60 Hz, counted from shm.ktf (cold, target under 3 s)
// and taken from rate-cache.json (warm, target under 5 ms); and the
// recordings list over 500 recording folders (target under 200 ms).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "collector/recording/ktf_writer.h"
#include "collector/recording/lz4_file_writer.h"
#include "collector/recording/recording_analysis.h"
#include "collector/recording/recording_folders.h"
#include "collector/testing/temp_folder.h"
#include "lmu/image_layout.h"
#include "lmu/testing/image_encoder.h"

namespace {

using namespace wendivalo;
using Bytes = std::vector<std::byte>;
namespace fs = std::filesystem;

constexpr int kHz = 60;
constexpr int kHourFrames = 3600 * kHz;
constexpr int kDistinctImages = 10 * kHz;  // ten seconds of the race, then again

// Frame `n` of a race of 24 cars at 60 Hz: the clock, every car's place and
// the player's inputs, engine and wheels move; the rest stays.
Bytes race_image(int n) {
  lmu::testing::LmuImage image;
  const double t = 600.0 + n / double(kHz);
  image.events = {10, 11, 16};
  image.scoring.track_name = "Autodromo Nazionale Monza";
  image.scoring.session = 10;
  image.scoring.phase = 5;
  image.scoring.time_s = t;
  image.scoring.end_time_s = 3600;
  image.scoring.lap_length_m = 5793;
  image.scoring.vehicle_count = 24;
  image.scoring.in_realtime = true;
  for (int i = 0; i < 24; ++i) {
    lmu::testing::LmuVehicle v;
    v.slot_id = i;
    v.driver_name = "Driver " + std::to_string(i);
    v.vehicle_name = "Team " + std::to_string(i) + " #" + std::to_string(i + 2);
    v.vehicle_class = i < 12 ? "Hypercar" : "LMGT3";
    v.place = static_cast<std::uint8_t>(i + 1);
    v.laps = 5;
    v.lap_distance_m = std::fmod(i * 240.0 + (t - 600.0) * 60.0, 5793.0);
    v.position = {v.lap_distance_m * 0.3, 1.0, v.lap_distance_m * -0.2};
    v.velocity = {0.5, 0.0, 60.0 + i * 0.1};
    v.is_player = i == 3;
    image.vehicles.push_back(v);
  }
  image.active_vehicles = 24;
  image.player_index = 3;
  image.player_has_vehicle = true;
  image.telemetry.resize(24);
  lmu::testing::LmuTelemetry& p = image.telemetry[3];
  p.elapsed_s = t;
  p.gear = 4 + n % 3;
  p.engine_rpm = 7000 + (n % 50) * 20;
  p.throttle = (n % 100) / 100.0;
  p.brake = ((n + 50) % 100) / 200.0;
  p.position = {t * 1.5, 1.0, t * -0.7};
  for (lmu::testing::LmuWheel& w : p.wheels) {
    w.rotation = 180 + (n % 10);
    w.load = 4000 + (n % 100);
  }
  return lmu::testing::lmu_encode_image(image, lmu::kImageSize);
}

// One hour at 60 Hz through the collector's frame writer, made once for the
// run and removed at its end.
struct HourRecording {
  collector::testing::TempFolder folder;
  std::uint64_t shm_bytes = 0;

  HourRecording() {
    std::vector<Bytes> images;
    for (int n = 0; n < kDistinctImages; ++n) images.push_back(race_image(n));
    auto file = collector::lz4_file_create(folder / "shm.ktf");
    if (!file) std::abort();
    collector::KtfWriter writer = collector::ktf_writer_new(std::move(*file));
    for (int n = 0; n < kHourFrames; ++n) {
      const std::uint64_t time_us = std::uint64_t(n) * 1'000'000 / kHz;
      if (!collector::ktf_writer_write_frame(writer, time_us, images[n % kDistinctImages]))
        std::abort();
      if (n % kHz == 0 && !collector::ktf_writer_flush(writer)) std::abort();
    }
    if (!collector::ktf_writer_finish(writer)) std::abort();
    shm_bytes = fs::file_size(folder / "shm.ktf");
  }
};

HourRecording& hour_recording() {
  static HourRecording made;
  return made;
}

void BM_recording_rate_scan_cold(benchmark::State& state) {
  HourRecording& rec = hour_recording();
  std::size_t minutes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(rec.folder / "rate-cache.json");
    state.ResumeTiming();
    auto analysis = collector::recording_rate_scan(rec.folder.path());
    if (!analysis) std::abort();
    minutes = analysis->rate.size();
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(rec.shm_bytes));
  state.counters["shm_mb"] = double(rec.shm_bytes) / 1e6;
  state.counters["minutes"] = double(minutes);
}
BENCHMARK(BM_recording_rate_scan_cold)->Unit(benchmark::kMillisecond);

void BM_recording_rate_scan_warm(benchmark::State& state) {
  HourRecording& rec = hour_recording();
  if (!collector::recording_rate_scan(rec.folder.path())) std::abort();  // the cache
  for (auto _ : state) {
    auto analysis = collector::recording_rate_scan(rec.folder.path());
    if (!analysis || analysis->rate.size() != 60) std::abort();
  }
}
BENCHMARK(BM_recording_rate_scan_warm)->Unit(benchmark::kMicrosecond);

// 500 recording folders as the collector leaves them, under two levels of
// dated folders: meta.json, a timeline of 200 lines, a 64 KiB shm.ktf and a
// results folder.
void BM_recordings_list_sorted(benchmark::State& state) {
  collector::testing::TempFolder root;
  std::string timeline;
  for (int i = 0; i < 200; ++i) {
    timeline += "{\"t_ms\":" + std::to_string(i * 1500) +
                ",\"event\":\"radio_line\",\"data\":{\"text\":\"Box this lap, box this lap.\"}}\n";
  }
  const std::string shm(64 * 1024, 's');
  for (int i = 0; i < 500; ++i) {
    const fs::path folder = root / ("2026-" + std::to_string(1 + i % 12)) /
                            (std::to_string(1700000000 + i * 3600) + "-lmu");
    fs::create_directories(folder / "results");
    std::ofstream(folder / "meta.json")
        << "{\"collector_version\":\"0.9.0\",\"started_unix\":" << 1700000000 + i * 3600
        << ",\"sim\":\"lmu\"}";
    std::ofstream(folder / "timeline.jsonl") << timeline;
    std::ofstream(folder / "shm.ktf") << shm;
    std::ofstream(folder / "results" / "race.xml") << "<rF/>";
  }
  for (auto _ : state) {
    auto list = collector::recordings_list_sorted(root.path());
    if (list.size() != 500) std::abort();
    benchmark::DoNotOptimize(list.data());
  }
}
BENCHMARK(BM_recordings_list_sorted)->Unit(benchmark::kMillisecond);

}  // namespace
