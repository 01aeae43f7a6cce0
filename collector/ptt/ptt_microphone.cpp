/*
 * Picks an input device and turns its buffers into a mono take or a single peak level. Both uses
 * get their format from captured_format and hand open_stream a callback that shares ownership of
 * what it writes, under a mutex. ptt_capture_stream returns its stream without starting it, so the
 * caller starts and closes it, while ptt_mic_level runs a stream of its own from start to close.
 */
#include "collector/ptt/ptt_microphone.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <utility>

#include "collector/status/app_log.h"

namespace wendivalo::collector {
namespace {

constexpr std::size_t kTakeSeconds = 10;

base::Result<platform::AudioFormat> captured_format(const platform::AudioSystem& audio,
                                                    const std::string& device) {
  auto format = audio.default_format(device);
  if (!format) return base::fail(format.error());
  // The buffer readers below handle 16-bit integers and floats only, and std::get throws on
  // anything else, so other formats are refused before a stream opens.
  if (format->sample_format != "I16" && format->sample_format != "F32") {
    return base::fail("microphone sample format " + format->sample_format + " not supported");
  }
  return format;
}

}  // namespace

base::Result<std::string> ptt_open_microphone(const platform::AudioSystem& audio,
                                              const std::optional<std::string>& name) {
  if (name) {
    // A device listing that fails is treated like a name that is not listed: the default input is
    // tried next.
    if (auto devices = audio.input_devices()) {
      for (const std::string& d : *devices) {
        if (d == *name) return d;
      }
    }
  }
  if (auto fallback = audio.default_input()) return *fallback;
  return base::fail("no microphone found");
}

std::vector<std::string> ptt_list_microphones(const platform::AudioSystem& audio) {
  const std::optional<std::string> default_name = audio.default_input();
  auto devices = audio.input_devices();
  std::vector<std::string> names = devices ? std::move(*devices) : std::vector<std::string>{};
  if (default_name) {
    // The partition keeps the order of the other names and brings all copies of the default
    // together for unique to merge. With default b, the list a, b, c, b, a becomes b, a, c, a: the
    // two a's are not neighbours, so both stay.
    std::stable_partition(names.begin(), names.end(),
                          [&](const std::string& n) { return n == *default_name; });
  }
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

void ptt_append_mono_samples(std::vector<float>& into, const platform::AudioSamples& buffer,
                             std::uint16_t channels, std::size_t cap) {
  // A channel count of 0 is taken as 1; otherwise the loop below would never advance through the
  // buffer.
  const std::size_t width = std::max<std::size_t>(channels, 1);
  auto append = [&](auto samples, float scale) {
    // The cap counts mono samples, one per frame, and is checked before each frame, so a buffer
    // can be taken in part.
    for (std::size_t at = 0; at < samples.size() && into.size() < cap; at += width) {
      // Five values on two channels give three samples, the last being the fifth value divided by
      // 1.
      const std::size_t n = std::min(width, samples.size() - at);
      float sum = 0;
      for (std::size_t i = 0; i < n; ++i) sum += static_cast<float>(samples[at + i]) / scale;
      into.push_back(sum / static_cast<float>(n));
    }
  };
  if (const auto* i16 = std::get_if<std::span<const std::int16_t>>(&buffer)) {
    append(*i16, 32767.0f);
  } else {
    append(std::get<std::span<const float>>(buffer), 1.0f);
  }
}

void ptt_microphone_error(const std::string& text) { log_line("microphone: " + text); }

base::Result<platform::AudioStream> ptt_capture_stream(const platform::AudioSystem& audio,
                                                       const std::string& device,
                                                       std::shared_ptr<PttSamples> samples) {
  auto format = captured_format(audio, device);
  if (!format) return base::fail(format.error());
  {
    // Rate and cap are set before the stream exists. With the initial cap of 0 the callback would
    // drop every sample; at 48000 Hz the cap is 480000.
    std::lock_guard<std::mutex> lock(samples->mutex);
    samples->rate = format->rate;
    samples->cap = kTakeSeconds * format->rate;
  }
  const std::uint16_t channels = format->channels;
  // The callback holds its own reference to the samples, so they outlive a caller that lets go,
  // and a copy of the channel count, since format is local.
  platform::AudioCallbacks callbacks{[samples, channels](const platform::AudioSamples& buffer) {
                                       std::lock_guard<std::mutex> lock(samples->mutex);
                                       ptt_append_mono_samples(samples->samples, buffer, channels,
                                                               samples->cap);
                                     },
                                     ptt_microphone_error};
  return audio.open_stream(device, *format, std::move(callbacks));
}

base::Result<float> ptt_mic_level(const platform::AudioSystem& audio,
                                  const std::optional<std::string>& name,
                                  std::chrono::milliseconds measuring) {
  auto device = ptt_open_microphone(audio, name);
  if (!device) return base::fail(device.error());
  auto format = captured_format(audio, *device);
  if (!format) return base::fail(format.error());
  auto peak = std::make_shared<std::pair<std::mutex, float>>();
  peak->second = 0.0f;
  platform::AudioCallbacks callbacks{
      [peak](const platform::AudioSamples& buffer) {
        // The buffer is scanned without the lock, which is held only to merge the result. A NaN
        // sample never replaces the loudest value, because comparing with it is false.
        float loudest = 0.0f;
        if (const auto* i16 = std::get_if<std::span<const std::int16_t>>(&buffer)) {
          for (std::int16_t s : *i16)
            loudest = std::max(loudest, std::fabs(static_cast<float>(s) / 32767.0f));
        } else {
          for (float s : std::get<std::span<const float>>(buffer))
            loudest = std::max(loudest, std::fabs(s));
        }
        std::lock_guard<std::mutex> lock(peak->first);
        peak->second = std::max(peak->second, loudest);
      },
      ptt_microphone_error};
  auto stream = audio.open_stream(*device, *format, std::move(callbacks));
  if (!stream) return base::fail(stream.error());
  if (auto started = stream->start(); !started) return base::fail(started.error());
  // Blocks the calling thread for the whole measuring time.
  std::this_thread::sleep_for(measuring);
  stream->close();
  std::lock_guard<std::mutex> lock(peak->first);
  // The value -32768 divided by 32767 is slightly above 1, and float samples may be too, hence the
  // limit.
  return std::min(peak->second, 1.0f);
}

}  // namespace wendivalo::collector
