#include <alsa/asoundlib.h>

#include <atomic>
#include <cstdarg>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/utf.h"
#include "platform/alsa_inputs.h"
#include "platform/audio_capture.h"

namespace wendivalo::platform {
namespace {

constexpr unsigned kWantedRate = 48000;
constexpr unsigned kPeriodMicroseconds = 10000;

void quiet_handler(const char*, int, const char*, int, const char*, ...) {}

void silence_alsa() {
  static std::once_flag once;
  std::call_once(once, [] { snd_lib_error_set_handler(quiet_handler); });
}

std::string alsa_error(int err) { return base::utf8_lossy(snd_strerror(err)); }

struct Pcm {
  snd_pcm_t* pcm = nullptr;
  ~Pcm() {
    if (pcm != nullptr) snd_pcm_close(pcm);
  }
};

struct HwParams {
  snd_pcm_hw_params_t* p = nullptr;
  HwParams() { snd_pcm_hw_params_malloc(&p); }
  ~HwParams() { snd_pcm_hw_params_free(p); }
};

// The formats named after the first two, in the order a device's first is looked for.
constexpr std::pair<snd_pcm_format_t, const char*> kOtherFormats[] = {
    {SND_PCM_FORMAT_U8, "U8"},          {SND_PCM_FORMAT_S8, "I8"},
    {SND_PCM_FORMAT_U16_LE, "U16"},     {SND_PCM_FORMAT_S24_LE, "I24"},
    {SND_PCM_FORMAT_U24_LE, "U24"},     {SND_PCM_FORMAT_S24_3LE, "I24"},
    {SND_PCM_FORMAT_S32_LE, "I32"},     {SND_PCM_FORMAT_U32_LE, "U32"},
    {SND_PCM_FORMAT_FLOAT64_LE, "F64"},
};

base::Result<std::vector<AlsaInput>> inputs() {
  silence_alsa();
  void** hints = nullptr;
  if (int err = snd_device_name_hint(-1, "pcm", &hints); err < 0)
    return base::fail(alsa_error(err));
  std::vector<AlsaHint> all;
  for (void** h = hints; *h != nullptr; ++h) {
    char* name = snd_device_name_get_hint(*h, "NAME");
    char* desc = snd_device_name_get_hint(*h, "DESC");
    char* io = snd_device_name_get_hint(*h, "IOID");
    // No IOID means both ways.
    if (name != nullptr) {
      all.push_back({base::utf8_lossy(name), desc ? base::utf8_lossy(desc) : std::string(),
                     io ? std::optional<std::string>(io) : std::nullopt});
    }
    free(name);
    free(desc);
    free(io);
  }
  snd_device_name_free_hint(hints);
  return alsa_inputs(all);
}

base::Result<std::vector<std::string>> input_devices() {
  auto listed = inputs();
  if (!listed) return base::fail(listed.error());
  std::vector<std::string> out;
  for (AlsaInput& in : *listed) out.push_back(std::move(in.label));
  return out;
}

// A listed name opens its card's device; any other goes to ALSA as it is.
std::string pcm_of(const std::string& device) {
  auto listed = inputs();
  return listed ? alsa_input_pcm(*listed, device) : device;
}

std::optional<std::string> default_input() {
  silence_alsa();
  Pcm pcm;
  if (snd_pcm_open(&pcm.pcm, "default", SND_PCM_STREAM_CAPTURE, SND_PCM_NONBLOCK) < 0)
    return std::nullopt;
  return "default";
}

base::Result<AudioFormat> default_format(const std::string& device) {
  silence_alsa();
  Pcm pcm;
  if (int err = snd_pcm_open(&pcm.pcm, pcm_of(device).c_str(), SND_PCM_STREAM_CAPTURE,
                             SND_PCM_NONBLOCK);
      err < 0) {
    return base::fail(alsa_error(err));
  }
  HwParams hw;
  if (int err = snd_pcm_hw_params_any(pcm.pcm, hw.p); err < 0) return base::fail(alsa_error(err));
  AudioFormat format;
  unsigned rate = kWantedRate;
  if (snd_pcm_hw_params_test_rate(pcm.pcm, hw.p, kWantedRate, 0) != 0) {
    int dir = 0;
    if (int err = snd_pcm_hw_params_set_rate_near(pcm.pcm, hw.p, &rate, &dir); err < 0) {
      return base::fail(alsa_error(err));
    }
  }
  format.rate = rate;
  if (snd_pcm_hw_params_test_channels(pcm.pcm, hw.p, 1) == 0) {
    format.channels = 1;
  } else if (snd_pcm_hw_params_test_channels(pcm.pcm, hw.p, 2) == 0) {
    format.channels = 2;
  } else {
    unsigned least = 0;
    snd_pcm_hw_params_get_channels_min(hw.p, &least);
    format.channels = static_cast<std::uint16_t>(least);
  }
  if (snd_pcm_hw_params_test_format(pcm.pcm, hw.p, SND_PCM_FORMAT_S16_LE) == 0) {
    format.sample_format = "I16";
  } else if (snd_pcm_hw_params_test_format(pcm.pcm, hw.p, SND_PCM_FORMAT_FLOAT_LE) == 0) {
    format.sample_format = "F32";
  } else {
    format.sample_format = "unknown";
    for (const auto& [f, name] : kOtherFormats) {
      if (snd_pcm_hw_params_test_format(pcm.pcm, hw.p, f) == 0) {
        format.sample_format = name;
        break;
      }
    }
  }
  return format;
}

// A running capture: its thread reads period by period until asked to stop.
struct Capture {
  Pcm pcm;
  AudioFormat format;
  AudioCallbacks callbacks;
  snd_pcm_uframes_t period = 0;
  std::atomic<bool> stop{false};
  std::thread thread;

  void run() {
    const std::size_t samples = period * format.channels;
    std::vector<std::int16_t> i16(format.sample_format == "I16" ? samples : 0);
    std::vector<float> f32(format.sample_format == "F32" ? samples : 0);
    while (!stop) {
      void* into = i16.empty() ? static_cast<void*>(f32.data()) : static_cast<void*>(i16.data());
      snd_pcm_sframes_t got = snd_pcm_readi(pcm.pcm, into, period);
      if (got < 0) {
        if (callbacks.error) callbacks.error(alsa_error(static_cast<int>(got)));
        if (snd_pcm_recover(pcm.pcm, static_cast<int>(got), 1) < 0) {
          std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        continue;
      }
      const std::size_t n = static_cast<std::size_t>(got) * format.channels;
      if (!callbacks.data || n == 0) continue;
      if (!i16.empty()) {
        callbacks.data(AudioSamples{std::span<const std::int16_t>(i16.data(), n)});
      } else {
        callbacks.data(AudioSamples{std::span<const float>(f32.data(), n)});
      }
    }
  }
};

base::Result<AudioStream> open_stream(const std::string& device, const AudioFormat& format,
                                      AudioCallbacks callbacks) {
  silence_alsa();
  snd_pcm_format_t pcm_format;
  if (format.sample_format == "I16") {
    pcm_format = SND_PCM_FORMAT_S16_LE;
  } else if (format.sample_format == "F32") {
    pcm_format = SND_PCM_FORMAT_FLOAT_LE;
  } else {
    return base::fail("sample format " + format.sample_format + " is not captured");
  }
  auto capture = std::make_shared<Capture>();
  capture->format = format;
  capture->callbacks = std::move(callbacks);
  snd_pcm_t*& pcm = capture->pcm.pcm;
  if (int err = snd_pcm_open(&pcm, pcm_of(device).c_str(), SND_PCM_STREAM_CAPTURE, 0); err < 0) {
    return base::fail(alsa_error(err));
  }
  HwParams hw;
  unsigned rate = format.rate;
  unsigned period_time = kPeriodMicroseconds;
  int dir = 0;
  int err = snd_pcm_hw_params_any(pcm, hw.p);
  if (err >= 0) err = snd_pcm_hw_params_set_access(pcm, hw.p, SND_PCM_ACCESS_RW_INTERLEAVED);
  if (err >= 0) err = snd_pcm_hw_params_set_format(pcm, hw.p, pcm_format);
  if (err >= 0) err = snd_pcm_hw_params_set_channels(pcm, hw.p, format.channels);
  if (err >= 0) err = snd_pcm_hw_params_set_rate_near(pcm, hw.p, &rate, &dir);
  if (err >= 0) snd_pcm_hw_params_set_period_time_near(pcm, hw.p, &period_time, &dir);
  if (err >= 0) err = snd_pcm_hw_params(pcm, hw.p);
  if (err >= 0) err = snd_pcm_hw_params_get_period_size(hw.p, &capture->period, &dir);
  if (err < 0) return base::fail(alsa_error(err));
  if (capture->period == 0) capture->period = format.rate / 100 + 1;

  auto start = [capture]() -> base::Result<void> {
    if (capture->thread.joinable()) return base::ok();
    if (int e = snd_pcm_prepare(capture->pcm.pcm); e < 0) return base::fail(alsa_error(e));
    if (int e = snd_pcm_start(capture->pcm.pcm); e < 0) return base::fail(alsa_error(e));
    capture->thread = std::thread([capture] { capture->run(); });
    return base::ok();
  };
  auto close = [capture]() {
    capture->stop = true;
    if (capture->thread.joinable()) capture->thread.join();
  };
  return AudioStream(std::move(start), std::move(close));
}

}  // namespace

AudioSystem audio_system_alsa() {
  return AudioSystem{input_devices, default_input, default_format, open_stream};
}

}  // namespace wendivalo::platform
