// Microphone capture: the input devices by name, the default device and its
// default format, and a capture stream that hands each buffer to a data
// callback on a thread of its own. On Linux this is ALSA: the devices ALSA's
// name hints list as capture-capable, "default" as the default device, and the
// default format 48 kHz (else the nearest rate), one channel (else two), S16_LE
// (else FLOAT_LE, else the device's first format, named here "U8", "I32" ...).
//
//   AudioSystem audio = audio_system_alsa();
//   auto format = audio.default_format("default");
//   auto stream = audio.open_stream("default", *format, {.data = keep, .error = log});
//   if (stream) stream->start();   // the callbacks run until the stream closes
//
// Tests hand the code an AudioSystem from FakeAudio (audio_capture_fake.h).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "base/result.h"

namespace wendivalo::platform {

struct AudioFormat {
  std::uint32_t rate = 0;      // frames a second
  std::uint16_t channels = 0;  // samples a frame, interleaved
  // "I16" and "F32" are captured; any other ("U8", "I24", "I32", "F64" ...) is named only.
  std::string sample_format;
  bool operator==(const AudioFormat&) const = default;
};

// One buffer of interleaved samples as the device delivers it.
using AudioSamples = std::variant<std::span<const std::int16_t>, std::span<const float>>;

struct AudioCallbacks {
  std::function<void(const AudioSamples&)> data;
  // A running stream's error, in the audio system's words; the stream goes on.
  std::function<void(const std::string&)> error;
};

// A capture stream; closing it (or dropping it) stops the callbacks before it
// returns. Move-only.
class AudioStream {
 public:
  AudioStream() = default;
  AudioStream(std::function<base::Result<void>()> start, std::function<void()> close)
      : start_(std::move(start)), close_(std::move(close)) {}
  AudioStream(AudioStream&& other) noexcept { *this = std::move(other); }
  AudioStream& operator=(AudioStream&& other) noexcept {
    if (this != &other) {
      close();
      start_ = std::move(other.start_);
      close_ = std::move(other.close_);
      other.start_ = nullptr;
      other.close_ = nullptr;
    }
    return *this;
  }
  AudioStream(const AudioStream&) = delete;
  AudioStream& operator=(const AudioStream&) = delete;
  ~AudioStream() { close(); }

  base::Result<void> start() { return start_ ? start_() : base::fail("the stream is closed"); }
  void close() {
    if (close_) close_();
    close_ = nullptr;
    start_ = nullptr;
  }

 private:
  std::function<base::Result<void>()> start_;
  std::function<void()> close_;
};

struct AudioSystem {
  // The names of the input devices in the system's order.
  std::function<base::Result<std::vector<std::string>>()> input_devices;
  // The default input device's name; none without one.
  std::function<std::optional<std::string>()> default_input;
  std::function<base::Result<AudioFormat>(const std::string& device)> default_format;
  std::function<base::Result<AudioStream>(const std::string& device, const AudioFormat& format,
                                          AudioCallbacks callbacks)>
      open_stream;
};

// ALSA's; its own messages to standard error are silenced.
AudioSystem audio_system_alsa();

}  // namespace wendivalo::platform
