// A short scripted F1 25 race as the game would send it, for the sample
// recording, benchmarks and end-to-end tests: twelve cars over five laps of a
// compressed Monaco (about 37 s a lap), start lights, a safety-car period on
// laps 2 and 3 under which the player's car pits for new tyres, the chequered
// flag and the final classification. Packets go out at the game's rates (20 Hz
// for motion, lap data and telemetry; 2 Hz for the session; participants
// every 5 s) in the 2025 wire format.
//
//   for (const F1TimedDatagram& d : f1_sample_race()) send(d.bytes);  // at d.time_us
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace wendivalo::f1::testing {

inline constexpr std::uint64_t kSampleRaceSessionUid = 0x57E1D1A10F1A2025ull;
inline constexpr std::uint8_t kSampleRacePlayer = 3;
inline constexpr std::size_t kSampleRaceCars = 12;
inline constexpr std::uint8_t kSampleRaceLaps = 5;

struct F1TimedDatagram {
  std::uint64_t time_us = 0;  // from the session's start, never decreasing
  std::vector<std::byte> bytes;
};

// The whole race, in sending order. Deterministic.
std::vector<F1TimedDatagram> f1_sample_race();

}  // namespace wendivalo::f1::testing
