// The microphone on real ALSA: a home of its own whose .asoundrc makes the
// default device and a listed test device read a raw file the test writes (a
// 1 kHz burst, then silence) through ALSA's file plugin over the null device.
// The null device is not paced: it delivers as fast as it is read, then
// zeros, so the tests bound what they read by sample count.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "collector/ptt/ptt_microphone.h"
#include "platform/audio_capture.h"

namespace wendivalo::collector {
namespace {

constexpr const char* kTestMic = "wendivalo_test_mic";

// 0.2 s of a 1 kHz tone, then 0.3 s of silence, at 48 kHz.
std::vector<std::int16_t> mic_file_samples() {
  std::vector<std::int16_t> out(24000, 0);
  for (std::size_t i = 0; i < 9600; ++i) {
    out[i] = static_cast<std::int16_t>(std::lround(
        16000.0 * std::sin(2.0 * std::numbers::pi * 1000.0 * static_cast<double>(i) / 48000.0)));
  }
  return out;
}

std::filesystem::path home;  // set by main before the first ALSA call

std::filesystem::path raw_file() { return home / "mic.raw"; }

// What one stream of the device puts into a take buffer, at least the file's
// length.
std::vector<float> capture_from(const std::string& device, std::size_t wanted) {
  const platform::AudioSystem alsa = platform::audio_system_alsa();
  auto samples = std::make_shared<PttSamples>();
  auto stream = ptt_capture_stream(alsa, device, samples);
  EXPECT_TRUE(stream) << stream.error();
  if (!stream) return {};
  auto started = stream->start();
  EXPECT_TRUE(started) << started.error();
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < end) {
    {
      std::lock_guard<std::mutex> lock(samples->mutex);
      if (samples->samples.size() >= wanted) break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  stream->close();
  std::lock_guard<std::mutex> lock(samples->mutex);
  EXPECT_EQ(samples->rate, 48000u);
  return samples->samples;
}

TEST(ptt_alsa, lists_the_test_device_by_name) {
  const platform::AudioSystem alsa = platform::audio_system_alsa();
  const std::vector<std::string> names = ptt_list_microphones(alsa);
  EXPECT_NE(std::find(names.begin(), names.end(), kTestMic), names.end())
      << "listed: " << ::testing::PrintToString(names);
  // The system's plug-ins that are no microphone are not offered.
  for (const char* plugin : {"null", "jack", "oss", "pulse", "upmix", "vdownmix", "speexrate"}) {
    EXPECT_EQ(std::find(names.begin(), names.end(), plugin), names.end())
        << plugin << " listed: " << ::testing::PrintToString(names);
  }
  auto device = ptt_open_microphone(alsa, std::string(kTestMic));
  ASSERT_TRUE(device);
  EXPECT_EQ(*device, kTestMic);
  auto fallback = ptt_open_microphone(alsa, std::string("no such microphone"));
  ASSERT_TRUE(fallback);
  EXPECT_EQ(*fallback, "default");
}

TEST(ptt_alsa, the_default_format_is_48_khz_mono_16_bit) {
  auto format = platform::audio_system_alsa().default_format(kTestMic);
  ASSERT_TRUE(format) << format.error();
  EXPECT_EQ(*format, (platform::AudioFormat{48000, 1, "I16"}));
}

TEST(ptt_alsa, by_name_and_as_the_default_the_device_delivers_the_files_samples_in_order) {
  const std::vector<std::int16_t> file = mic_file_samples();
  for (const char* device : {kTestMic, "default"}) {
    SCOPED_TRACE(device);
    const std::vector<float> got = capture_from(device, file.size());
    ASSERT_GE(got.size(), file.size());
    std::size_t differ = 0;
    for (std::size_t i = 0; i < file.size(); ++i) {
      if (got[i] != static_cast<float>(file[i]) / 32767.0f) ++differ;
    }
    EXPECT_EQ(differ, 0u) << "first samples " << got[1] << " " << got[2];
  }
}

std::string pcm_block(const std::string& name, bool hint) {
  std::string block = "pcm." + name + " {\n  type file\n  slave.pcm null\n  format raw\n";
  block += "  file \"/dev/null\"\n  infile \"" + raw_file().string() + "\"\n";
  if (hint) block += "  hint {\n    show on\n    description \"Wendivalo test microphone\"\n  }\n";
  return block + "}\n";
}

}  // namespace
}  // namespace wendivalo::collector

int main(int argc, char** argv) {
  namespace c = wendivalo::collector;
  std::string pattern = (std::filesystem::temp_directory_path() / "wendivalo-alsa-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return 2;
  c::home = pattern;
  ::setenv("HOME", pattern.c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (c::home / ".config").c_str(), 1);
  // ALSA's device list asks PulseAudio's plug-in too: without a runtime
  // folder of its own, its client makes one in /tmp that outlives the home.
  const std::filesystem::path runtime = c::home / "run";
  if (::mkdir(runtime.c_str(), 0700) != 0) return 2;
  ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  {
    const std::vector<std::int16_t> samples = c::mic_file_samples();
    std::ofstream raw(c::raw_file(), std::ios::binary);
    for (std::int16_t s : samples) {
      const char bytes[2] = {static_cast<char>(s & 0xFF), static_cast<char>((s >> 8) & 0xFF)};
      raw.write(bytes, 2);
    }
    std::ofstream rc(c::home / ".asoundrc");
    rc << c::pcm_block("!default", false) << c::pcm_block(c::kTestMic, true);
  }
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  std::error_code ec;
  std::filesystem::remove_all(c::home, ec);
  return result;
}
