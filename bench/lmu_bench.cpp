// The Le Mans Ultimate per-copy paths: decoding a full 104-car image, and the
// change test plus the scrub that every copy goes through.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/testing/alloc_counter.h"
#include "lmu/reader.h"
#include "lmu/testing/image_encoder.h"

namespace {

using namespace wendivalo;

// A race at the green with 104 cars in three classes, names of ordinary length
// (vehicle names past the short-string size), the player in slot 17, and a
// results stream of `stream_lines` lines, a fifth of them incidents (900 fill
// the 64 KiB stream area, as late in a long race).
lmu::testing::LmuImage full_field(int stream_lines) {
  lmu::testing::LmuImage image;
  image.events = {10, 11, 16};
  image.scoring.track_name = "Circuit de la Sarthe";
  image.scoring.session = 10;
  image.scoring.phase = 5;
  image.scoring.vehicle_count = 104;
  const char* classes[] = {"Hypercar", "LMP2", "LMGT3"};
  for (int i = 0; i < 104; ++i) {
    lmu::testing::LmuVehicle v;
    v.slot_id = i;
    v.driver_name = "Driver Number " + std::to_string(i) + " #" + std::to_string(i + 2);
    v.vehicle_name = "Manufacturer Model Evo 2024 #" + std::to_string(i + 2);
    v.vehicle_class = classes[i % 3];
    v.pit_group = "Team " + std::to_string(i);
    v.place = static_cast<std::uint8_t>((i * 37) % 104 + 1);
    v.laps = 12;
    v.last_lap = 210.5 + i * 0.1;
    v.last_sector1 = 70.25;
    v.last_sector2 = 140.75;
    v.best_lap = 209.0;
    v.best_lap_sector1 = 69.5f;
    v.best_lap_sector2 = 139.25f;
    v.best_sector1 = 69.5;
    v.best_sector2 = 139.25;
    v.current_sector1 = 71.0;
    v.velocity = {0.5, 0.0, 60.0};
    v.orientation_row0_z = 0.6;
    v.orientation_row2_z = 0.8;
    v.qualifying_position = (i * 11) % 104 + 1;
    image.vehicles.push_back(v);
  }
  for (int i = 0; i < stream_lines; ++i) {
    image.stream += i % 5 == 0
        ? "<Incident et=\"" + std::to_string(100 + i) + ".5\">Driver Number " + std::to_string(i % 104) +
              "(" + std::to_string(i % 104) + ") reported contact (120.50) with another vehicle</Incident>\n"
        : "<Score et=\"" + std::to_string(100 + i) + ".5\">Driver Number " + std::to_string(i % 104) +
              " lap=12 point=1 t=210.5</Score>\n";
  }
  image.active_vehicles = 104;
  image.player_index = 17;
  image.player_has_vehicle = true;
  image.telemetry.resize(104);
  for (lmu::testing::LmuTelemetry& t : image.telemetry) {
    t.velocity = {0.5, 0.0, 60.0};
    t.vehicle_name = "Manufacturer Model Evo 2024 #19";
    t.car_model = "Model Evo 2024";
    t.front_compound = "Medium";
    t.rear_compound = "Medium";
    t.motor_state = 2;
    t.drag = 1200;
    for (lmu::testing::LmuWheel& w : t.wheels) {
      w.radius_cm = 34;
      w.rotation = 180;
      w.surface_temp_k = {360, 362, 361};
      w.carcass_temp_k = 365;
      w.inner_temp_k = {363, 364, 363};
      w.optimal_temp_c = 88;
    }
  }
  return image;
}

void BM_lmu_decode_104_cars(benchmark::State& state) {
  const std::vector<std::byte> image =
      lmu::testing::lmu_encode_image(full_field(static_cast<int>(state.range(0))));
  const std::int64_t before = base::alloc_count();
  for (auto _ : state) {
    base::Result<snapshot::GameSnapshot> snap = lmu::lmu_buffer_to_snapshot(image);
    benchmark::DoNotOptimize(snap);
  }
  state.counters["allocs_per_decode"] = benchmark::Counter(
      double(base::alloc_count() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_lmu_decode_104_cars)->Arg(200)->Arg(900)->Unit(benchmark::kMicrosecond);

// The worst case of the change test: no notable events, equal streams holding
// incidents, so the whole stream is compared. Then the recording copy's scrub.
void BM_lmu_changed_and_scrub(benchmark::State& state) {
  const std::vector<std::byte> previous = lmu::testing::lmu_encode_image(full_field(900));
  std::vector<std::byte> fresh = previous;
  const std::int64_t before = base::alloc_count();
  for (auto _ : state) {
    bool changed = lmu::lmu_buffer_changed(fresh, previous);
    benchmark::DoNotOptimize(changed);
    lmu::lmu_scrub_other_cars(fresh);
    benchmark::ClobberMemory();
  }
  state.counters["allocs_per_copy"] = benchmark::Counter(
      double(base::alloc_count() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_lmu_changed_and_scrub)->Unit(benchmark::kMicrosecond);

}  // namespace
