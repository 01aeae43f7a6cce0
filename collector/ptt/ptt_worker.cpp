#include "collector/ptt/ptt_worker.h"

#include <thread>
#include <utility>
#include <vector>

#include "collector/ptt/ptt_saved.h"
#include "collector/ptt/ptt_speech.h"
#include "collector/ptt/ptt_wav.h"
#include "collector/status/app_log.h"

namespace wendivalo::collector {
namespace {

constexpr auto kPassSleep = std::chrono::milliseconds(10);
// The longest sleep without a take: a stop raised without the wake is seen
// within it. Each wake of this machine's scheduler costs about 40 us, which
// at the pass's 10 ms alone was 0.3 % of a core spent on nothing.
constexpr auto kIdleWait = std::chrono::milliseconds(500);
constexpr std::int64_t kCapAfterWholeSeconds = 5;  // more than 5: from 6.0 s
constexpr std::int64_t kNoSpeechWholeSeconds = 3;
constexpr std::size_t kQuietWindowsToEnd = 14;  // 700 ms
// A press this soon after a take ended on its own is the driver ending it.
constexpr auto kClosingPress = std::chrono::milliseconds(2500);

void log(const std::string& text) { log_line("[ptt] " + text); }

void publish(PttWorker& w, const PttChange& change) {
  ptt_publish(w.update, w.config.page_hook, change);
}

void publish_error(PttWorker& w, std::string text) {
  log(text);
  publish(w, [&](PttState& s) { s.error = std::move(text); });
}

void publish_button(PttWorker& w) {
  const bool present = ptt_button_present(w.sources, w.config.button);
  publish(w, [&](PttState& s) {
    s.button = saved_button_to_value(w.config.button);
    s.missing = !present;
  });
  if (!present) log(w.config.button.label + " not found: the device isn't connected");
}

std::int64_t whole_seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration_cast<std::chrono::seconds>(d).count();
}

void start_take(PttWorker& w) {
  const platform::AudioSystem& audio = w.config.devices.audio;
  auto device = ptt_open_microphone(audio, w.config.microphone);
  if (!device) return publish_error(w, device.error());
  auto samples = std::make_shared<PttSamples>();
  auto stream = ptt_capture_stream(audio, *device, samples);
  if (!stream) return publish_error(w, stream.error());
  if (auto started = stream->start(); !started) return publish_error(w, started.error());
  PttRecording take;
  take.started = w.config.devices.now();
  take.stream = std::move(*stream);
  {
    std::lock_guard<std::mutex> lock(samples->mutex);
    take.rate = samples->rate;
  }
  take.samples = std::move(samples);
  w.take = std::move(take);
  publish(w, [](PttState& s) {
    s.listening = true;
    s.taps += 1;
    s.error.reset();
  });
}

void finish_take(PttWorker& w, std::string reason) {
  PttRecording recording = std::move(*w.take);
  w.take.reset();
  std::vector<float> samples;
  {
    std::lock_guard<std::mutex> lock(recording.samples->mutex);
    samples.swap(recording.samples->samples);
  }
  PttTake take;
  take.speech = ptt_speech_windows(samples, recording.rate).has_value();
  take.ended = take.speech ? std::move(reason) : std::string("no speech");
  take.clip = ptt_wav_clip(samples, recording.rate);
  take.seconds = recording.rate == 0
                     ? 0.0f
                     : static_cast<float>(samples.size()) / static_cast<float>(recording.rate);
  recording.stream.close();  // what the device still delivers is lost

  const auto now = w.config.devices.now();
  w.update([&](PttState& s) {
    take.heard = ptt_heard_lines(s, recording.started, now);
    take.waiting = ptt_take_waiting_lines(s);
  });
  if (w.config.takes_folder) {
    (void)ptt_save_take(*w.config.takes_folder, take.clip, w.config.devices.wall());
  }
  if (w.on_take) w.on_take(take);
  publish(w, [&](PttState& s) {
    s.last = PttLastTake{take.seconds, take.speech, take.ended};
    s.listening = false;
  });
}

// The stop rule that ends the take now, if any; runs under the samples' lock.
std::optional<std::string> stop_rule(const PttRecording& take,
                                     std::chrono::steady_clock::time_point now) {
  const std::int64_t elapsed = whole_seconds(now - take.started);
  if (elapsed > kCapAfterWholeSeconds) return "cap";
  std::lock_guard<std::mutex> lock(take.samples->mutex);
  if (auto voiced = ptt_speech_windows(take.samples->samples, take.rate)) {
    if (ptt_quiet_windows_at_end(*voiced) >= kQuietWindowsToEnd) return "silence";
  } else if (elapsed >= kNoSpeechWholeSeconds) {
    return "no speech";
  }
  return std::nullopt;
}

}  // namespace

base::Result<PttWorker> ptt_worker_open(PttWorkerConfig config, PttStateUpdate update,
                                        PttOnTake on_take) {
  PttWorker w{std::move(config), std::move(update), std::move(on_take), {}, std::nullopt,
              std::nullopt};
  const bool pad = w.config.button.device == PttDevice::pad;
  auto sources = ptt_open_sources(pad, !pad, w.config.devices.inputs);
  if (!sources) {
    publish_error(w, sources.error());
    return base::fail(sources.error());
  }
  w.sources = std::move(*sources);
  for (const std::string& note : w.sources.notes) log(note);
  log("listening for " + w.config.button.label);
  publish_button(w);
  return w;
}

void ptt_worker_pass(PttWorker& w) {
  const PttPoll poll = ptt_poll_sources(w.sources);
  if (poll.changed) publish_button(w);
  for (const InputEvent& press : poll.presses) {
    if (!ptt_press_matches(press, w.config.button)) continue;
    log("pressed " + w.config.button.label);
    const auto now = w.config.devices.now();
    const bool closing = !w.take && w.ended_alone && now - *w.ended_alone < kClosingPress;
    w.ended_alone.reset();
    if (closing) {
      // No new empty take, and the answer just begun plays on.
      log("the take had ended already: the press closes it");
    } else if (w.take) {
      finish_take(w, "tap");
    } else {
      start_take(w);
    }
    return;  // the poll's other presses are dropped
  }
  if (!w.take) return;
  if (auto reason = stop_rule(*w.take, w.config.devices.now())) {
    finish_take(w, std::move(*reason));
    w.ended_alone = w.config.devices.now();
  }
}

void ptt_worker_close(PttWorker& w) {
  w.take.reset();
  w.sources = PttSources{};
}

void ptt_worker(PttWorkerConfig config, std::shared_ptr<const std::atomic<bool>> stop,
                PttStateUpdate update, PttOnTake on_take, std::shared_ptr<platform::Wakeup> wake) {
  auto worker = ptt_worker_open(std::move(config), std::move(update), std::move(on_take));
  if (!worker) return;
  if (!wake) wake = std::make_shared<platform::Wakeup>();
  ptt_sources_wake_with(worker->sources, wake);
  while (!stop->load()) {
    ptt_worker_pass(*worker);
    if (worker->take) {
      // The stop rules run every 10 ms while a take records.
      std::this_thread::sleep_for(kPassSleep);
    } else if (wake->wait_for(kIdleWait) && !stop->load()) {
      // A press woke it: the rest of the pass's 10 ms lets a second press
      // of the same moment arrive, to be dropped with it as before.
      std::this_thread::sleep_for(kPassSleep);
    }
  }
  ptt_worker_close(*worker);
}

}  // namespace wendivalo::collector
