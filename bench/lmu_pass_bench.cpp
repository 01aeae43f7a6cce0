// One Le Mans Ultimate pass of the collection loop over a real shared-memory
// object: both events already signalled, the copy under the plug-in's lock,
// then the recording decision and the decoding. Arguments: whether the run
// records (every pass writes a frame, the worst case) and whether the
// engineer gate is open (every pass decodes and steps).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <semaphore.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "base/json_writer.h"
#include "base/testing/alloc_counter.h"
#include "collector/loop/collection_loop.h"
#include "lmu/image_layout.h"
#include "lmu/testing/image_encoder.h"

namespace {

using namespace wendivalo;
using Bytes = std::vector<std::byte>;

// A 24-car race seen from the player's car.
Bytes race_image() {
  lmu::testing::LmuImage image;
  image.events = {10, 11, 16};
  image.scoring.track_name = "Autodromo Nazionale Monza";
  image.scoring.session = 10;
  image.scoring.phase = 5;
  image.scoring.time_s = 600;
  image.scoring.end_time_s = 3600;
  image.scoring.lap_length_m = 5793;
  image.scoring.vehicle_count = 24;
  image.scoring.in_realtime = true;
  // Each turn adds one vehicle and one telemetry entry, so the same index means the same car in
  // both lists.
  for (int i = 0; i < 24; ++i) {
    lmu::testing::LmuVehicle v;
    v.slot_id = i;
    v.driver_name = "Driver " + std::to_string(i);
    v.vehicle_name = "Team " + std::to_string(i) + " #" + std::to_string(i + 2);
    v.vehicle_class = i < 12 ? "Hypercar" : "LMGT3";
    v.place = static_cast<std::uint8_t>(i + 1);
    v.laps = 5;
    // Cars sit 240 m apart, the last at 23 * 240 = 5520 m, still inside the 5793 m lap.
    v.lap_distance_m = i * 240.0;
    // Slot 3 is the player here, in player_index below and in the telemetry offset that the
    // benchmark's pass writes to. The three must change together.
    v.is_player = i == 3;
    image.vehicles.push_back(v);
    lmu::testing::LmuTelemetry t;
    t.elapsed_s = 600;
    t.lap_number = 6;
    t.gear = 4;
    t.engine_rpm = 7000 + i;
    t.throttle = 0.8;
    t.fuel = 40;
    image.telemetry.push_back(t);
  }
  image.active_vehicles = 24;
  image.player_index = 3;
  image.player_has_vehicle = true;
  return lmu::testing::lmu_encode_image(image);
}

// The plug-in's objects under this process's own names; removed at the end.
struct Plugin {
  // Creates the objects and fills the data before anything attaches. The process id in the names
  // keeps benchmarks running at the same time off each other's objects.
  explicit Plugin(const Bytes& image) {
    const std::string prefix = "wendivalo-bench-" + std::to_string(::getpid()) + "-";
    // Filled by position, so this order must follow the members of LmuShmNames. The names carry no
    // leading slash; it is added at each system call.
    names = {prefix + "LMU_Data", prefix + "LMU_Data_HoldEvent", prefix + "LMU_Data_DataEvent",
             prefix + "LMU_SharedMemoryLockData", prefix + "LMU_SharedMemoryLockEvent"};
    data_fd = make_mapping(names.data, image.size());
    // A shared mapping, so bytes changed through this pointer show up in the collector's own view
    // of the object.
    data = static_cast<std::byte*>(
        ::mmap(nullptr, image.size(), PROT_READ | PROT_WRITE, MAP_SHARED, data_fd, 0));
    std::copy(image.begin(), image.end(), data);
    size = image.size();
    // A newly made object reads as zeros once it is given its size, so the lock data needs no
    // filling.
    lock_fd = make_mapping(names.lock_data, 8);
    // The semaphores start at 0, so a wait on one gets through only after a post.
    hold = ::sem_open(("/" + names.hold_event).c_str(), O_CREAT, 0600, 0);
    ready = ::sem_open(("/" + names.data_event).c_str(), O_CREAT, 0600, 0);
    lock_event = ::sem_open(("/" + names.lock_event).c_str(), O_CREAT, 0600, 0);
  }
  // Closing only drops this process's handles. Named objects outlive the process until they are
  // unlinked, so both steps are needed.
  ~Plugin() {
    ::munmap(data, size);
    ::close(data_fd);
    ::close(lock_fd);
    for (sem_t* s : {hold, ready, lock_event}) ::sem_close(s);
    for (const std::string* n : {&names.data, &names.lock_data}) ::shm_unlink(("/" + *n).c_str());
    for (const std::string* n : {&names.hold_event, &names.data_event, &names.lock_event})
      ::sem_unlink(("/" + *n).c_str());
  }
  // Returns a descriptor that the caller must close. Aborts on failure, since there is nothing to
  // measure without the object.
  static int make_mapping(const std::string& name, std::size_t bytes) {
    const int fd = ::shm_open(("/" + name).c_str(), O_RDWR | O_CREAT, 0600);
    if (fd < 0 || ::ftruncate(fd, static_cast<off_t>(bytes)) != 0) std::abort();
    return fd;
  }
  // Posts are counted and each lets one wait through, so this is called again before every pass.
  void signal() {
    ::sem_post(hold);
    ::sem_post(ready);
  }

  collector::LmuShmNames names;
  int data_fd = -1;
  int lock_fd = -1;
  std::byte* data = nullptr;
  std::size_t size = 0;
  sem_t* hold = nullptr;
  sem_t* ready = nullptr;
  sem_t* lock_event = nullptr;
};

void BM_lmu_pass(benchmark::State& bench) {
  const bool record = bench.range(0) != 0;
  const bool decode = bench.range(1) != 0;
  // Declared before the loop's state, so it is destroyed after it and the names last as long as
  // their user.
  Plugin plugin(race_image());

  std::error_code ec;
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("lmu-pass-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir, ec);
  auto folder = std::make_shared<collector::SessionFolder>();
  // The path stays empty when the run doesn't record; the scratch folder is made and removed
  // either way.
  if (record) folder->path = dir;
  folder->start = std::chrono::steady_clock::now();
  folder->status = std::make_shared<collector::SharedLiveStatus>();
  folder->status->with([](collector::LiveStatus& s) {
    s.game_running = true;
    s.game_state = std::make_shared<const base::json::Value>(
        base::json::make_object({{"MultiStintState", base::json::make_text("DRIVING")}}));
  });
  collector::CollectorConfig config;
  config.lmu_sync = true;
  config.lmu_names = plugin.names;
  auto state = collector::loop_setup(folder, config);
  if (!state) std::abort();
  auto attachment = collector::lmu_shm_attach(true, plugin.names);
  // The attachment is moved into the loop's state, so it must not be used after this line.
  if (!attachment || !collector::lmu_attached(*state, *folder, std::move(*attachment))) std::abort();

  std::uint32_t n = 0;
  // One simulated game update and the pass that takes it in. The image is changed before the
  // signal, so the pass finds new bytes when it copies.
  const auto pass = [&] {
    // A few bytes of the player's telemetry move, as between two game updates.
    std::byte* rpm = plugin.data + lmu::kTelemetryAt + 3 * lmu::kTelemetrySize + 200;
    *rpm = static_cast<std::byte>(++n);
    // Set again on each pass, because the pass before has already seen an image.
    if (record) state->seen_image = false;  // every image falls due
    // With no last tick the engineer's step is due at once. A tick stamped just now keeps it from
    // falling due, so the pass doesn't decode.
    if (decode) state->last_tick.reset();
    else state->last_tick = std::chrono::steady_clock::now();
    plugin.signal();
    // A pass that fails ends the benchmark, so no failed pass is averaged into the times.
    if (!collector::lmu_pass(*state, *folder, true)) std::abort();
  };
  pass();  // buffers sized, writer's reference made
  // Read after the first pass, so that one-time allocations stay out of the average per pass.
  const std::int64_t before = base::alloc_count();
  for (auto _ : bench) {
    pass();
    benchmark::DoNotOptimize(state->frames);
  }
  bench.counters["allocs_per_pass"] = benchmark::Counter(
      static_cast<double>(base::alloc_count() - before), benchmark::Counter::kAvgIterations);
  // The total for the whole run, first pass included, so it grows with the iteration count. It is
  // 0 when there is no writer.
  bench.counters["recorded_bytes"] = static_cast<double>(
      state->shm_writer ? state->shm_writer->encoder.file_bytes() : 0);
  (void)collector::loop_end(*state);
  // The error code overload doesn't throw, so a failed removal doesn't end the benchmark.
  std::filesystem::remove_all(dir, ec);
}
// Runs the four combinations of the two switches. Each run builds its own plug-in objects and
// folder and removes them, so the next can use the same names again.
BENCHMARK(BM_lmu_pass)->ArgNames({"record", "decode"})->ArgsProduct({{0, 1}, {0, 1}});

}  // namespace
