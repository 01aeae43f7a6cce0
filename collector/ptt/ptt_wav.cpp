/*
 * Encodes float samples as a WAVE clip in memory and writes finished clips to disk. The small
 * writers at the top place each header field and sample at a given address without checking
 * bounds, so the clip is sized in full before they run. Saving takes the bytes as they are and
 * names the file by the time passed in.
 */
#include "collector/ptt/ptt_wav.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <system_error>

#include "base/files.h"

namespace wendivalo::collector {
namespace {

void put_u32(std::byte* at, std::uint32_t v) {
  // Shifting fixes the byte order whatever the machine's own: 0x12345678 is stored as 78 56 34 12.
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::byte>((v >> (8 * i)) & 0xFF);
}

void put_u16(std::byte* at, std::uint16_t v) {
  at[0] = static_cast<std::byte>(v & 0xFF);
  at[1] = static_cast<std::byte>(v >> 8);
}

// The array type admits only four characters and their terminator, and the terminator is not
// written.
void put_tag(std::byte* at, const char (&tag)[5]) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::byte>(tag[i]);
}

}  // namespace

std::int16_t ptt_wav_sample(float sample) {
  if (std::isnan(sample)) return 0;
  // Both ends scale by 32767, so -1 gives -32767 and not -32768; 0.5 gives 16383.5, cut to 16383.
  const float scaled = std::clamp(sample, -1.0f, 1.0f) * 32767.0f;
  return static_cast<std::int16_t>(std::trunc(std::clamp(scaled, -32768.0f, 32767.0f)));
}

std::vector<std::byte> ptt_wav_clip(std::span<const float> samples, std::uint32_t rate) {
  const auto data_size = static_cast<std::uint32_t>(samples.size() * 2);
  std::vector<std::byte> clip(kWavHeaderSize + 2 * samples.size());
  std::byte* h = clip.data();
  put_tag(h, "RIFF");
  // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus the samples.
  put_u32(h + 4, 36u + data_size);
  put_tag(h + 8, "WAVE");
  put_tag(h + 12, "fmt ");
  put_u32(h + 16, 16);
  put_u16(h + 20, 1);  // PCM
  put_u16(h + 22, 1);  // one channel
  put_u32(h + 24, rate);
  // Bytes per second, two for each sample: 48000 Hz gives 96000.
  put_u32(h + 28, rate * 2u);
  put_u16(h + 32, 2);
  put_u16(h + 34, 16);
  put_tag(h + 36, "data");
  put_u32(h + 40, data_size);
  std::byte* out = h + kWavHeaderSize;
  for (float s : samples) {
    put_u16(out, static_cast<std::uint16_t>(ptt_wav_sample(s)));
    out += 2;
  }
  return clip;
}

std::string ptt_take_file_name(std::chrono::system_clock::time_point wall) {
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(wall.time_since_epoch()).count();
  return std::to_string(ms > 0 ? ms : 0) + ".wav";
}

bool ptt_save_take(const std::filesystem::path& folder, std::span<const std::byte> clip,
                   std::chrono::system_clock::time_point wall) {
  std::error_code ec;
  // The error_code form reports a failure without throwing, and a folder that already exists is no
  // error.
  std::filesystem::create_directories(folder, ec);
  if (ec) return false;
  const std::string_view bytes(reinterpret_cast<const char*>(clip.data()), clip.size());
  return static_cast<bool>(base::write_file_atomic(folder / ptt_take_file_name(wall), bytes));
}

}  // namespace wendivalo::collector
