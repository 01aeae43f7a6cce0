/*
 * Replays the scripted race through the decoder into one running state and samples that state as
 * snapshots, at most one per step.
 */
#include "f1/testing/sample_race_steps.h"

#include <optional>
#include <utility>

#include "f1/packet_decoder.h"
#include "f1/state.h"
#include "f1/state_to_snapshot.h"
#include "f1/testing/sample_race.h"

namespace wendivalo::f1::testing {

std::vector<F1SampleStep> f1_sample_race_steps(std::uint64_t step_us) {
  F1State state = f1_state_new();
  std::vector<F1SampleStep> steps;
  std::uint64_t next_us = 0;
  for (const F1TimedDatagram& d : f1_sample_race()) {
    auto packet = f1_decode_packet(d.bytes);
    if (!packet) return {};
    f1_state_apply_packet(state, *packet);
    // Checked after the packet is applied, so the packets between steps still reach the state.
    if (d.time_us < next_us) continue;
    // Set before the snapshot is tried, so a step without one is used up.
    next_us = d.time_us + step_us;
    std::optional<snapshot::GameSnapshot> snap = f1_state_to_snapshot(state);
    if (!snap) continue;
    steps.push_back({static_cast<double>(d.time_us) / 1e6, std::move(*snap)});
  }
  return steps;
}

}  // namespace wendivalo::f1::testing
