// The real F1 25 datagrams of the shared test data, read in place and fed
// through the F1 state: one frame of a race at Melbourne, with the player's
// car 19 on lap 15 of 20, and the single event datagrams of the same race.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "base/files.h"
#include "base/testing/test_paths.h"
#include "f1/packet_decoder.h"
#include "f1/state.h"

namespace wendivalo::collector::testing {

inline const std::filesystem::path kF1Captures =
    std::filesystem::path(wendivalo::test_paths::shared_data) / "f1-2025";

// Applies one capture file; false when it is absent or does not decode.
inline bool f1_capture_apply(f1::F1State& state, const std::string& name) {
  const auto bytes = base::read_file(kF1Captures / name);
  if (!bytes) return false;
  const auto packet = f1::f1_decode_packet(std::as_bytes(std::span(bytes->data(), bytes->size())));
  if (!packet) return false;
  f1::f1_state_apply_packet(state, *packet);
  return true;
}

// The datagrams that share the race's frame 63212, in packet id order; none
// when the captures are absent.
inline std::optional<f1::F1State> f1_melbourne_frame_state() {
  static constexpr const char* kFrame[] = {
      "00-motion.bin",          "01-session.bin",       "02-lap-data.bin",   "04-participants.bin",
      "05-car-setups.bin",      "06-car-telemetry.bin", "07-car-status.bin", "10-car-damage.bin",
      "11-session-history.bin", "12-tyre-sets.bin",     "13-motion-ex.bin",  "15-lap-positions.bin",
  };
  f1::F1State state = f1::f1_state_new();
  for (const char* name : kFrame)
    if (!f1_capture_apply(state, name)) return std::nullopt;
  return state;
}

}  // namespace wendivalo::collector::testing
