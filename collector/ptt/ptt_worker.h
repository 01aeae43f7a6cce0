// The push-to-talk worker of a collector run: it watches the sources that can
// carry the chosen button, opens the microphone at a press and records a take
// until a second press ("tap"), 6 whole seconds ("cap"), 700 ms of quiet
// after speech ("silence") or 3 whole seconds without any ("no speech"), then
// hands the take, its WAV clip and the lines heard on to the collector.
//
//   ptt_worker(config, stop, ptt_state_update(status),
//              [&](const PttTake& t) { ptt_take_handler(*folder, t); });
//
// The thread runs ptt_worker_open, then ptt_worker_pass every 10 ms while a
// take records, then ptt_worker_close once the stop flag is raised; tests
// drive the same steps on their own thread with fake devices and a stepped
// clock. With no take the worker sleeps until a source has a press or a
// controller change for it (or the stop comes), then waits the 10 ms of a
// pass before it polls, so presses close together still meet in one poll.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "base/result.h"
#include "collector/ptt/ptt_microphone.h"
#include "collector/ptt/ptt_sources.h"
#include "collector/ptt/ptt_state.h"
#include "collector/ptt/ptt_take.h"
#include "collector/ptt/ptt_worker_config.h"
#include "platform/audio_capture.h"
#include "platform/channel.h"

namespace wendivalo::collector {

using PttOnTake = std::function<void(const PttTake&)>;

// The take being recorded.
struct PttRecording {
  platform::AudioStream stream;
  std::chrono::steady_clock::time_point started;
  std::shared_ptr<PttSamples> samples;
  std::uint32_t rate = 0;
};

struct PttWorker {
  PttWorkerConfig config;
  PttStateUpdate update;
  PttOnTake on_take;
  PttSources sources;
  std::optional<PttRecording> take;
  // When the last take ended on its own (silence, no speech, cap): the
  // driver's press to end it may still come.
  std::optional<std::chrono::steady_clock::time_point> ended_alone;
};

// Opens the sources, logs what they noted and the button listened for, and
// publishes the button; when no source opens the error is published and
// returned.
base::Result<PttWorker> ptt_worker_open(PttWorkerConfig config, PttStateUpdate update,
                                        PttOnTake on_take);

// One pass of the loop, without its sleep: the presses since the last pass
// (the first of the button's acts, the rest are dropped), else the stop rules
// of a take in progress.
void ptt_worker_pass(PttWorker& worker);

// A take in progress is dropped unfinished: no clip, no take handed on, no
// change of the state. Then the sources close.
void ptt_worker_close(PttWorker& worker);

// `wake` is raised by whoever raises the stop flag, so a worker waiting for a
// press stops at once; without it (or when the flag is raised alone) the
// stop is seen within the bound of that wait, a fraction of a second.
void ptt_worker(PttWorkerConfig config, std::shared_ptr<const std::atomic<bool>> stop,
                PttStateUpdate update, PttOnTake on_take,
                std::shared_ptr<platform::Wakeup> wake = nullptr);

}  // namespace wendivalo::collector
