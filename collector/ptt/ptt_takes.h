// Ending a push-to-talk take from a recorded clip instead of the microphone,
// as a replay's injected presses do.
//
//   PttTake take = status.with([&](LiveStatus& s) {
//     return ptt_finish_take(s.ptt, pressed_at, std::move(clip));
//   });
//   if (take.speech) queue_for_the_engineer(take);
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <vector>

#include "collector/ptt/ptt_take.h"
#include "collector/status/live_status.h"

namespace wendivalo::collector {

// Marks the state not listening, keeps the take as its last result and raises
// its change counter; the caller holds the live status's lock and tells the
// pages. With a clip the take counts as speech ended by "silence" and lasts
// (bytes - 44) / 32000 s (a 16 kHz 16-bit mono WAV; 0 under 44 bytes); without
// one it is "no speech" of 0 s with an empty clip. The take carries the lines on air between
// `pressed_at` and `now` and takes the lines the pages hold waiting.
PttTake ptt_finish_take(
    PttState& state, std::chrono::steady_clock::time_point pressed_at,
    std::optional<std::vector<std::byte>> clip,
    std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now());

}  // namespace wendivalo::collector
