// The clip of a push-to-talk take: a canonical 44-byte PCM WAVE header, one
// channel of 16-bit samples, little-endian, and its file in the takes folder.
//
//   std::vector<std::byte> clip = ptt_wav_clip(samples, 48000);
//   ptt_save_take(questions, clip, std::chrono::system_clock::now());  // "{epoch ms}.wav"
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace wendivalo::collector {

inline constexpr std::size_t kWavHeaderSize = 44;

// Clamped to [-1, 1], x 32767, clamped to the 16-bit range, truncated toward
// zero; NaN gives 0.
std::int16_t ptt_wav_sample(float sample);

// The sizes in the header are 32-bit and wrap as such.
std::vector<std::byte> ptt_wav_clip(std::span<const float> samples, std::uint32_t rate);

// "{milliseconds since the Unix epoch}.wav"; a clock before the epoch gives "0.wav".
std::string ptt_take_file_name(std::chrono::system_clock::time_point wall);

// Writes the clip into `folder` (made with its parents when missing) under the
// name of `wall`; best effort, a failure is only reported back.
bool ptt_save_take(const std::filesystem::path& folder, std::span<const std::byte> clip,
                   std::chrono::system_clock::time_point wall);

}  // namespace wendivalo::collector
