// One iRacing frame end to end with a 64-car field: the game writes a new row
// into the next of its four rotating buffers of a (fake) shared memory and
// signals; the collector's side waits, copies, checks and compacts the
// newest row, then decodes it into a GameSnapshot. The memory holds about
// 300 variables and the session text of a 64-car race weekend, as the game's
// does. Also timed apart: the decode alone, a frame whose session text has a
// new update counter (a full re-read), and the uncached image parse.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/testing/alloc_counter.h"
#include "iracing/image.h"
#include "iracing/shared_memory.h"
#include "iracing/telemetry_snapshot.h"
#include "iracing/testing/image_encoder.h"
#include "iracing/testing/snapshot_variables.h"
#include "platform/shared_memory_fake.h"

namespace {

using namespace wendivalo;
using namespace wendivalo::iracing;

constexpr std::size_t kCars = 64;
constexpr std::size_t kRows = 120;  // two seconds of rows, replayed in a loop
constexpr std::size_t kBuffers = 4;

struct GameMemory {
  ImageSpec spec;
  std::vector<std::vector<std::byte>> rows;
  std::vector<std::byte> image;
  std::size_t buffer_at[kBuffers] = {};
};

std::vector<std::byte> game_row(const ImageSpec& spec, std::size_t k) {
  std::vector<std::byte> row = blank_row(spec);
  const auto set = [&](const char* name, double value, std::size_t i = 0) {
    set_value(spec, row, name, i, value);
  };
  const double t = 1000 + static_cast<double>(k) / 60;
  set("SessionTime", t);
  set("SessionNum", 2);
  set("SessionState", 4);
  set("SessionUniqueID", 7);
  set("SessionTimeRemain", 604800);
  set("IsOnTrack", 1);
  set("PlayerCarIdx", 0);
  set("Speed", 55 + std::sin(t));
  set("RPM", 7100);
  set("Throttle", 0.8);
  set("Clutch", 1);
  set("Gear", 5);
  set("Lap", 6);
  set("LapDist", 1200 + static_cast<double>(k));
  set("FuelLevel", 60 - 0.001 * static_cast<double>(k));
  set("dcBrakeBias", 54.5);
  set("PlayerCarMyIncidentCount", 2);
  set("CarLeftRight", 1);
  set("PlayerCarPosition", 64);
  for (const char* wear : {"LFwearL", "LFwearM", "LFwearR", "RRwearL", "RRwearM", "RRwearR"}) {
    set(wear, 0.93);
  }
  for (std::size_t i = 0; i < kCars; ++i) {
    const double pct = std::fmod(0.01 * static_cast<double>(i) + 0.0004 * static_cast<double>(k), 1.0);
    set("CarIdxLapDistPct", pct, i);
    set("CarIdxPosition", static_cast<double>(kCars - i), i);
    set("CarIdxClassPosition", static_cast<double>((kCars - i + 2) / 3), i);
    set("CarIdxLapCompleted", 5, i);
    set("CarIdxTrackSurface", 3, i);
    set("CarIdxLastLapTime", 92.5 + 0.01 * static_cast<double>(i), i);
    set("CarIdxBestLapTime", 92.0 + 0.01 * static_cast<double>(i), i);
    set("CarIdxEstTime", 40 + 0.1 * static_cast<double>(i), i);
    set("CarIdxF2Time", 0.5 * static_cast<double>(kCars - 1 - i), i);
    set("CarIdxSessionFlags", 0x40000, i);
  }
  return row;
}

GameMemory game_memory() {
  GameMemory g;
  g.spec.variables = snapshot_variables();
  const std::vector<ImageVariable> filler = filler_variables(300 - g.spec.variables.size());
  g.spec.variables.insert(g.spec.variables.end(), filler.begin(), filler.end());
  g.spec.row_length = pack_variables(g.spec.variables);
  g.spec.session_info = encode_session_info(session_info_field(kCars));
  for (std::size_t k = 0; k < kRows; ++k) g.rows.push_back(game_row(g.spec, k));
  for (std::size_t b = 0; b < kBuffers; ++b) {
    g.spec.buffers.push_back({static_cast<std::int32_t>(b + 1), g.rows[b]});
  }
  g.image = encode_image(g.spec);
  for (std::size_t b = 0; b < kBuffers; ++b) {
    std::uint32_t at = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      at |= static_cast<std::uint32_t>(g.image[kAtBuffers + 16 * b + 4 + i]) << (8 * i);
    }
    g.buffer_at[b] = at;
  }
  return g;
}

// The game's side of one tick: the next row into the next buffer, stamped.
void game_tick(const GameMemory& g, std::span<std::byte> live, std::int32_t tick) {
  const std::size_t slot = static_cast<std::size_t>(tick) % kBuffers;
  const std::vector<std::byte>& row = g.rows[static_cast<std::size_t>(tick) % kRows];
  std::memcpy(live.data() + g.buffer_at[slot], row.data(), row.size());
  put_i32(live, kAtBuffers + 16 * slot, tick);
}

void run_frames(benchmark::State& state, bool new_session_text) {
  const GameMemory g = game_memory();
  const platform::FakeMapping mapping(g.image.size());
  std::memcpy(mapping.bytes().data(), g.image.data(), g.image.size());
  const platform::FakeEvent event;
  auto memory = iracing_shared_memory_from(mapping.open(false), event.open(false));
  if (!memory) {
    state.SkipWithError("could not open the fake memory");
    return;
  }
  IracingState adapter = iracing_state_new(true);
  std::int32_t tick = static_cast<std::int32_t>(kBuffers);

  const auto one_frame = [&]() -> bool {
    ++tick;
    game_tick(g, mapping.bytes(), tick);
    if (new_session_text) put_i32(mapping.bytes(), kAtSessionInfoUpdate, tick);
    event.signal();
    auto frame = iracing_wait_for_data(*memory, std::chrono::milliseconds(10));
    if (!frame) return false;
    auto snap = iracing_telemetry_to_snapshot(adapter, *frame);
    benchmark::DoNotOptimize(snap);
    return snap && snap->cars.size() == kCars;
  };
  // The first frame reads the session text and fills the per-car memory.
  if (!one_frame()) {
    state.SkipWithError("the first frame gave no full snapshot");
    return;
  }

  std::int64_t missed = 0;
  const std::int64_t before = base::alloc_count();
  for (auto _ : state) {
    if (!one_frame()) ++missed;
  }
  state.counters["allocs_per_frame"] = benchmark::Counter(
      static_cast<double>(base::alloc_count() - before), benchmark::Counter::kAvgIterations);
  state.counters["missed"] = static_cast<double>(missed);
  state.counters["session_text_kb"] = static_cast<double>(g.spec.session_info.size()) / 1024;
}

void BM_iracing_frame_end_to_end(benchmark::State& state) { run_frames(state, false); }
BENCHMARK(BM_iracing_frame_end_to_end)->Unit(benchmark::kMicrosecond);

void BM_iracing_frame_new_session_text(benchmark::State& state) { run_frames(state, true); }
BENCHMARK(BM_iracing_frame_new_session_text)->Unit(benchmark::kMicrosecond);

// Compact frames of consecutive ticks, as the wait hands them out.
std::vector<std::vector<std::byte>> compact_frames(const GameMemory& g, std::size_t count) {
  std::vector<std::byte> live = g.image;
  std::vector<std::vector<std::byte>> frames;
  for (std::size_t i = 0; i < count; ++i) {
    game_tick(g, live, static_cast<std::int32_t>(kBuffers + 1 + i));
    frames.push_back(*iracing_compact_image(live));
  }
  return frames;
}

void BM_iracing_snapshot_from_frame(benchmark::State& state) {
  const GameMemory g = game_memory();
  const std::vector<std::vector<std::byte>> frames = compact_frames(g, kRows);
  IracingState adapter = iracing_state_new(true);
  benchmark::DoNotOptimize(iracing_telemetry_to_snapshot(adapter, frames[0]));
  std::size_t i = 1;
  const std::int64_t before = base::alloc_count();
  for (auto _ : state) {
    auto snap = iracing_telemetry_to_snapshot(adapter, frames[i++ % frames.size()]);
    benchmark::DoNotOptimize(snap);
  }
  state.counters["allocs_per_frame"] = benchmark::Counter(
      static_cast<double>(base::alloc_count() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_iracing_snapshot_from_frame)->Unit(benchmark::kMicrosecond);

// What each frame would cost to parse without the view cache.
void BM_iracing_parse_image_uncached(benchmark::State& state) {
  const GameMemory g = game_memory();
  const std::vector<std::vector<std::byte>> frames = compact_frames(g, 4);
  std::size_t i = 0;
  const std::int64_t before = base::alloc_count();
  for (auto _ : state) {
    auto view = iracing_parse_image(frames[i++ % frames.size()]);
    benchmark::DoNotOptimize(view);
  }
  state.counters["allocs_per_frame"] = benchmark::Counter(
      static_cast<double>(base::alloc_count() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_iracing_parse_image_uncached)->Unit(benchmark::kMicrosecond);

}  // namespace
