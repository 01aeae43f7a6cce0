// The microphone side of push-to-talk: choosing the device (a configured name
// that matches nothing falls back to the default), listing the devices for the
// settings page, the capture stream of a take that mixes every buffer to mono
// into the take's shared sample list, and the level meter.
//
//   auto device = ptt_open_microphone(audio, config.microphone);  // "no microphone found"
//   auto stream = ptt_capture_stream(audio, *device, samples);
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "platform/audio_capture.h"

namespace wendivalo::collector {

// A take's samples, shared between the capture thread and the worker.
struct PttSamples {
  std::mutex mutex;
  std::vector<float> samples;  // mono
  std::uint32_t rate = 0;
  // The capture keeps at most this many and drops what comes beyond (10 s).
  std::size_t cap = 0;
};

// The device to record from: the named one when listed, else the default.
base::Result<std::string> ptt_open_microphone(const platform::AudioSystem& audio,
                                              const std::optional<std::string>& name);

// Input device names, the default's first, neighbours that repeat once.
std::vector<std::string> ptt_list_microphones(const platform::AudioSystem& audio);

// Converts (16-bit values / 32767) and averages each frame of `channels`
// samples into one; a last, short frame is averaged over what it has.
void ptt_append_mono_samples(std::vector<float>& into, const platform::AudioSamples& buffer,
                             std::uint16_t channels, std::size_t cap);

// The running-stream error callback: "microphone: {}" to standard error and the app log.
void ptt_microphone_error(const std::string& text);

// Opens the device in its default format and captures into `samples` (its
// rate and cap are set here) once started.
base::Result<platform::AudioStream> ptt_capture_stream(const platform::AudioSystem& audio,
                                                       const std::string& device,
                                                       std::shared_ptr<PttSamples> samples);

// The loudest sample within `measuring`, 0.0 to 1.0.
base::Result<float> ptt_mic_level(const platform::AudioSystem& audio,
                                  const std::optional<std::string>& name,
                                  std::chrono::milliseconds measuring);

}  // namespace wendivalo::collector
