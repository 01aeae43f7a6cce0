// Decoding one F1 datagram, per packet id and format: ns and heap allocations
// per datagram. Per-car packets should stay well under a microsecond and
// allocate nothing.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "base/testing/alloc_counter.h"
#include "f1/packet.h"
#include "f1/packet_decoder.h"
#include "f1/testing/packet_encoder.h"
#include "f1/testing/sample_packets.h"

namespace {

using namespace wendivalo;

// The id indexes the table with no range check, so names must stay in packet id order, and an id
// added to all_packets needs its name here first.
const char* packet_name(int id) {
  static const char* const kNames[] = {"motion",        "session",       "lap_data",
                                       "event",         "participants",  "car_setups",
                                       "car_telemetry", "car_status",    "final_classification",
                                       "lobby_info",    "car_damage",    "session_history",
                                       "tyre_sets",     "motion_ex",     "time_trial",
                                       "lap_positions", "car_flags_2026"};
  return kNames[id];
}

void BM_f1_decode_packet(benchmark::State& state) {
  const auto format = static_cast<std::uint16_t>(state.range(0));
  const auto id = static_cast<std::uint8_t>(state.range(1));
  // Encoded once, before the allocation count is read, so building the sample stays out of both
  // figures.
  const std::vector<std::byte> datagram =
      f1::testing::f1_encode_packet(f1::testing::f1_sample_packet(format, id));
  const std::int64_t before = base::alloc_count();
  for (auto _ : state) {
    // The result lives for one iteration, so destroying it is timed along with the decode.
    base::Result<f1::F1Packet> packet = f1::f1_decode_packet(datagram);
    benchmark::DoNotOptimize(packet);
  }
  // kAvgIterations divides the total by the iterations: 2000 allocations over 1000 datagrams show
  // as 2.
  state.counters["allocs_per_datagram"] = benchmark::Counter(
      static_cast<double>(base::alloc_count() - before), benchmark::Counter::kAvgIterations);
  state.SetLabel(packet_name(id));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * datagram.size()));
}

// Each pair is {format, id}, the order in which the benchmark reads range(0) and range(1). Id 16
// runs only with 2026, which makes 16 + 17 = 33 runs.
void all_packets(benchmark::internal::Benchmark* b) {
  b->ArgNames({"format", "id"});
  for (int id = 0; id <= 15; ++id) b->Args({2025, id});
  for (int id = 0; id <= 16; ++id) b->Args({2026, id});
}

BENCHMARK(BM_f1_decode_packet)->Apply(all_packets);

}  // namespace
