// Folding one decoded F1 packet into the session state, per packet id, and
// reading a 22-car state as a snapshot: time and heap allocations per call.
// Applying a packet should allocate nothing once the state is warm; a
// snapshot should stay under 20 µs.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "base/testing/alloc_counter.h"
#include "f1/packet.h"
#include "f1/state.h"
#include "f1/state_to_snapshot.h"
#include "f1/testing/sample_packets.h"

namespace {

using namespace wendivalo;

const char* packet_name(int id) {
  static const char* const kNames[] = {
      "motion",        "session",     "lap_data",      "event",       "participants",
      "car_setups",    "car_telemetry", "car_status",  "final_classification", "lobby_info",
      "car_damage",    "session_history", "tyre_sets", "motion_ex",   "time_trial",
      "lap_positions", "car_flags_2026"};
  return kNames[id];
}

// A sample packet of the id whose header belongs to the session of the state
// below; the event is a start-lights count, which (unlike a collision) does
// not grow the state on every call.
f1::F1Packet bench_packet(std::uint16_t format, std::uint8_t id) {
  f1::F1Packet packet = f1::testing::f1_sample_packet(format, id);
  if (id == f1::kEventId) {
    packet.body = f1::F1Event{{'S', 'T', 'L', 'G'}, f1::F1EventStartLights{5}};
  }
  if (id == f1::kTyreSetsId) {
    std::get<f1::F1TyreSets>(packet.body).car_idx = packet.header.player_car_index;
  }
  return packet;
}

// Every packet kind of one format once, a session history for every car, and
// a few penalties, contacts and a flashback: a warm 22-car race.
f1::F1State warm_state(std::uint16_t format) {
  f1::F1State state = f1::f1_state_new();
  const std::uint8_t last_id = format == f1::kPacketFormat2026 ? 16 : 15;
  for (std::uint8_t id = 0; id <= last_id; ++id) f1::f1_state_apply_packet(state, bench_packet(format, id));
  f1::F1Packet history = f1::testing::f1_sample_packet(format, f1::kSessionHistoryId);
  for (std::uint8_t car = 0; car < 22; ++car) {
    std::get<f1::F1SessionHistory>(history.body).car_idx = car;
    f1::f1_state_apply_packet(state, history);
  }
  f1::F1Packet event = f1::testing::f1_sample_packet(format, f1::kEventId);  // a collision
  f1::f1_state_apply_packet(state, event);
  f1::F1EventPenalty penalty{};
  penalty.penalty_type = 5;  // warning
  penalty.infringement_type = 7;
  penalty.vehicle_idx = 3;
  penalty.other_vehicle_idx = 255;
  event.body = f1::F1Event{{'P', 'E', 'N', 'A'}, penalty};
  for (int i = 0; i < 4; ++i) f1::f1_state_apply_packet(state, event);
  return state;
}

void BM_f1_state_apply_packet(benchmark::State& state) {
  const auto format = static_cast<std::uint16_t>(state.range(0));
  const auto id = static_cast<std::uint8_t>(state.range(1));
  f1::F1State f1_state = warm_state(format);
  const f1::F1Packet packet = bench_packet(format, id);
  f1::f1_state_apply_packet(f1_state, packet);  // first use may size a map entry
  const std::int64_t before = base::alloc_count();
  for (auto _ : state) {
    f1::f1_state_apply_packet(f1_state, packet);
    benchmark::DoNotOptimize(f1_state);
  }
  state.counters["allocs_per_packet"] = benchmark::Counter(
      static_cast<double>(base::alloc_count() - before), benchmark::Counter::kAvgIterations);
  state.SetLabel(packet_name(id));
}

void all_packets(benchmark::internal::Benchmark* b) {
  b->ArgNames({"format", "id"});
  for (int id = 0; id <= 15; ++id) b->Args({2025, id});
  b->Args({2026, 16});
}

BENCHMARK(BM_f1_state_apply_packet)->Apply(all_packets);

void BM_f1_state_to_snapshot(benchmark::State& state) {
  const f1::F1State f1_state = warm_state(f1::kPacketFormat2025);
  const std::int64_t before = base::alloc_count();
  for (auto _ : state) {
    auto snap = f1::f1_state_to_snapshot(f1_state);
    benchmark::DoNotOptimize(snap);
  }
  state.counters["allocs_per_snapshot"] = benchmark::Counter(
      static_cast<double>(base::alloc_count() - before), benchmark::Counter::kAvgIterations);
  state.SetLabel("22 cars");
}

BENCHMARK(BM_f1_state_to_snapshot)->Unit(benchmark::kMicrosecond);

}  // namespace
