// The frame recording: writing a Le Mans Ultimate image (unchanged, with a few
// hundred changed bytes, new), reading a recording back, and the size of one
// minute of a changing image at 100 Hz.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "base/testing/alloc_counter.h"
#include "collector/recording/ktf_reader.h"
#include "collector/recording/ktf_writer.h"
#include "collector/recording/lz4_file_writer.h"
#include "lmu/image_layout.h"
#include "lmu/testing/image_encoder.h"

namespace {

using namespace wendivalo;
using Bytes = std::vector<std::byte>;

// A scratch file removed when the benchmark ends.
class ScratchFile {
 public:
  ScratchFile() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ktf-bench-XXXXXX").string();
    const int fd = ::mkstemp(pattern.data());
    if (fd >= 0) ::close(fd);
    path_ = pattern;
  }
  ~ScratchFile() { std::filesystem::remove(path_); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

collector::KtfWriter open_writer(const std::filesystem::path& path) {
  auto file = collector::lz4_file_create(path);
  if (!file) std::abort();
  return collector::ktf_writer_new(std::move(*file));
}

// A race of 24 cars seen from the player's car, frame `n` of a run at 100 Hz:
// the clock, every car's place on the lap and in the world, and the player's
// driving inputs, engine and wheels move from frame to frame; the rest stays.
Bytes race_image(int n) {
  lmu::testing::LmuImage image;
  const double t = 600.0 + n * 0.01;
  image.events = {10, 11, 16};
  image.scoring.track_name = "Autodromo Nazionale Monza";
  image.scoring.session = 10;
  image.scoring.phase = 5;
  image.scoring.time_s = t;
  image.scoring.end_time_s = 3600;
  image.scoring.lap_length_m = 5793;
  image.scoring.vehicle_count = 24;
  image.scoring.air_temp_c = 24;
  image.scoring.track_temp_c = 33;
  image.scoring.in_realtime = true;
  image.scoring.time_left_s = static_cast<float>(3600 - t);
  for (int i = 0; i < 24; ++i) {
    lmu::testing::LmuVehicle v;
    v.slot_id = i;
    v.driver_name = "Driver " + std::to_string(i);
    v.vehicle_name = "Team " + std::to_string(i) + " #" + std::to_string(i + 2);
    v.vehicle_class = i < 12 ? "Hypercar" : "LMGT3";
    v.place = static_cast<std::uint8_t>(i + 1);
    v.laps = 5;
    v.best_lap = 98.5 + i * 0.2;
    v.last_lap = 99.0 + i * 0.2;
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
  p.lap_number = 6;
  p.gear = 4 + n % 3;
  p.engine_rpm = 7000 + (n % 50) * 20;
  p.throttle = (n % 100) / 100.0;
  p.brake = ((n + 50) % 100) / 200.0;
  p.steering = ((n % 40) - 20) / 100.0;
  p.position = {t * 1.5, 1.0, t * -0.7};
  p.velocity = {0.3, 0.0, 60.0 + (n % 10)};
  p.fuel = 80.0 - n * 0.001;
  p.water_temp_c = 90;
  p.oil_temp_c = 100;
  for (lmu::testing::LmuWheel& w : p.wheels) {
    w.rotation = 180 + (n % 10);
    w.brake_temp_c = 500 + (n % 30);
    w.load = 4000 + (n % 100);
    w.suspension_deflection = 0.02 + (n % 7) * 0.001;
    w.surface_temp_k = {360, 362, 361};
    w.carcass_temp_k = 365;
    w.pressure_kpa = 170;
  }
  return lmu::testing::lmu_encode_image(image, lmu::kImageSize);
}

void BM_ktf_write_unchanged(benchmark::State& state) {
  ScratchFile file;
  collector::KtfWriter writer = open_writer(file.path());
  const Bytes image = race_image(0);
  (void)collector::ktf_writer_write_frame(writer, 0, image);
  const std::int64_t before = base::alloc_count();
  for (auto _ : state) {
    auto written = collector::ktf_writer_write_frame(writer, 1'000, image);
    benchmark::DoNotOptimize(written);
  }
  state.counters["allocs_per_frame"] = benchmark::Counter(
      double(base::alloc_count() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ktf_write_unchanged)->Unit(benchmark::kMicrosecond);

// Consecutive frames of the race, each a delta of the one before.
void BM_ktf_write_changed(benchmark::State& state) {
  std::vector<Bytes> frames;
  for (int n = 0; n < 100; ++n) frames.push_back(race_image(n));
  std::size_t changed = 0;
  for (std::size_t i = 0; i < frames[0].size(); ++i) changed += frames[0][i] != frames[1][i];
  ScratchFile file;
  collector::KtfWriter writer = open_writer(file.path());
  (void)collector::ktf_writer_write_frame(writer, 0, frames[0]);
  std::size_t i = 1;
  const std::int64_t before = base::alloc_count();
  for (auto _ : state) {
    // Time stays inside the first 10 s: deltas only, no key frame falls due.
    auto written = collector::ktf_writer_write_frame(writer, 1'000, frames[i]);
    benchmark::DoNotOptimize(written);
    i = i + 1 == frames.size() ? 0 : i + 1;
  }
  state.counters["allocs_per_frame"] = benchmark::Counter(
      double(base::alloc_count() - before), benchmark::Counter::kAvgIterations);
  state.counters["changed_bytes"] = double(changed);
  state.counters["file_bytes_per_frame"] = benchmark::Counter(
      double(writer.encoder.file_bytes()), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ktf_write_changed)->Unit(benchmark::kMicrosecond);

// Every image a key frame: 10 s after the last one each time.
void BM_ktf_write_new_image(benchmark::State& state) {
  const Bytes frames[2] = {race_image(0), race_image(5000)};
  ScratchFile file;
  collector::KtfWriter writer = open_writer(file.path());
  std::uint64_t t = 0;
  for (auto _ : state) {
    auto written = collector::ktf_writer_write_frame(writer, t, frames[t / 10'000'000 % 2]);
    benchmark::DoNotOptimize(written);
    t += 10'000'000;
  }
  state.counters["file_bytes_per_frame"] = benchmark::Counter(
      double(writer.encoder.file_bytes()), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ktf_write_new_image)->Unit(benchmark::kMicrosecond);

// Ten seconds of the race at 100 Hz read back image by image.
void BM_ktf_read(benchmark::State& state) {
  ScratchFile file;
  {
    collector::KtfWriter writer = open_writer(file.path());
    for (int n = 0; n < 1000; ++n) {
      (void)collector::ktf_writer_write_frame(writer, std::uint64_t(n) * 10'000, race_image(n));
    }
    (void)collector::ktf_writer_finish(writer);
  }
  std::int64_t images = 0;
  for (auto _ : state) {
    auto reader = collector::ktf_reader_open(file.path());
    for (;;) {
      auto frame = collector::ktf_next_frame(*reader);
      if (!frame || !*frame) break;
      benchmark::DoNotOptimize(std::get<collector::KtfImage>(**frame).bytes.data());
      ++images;
    }
  }
  state.SetBytesProcessed(images * std::int64_t(lmu::kImageSize));
  state.counters["images_per_s"] = benchmark::Counter(double(images), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ktf_read)->Unit(benchmark::kMillisecond);

// One minute of the race at 100 Hz: the recording's size (the time includes
// making the images).
void BM_ktf_minute_at_100hz(benchmark::State& state) {
  for (auto _ : state) {
    ScratchFile file;
    collector::KtfWriter writer = open_writer(file.path());
    for (int n = 0; n < 6000; ++n) {
      (void)collector::ktf_writer_write_frame(writer, std::uint64_t(n) * 10'000, race_image(n));
    }
    (void)collector::ktf_writer_finish(writer);
    const double bytes = double(std::filesystem::file_size(file.path()));
    state.counters["recorded_bytes"] = bytes;
    state.counters["bytes_per_frame"] = bytes / 6000;
    state.counters["image_bytes"] = double(lmu::kImageSize) * 6000;
    std::printf("one minute of a changing %zu-byte image at 100 Hz: %.0f bytes (%.1f KiB)\n",
                lmu::kImageSize, bytes, bytes / 1024);
  }
}
BENCHMARK(BM_ktf_minute_at_100hz)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
