#include "platform/audio_capture_fake.h"

#include <algorithm>
#include <cmath>
#include <list>
#include <mutex>
#include <numbers>
#include <utility>

namespace wendivalo::platform {

struct FakeAudio::State {
  struct Running {
    AudioCallbacks callbacks;
    bool started = false;
  };
  mutable std::mutex mutex;
  std::vector<FakeAudioDevice> devices;
  std::optional<std::string> default_name;
  std::optional<std::string> listing_failure;
  std::optional<std::string> start_failure;
  std::vector<std::vector<std::int16_t>> at_start;
  std::list<std::shared_ptr<Running>> streams;
  std::vector<std::string> opened;

  std::vector<std::shared_ptr<Running>> running() const {
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<std::shared_ptr<Running>> out;
    for (const auto& s : streams) {
      if (s->started) out.push_back(s);
    }
    return out;
  }
};

FakeAudio::FakeAudio() : state_(std::make_shared<State>()) {}

AudioSystem FakeAudio::system() const {
  std::shared_ptr<State> s = state_;
  AudioSystem a;
  a.input_devices = [s]() -> base::Result<std::vector<std::string>> {
    std::lock_guard<std::mutex> lock(s->mutex);
    if (s->listing_failure) return base::fail(*s->listing_failure);
    std::vector<std::string> names;
    for (const FakeAudioDevice& d : s->devices) names.push_back(d.name);
    return names;
  };
  a.default_input = [s]() {
    std::lock_guard<std::mutex> lock(s->mutex);
    return s->default_name;
  };
  a.default_format = [s](const std::string& device) -> base::Result<AudioFormat> {
    std::lock_guard<std::mutex> lock(s->mutex);
    for (const FakeAudioDevice& d : s->devices) {
      if (d.name == device) return d.format;
    }
    return base::fail("no such device " + device);
  };
  a.open_stream = [s](const std::string& device, const AudioFormat& format,
                      AudioCallbacks callbacks) -> base::Result<AudioStream> {
    (void)format;
    auto running = std::make_shared<State::Running>();
    running->callbacks = std::move(callbacks);
    {
      std::lock_guard<std::mutex> lock(s->mutex);
      s->opened.push_back(device);
      s->streams.push_back(running);
    }
    std::weak_ptr<State> weak = s;
    auto start = [weak, running]() -> base::Result<void> {
      std::shared_ptr<State> st = weak.lock();
      if (!st) return base::fail("the fake audio is gone");
      std::vector<std::vector<std::int16_t>> first;
      {
        std::lock_guard<std::mutex> lock(st->mutex);
        if (st->start_failure) return base::fail(*st->start_failure);
        running->started = true;
        first = st->at_start;
      }
      for (const auto& b : first)
        running->callbacks.data(AudioSamples{std::span<const std::int16_t>(b)});
      return base::ok();
    };
    auto close = [weak, running]() {
      if (std::shared_ptr<State> st = weak.lock()) {
        std::lock_guard<std::mutex> lock(st->mutex);
        st->streams.remove(running);
      }
    };
    return AudioStream(std::move(start), std::move(close));
  };
  return a;
}

void FakeAudio::set_devices(std::vector<FakeAudioDevice> devices,
                            std::optional<std::string> default_name) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->devices = std::move(devices);
  state_->default_name = std::move(default_name);
}

void FakeAudio::fail_listing(std::optional<std::string> text) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->listing_failure = std::move(text);
}

void FakeAudio::fail_start(std::optional<std::string> text) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->start_failure = std::move(text);
}

void FakeAudio::deliver_at_start(std::vector<std::int16_t> buffer) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->at_start.push_back(std::move(buffer));
}

void FakeAudio::deliver(const std::vector<float>& buffer) {
  for (const auto& r : state_->running())
    r->callbacks.data(AudioSamples{std::span<const float>(buffer)});
}

void FakeAudio::deliver(const std::vector<std::int16_t>& buffer) {
  for (const auto& r : state_->running()) {
    r->callbacks.data(AudioSamples{std::span<const std::int16_t>(buffer)});
  }
}

void FakeAudio::report_error(const std::string& text) {
  for (const auto& r : state_->running()) {
    if (r->callbacks.error) r->callbacks.error(text);
  }
}

std::size_t FakeAudio::streams_open() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->streams.size();
}

std::vector<std::string> FakeAudio::opened_devices() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->opened;
}

std::vector<float> fake_speech_then_silence(std::uint32_t rate, double speech_s, double silence_s,
                                            float level) {
  const auto speech = static_cast<std::size_t>(speech_s * rate);
  const auto silence = static_cast<std::size_t>(silence_s * rate);
  std::vector<float> out(speech + silence, 0.0f);
  for (std::size_t i = 0; i < speech; ++i) {
    out[i] = level * static_cast<float>(
                         std::sin(2.0 * std::numbers::pi * 1000.0 * static_cast<double>(i) / rate));
  }
  return out;
}

std::vector<float> fake_noise_floor(std::uint32_t rate, double seconds, float level,
                                    std::uint32_t seed) {
  std::vector<float> out(static_cast<std::size_t>(seconds * rate));
  std::uint32_t x = seed == 0 ? 1 : seed;
  for (float& v : out) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    // Uniform in [-1, 1) times sqrt(3) has a root mean square of 1.
    const float u = static_cast<float>(x) / 2147483648.0f - 1.0f;
    v = level * 1.7320508f * u;
  }
  return out;
}

std::vector<std::int16_t> fake_to_i16(const std::vector<float>& samples) {
  std::vector<std::int16_t> out;
  out.reserve(samples.size());
  for (float s : samples) {
    out.push_back(static_cast<std::int16_t>(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
  }
  return out;
}

}  // namespace wendivalo::platform
