// The speech detector of a push-to-talk take: the recording cut into 50 ms
// windows, each voiced when its loudness stands clearly above the take's own
// quiet floor.
//
//   auto voiced = ptt_speech_windows(samples, 48000);  // one flag per 2400 samples
//   if (!voiced) ended = "no speech";
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace wendivalo::collector {

// Samples a window holds: rate / 20, at least 1.
std::size_t ptt_speech_window_length(std::uint32_t rate);

// Root mean square of each window; the last may be shorter.
std::vector<float> ptt_window_levels(std::span<const float> samples, std::uint32_t rate);

// The floor is the level at index n / 5 of the sorted levels (NaN last); a
// window is voiced above max(3 x floor, 0.015). None for five windows or
// fewer, and when no window is voiced.
std::optional<std::vector<bool>> ptt_speech_windows(std::span<const float> samples,
                                                    std::uint32_t rate);

// The windows at the end that are not voiced.
std::size_t ptt_quiet_windows_at_end(const std::vector<bool>& voiced);

}  // namespace wendivalo::collector
