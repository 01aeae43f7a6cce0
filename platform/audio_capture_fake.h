// A stand-in audio system for tests: devices with any name and format, a
// listing that fails on demand, and buffers and errors delivered to the
// running streams when the test says so (on the test's own thread, so a test
// with an injected clock decides what has arrived by when).
//
//   platform::FakeAudio audio;
//   audio.set_devices({{"Mic", {48000, 2, "I16"}}}, "Mic");
//   worker_config.audio = audio.system();
//   audio.deliver(platform::fake_speech_then_silence(48000, 1.0, 1.0));
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio_capture.h"

namespace wendivalo::platform {

struct FakeAudioDevice {
  std::string name;
  AudioFormat format;
};

class FakeAudio {
 public:
  FakeAudio();

  AudioSystem system() const;
  // Devices in the order they are listed; `default_name` the default's (none:
  // no default device).
  void set_devices(std::vector<FakeAudioDevice> devices, std::optional<std::string> default_name);
  void fail_listing(std::optional<std::string> text);
  void fail_start(std::optional<std::string> text);
  // Buffers every stream gets at its start, in order, before start returns.
  void deliver_at_start(std::vector<std::int16_t> buffer);
  // To every stream running now.
  void deliver(const std::vector<float>& buffer);
  void deliver(const std::vector<std::int16_t>& buffer);
  void report_error(const std::string& text);
  // The streams open now, and the devices streams were opened on so far.
  std::size_t streams_open() const;
  std::vector<std::string> opened_devices() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

// Synthetic mono buffers in [-1, 1]: a 1 kHz tone of `level` for `speech_s`,
// then silence for `silence_s`.
std::vector<float> fake_speech_then_silence(std::uint32_t rate, double speech_s, double silence_s,
                                            float level = 0.5f);
// A quiet, steady noise of about `level`, the same for the same seed.
std::vector<float> fake_noise_floor(std::uint32_t rate, double seconds, float level,
                                    std::uint32_t seed = 1);
// Mono samples as 16-bit values, each the sample × 32767 truncated.
std::vector<std::int16_t> fake_to_i16(const std::vector<float>& samples);

}  // namespace wendivalo::platform
