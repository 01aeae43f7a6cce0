// Feeds arbitrary float bit patterns (NaN of either sign, infinities,
// denormals) at an arbitrary rate through the speech detector and the WAV
// writer. Nothing may crash; a result has one flag per window and at least
// one voiced; the clip is 44 + 2n bytes whose samples keep to -32767..32767
// (the conversion clamps before it scales).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "collector/ptt/ptt_speech.h"
#include "collector/ptt/ptt_wav.h"

using namespace wendivalo::collector;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  std::uint32_t rate = 0;
  std::memcpy(&rate, data, 4);
  std::vector<float> samples((size - 4) / 4);
  if (!samples.empty()) std::memcpy(samples.data(), data + 4, samples.size() * 4);

  const auto voiced = ptt_speech_windows(samples, rate);
  if (voiced) {
    const std::size_t length = ptt_speech_window_length(rate);
    if (voiced->size() != (samples.size() + length - 1) / length) std::abort();
    if (voiced->size() < 6) std::abort();
    if (ptt_quiet_windows_at_end(*voiced) >= voiced->size()) std::abort();
  }

  const std::vector<std::byte> clip = ptt_wav_clip(samples, rate);
  if (clip.size() != kWavHeaderSize + 2 * samples.size()) std::abort();
  for (std::size_t i = 0; i < samples.size(); ++i) {
    std::int16_t v = 0;
    std::memcpy(&v, clip.data() + kWavHeaderSize + 2 * i, 2);
    if (v < -32767) std::abort();
    if (v != ptt_wav_sample(samples[i])) std::abort();
  }
  return 0;
}
