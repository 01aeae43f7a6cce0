/*
 * Builds a take from a clip, or from the lack of one, and brings the state out of listening in the
 * same call. The lines heard and waiting are collected from that state on the way.
 */
#include "collector/ptt/ptt_takes.h"

#include <utility>

#include "collector/ptt/ptt_state.h"

namespace wendivalo::collector {
namespace {

constexpr std::size_t kWavHeaderBytes = 44;
constexpr float kClipBytesPerSecond = 32000.0f;  // 16 kHz, 16-bit, mono

}  // namespace

PttTake ptt_finish_take(PttState& state, std::chrono::steady_clock::time_point pressed_at,
                        std::optional<std::vector<std::byte>> clip,
                        std::chrono::steady_clock::time_point now) {
  PttTake take;
  if (clip) {
    // The sizes are unsigned, so a clip shorter than the header would wrap to a huge number
    // without this test. 32044 bytes leave 32000 of audio, which is 1 s.
    const std::size_t audio = clip->size() > kWavHeaderBytes ? clip->size() - kWavHeaderBytes : 0;
    take.seconds = static_cast<float>(audio) / kClipBytesPerSecond;
    take.speech = true;
    take.ended = "silence";
    take.clip = std::move(*clip);
  } else {
    take.ended = "no speech";
  }
  take.heard = ptt_heard_lines(state, pressed_at, now);
  take.waiting = ptt_take_waiting_lines(state);

  state.last = PttLastTake{take.seconds, take.speech, take.ended};
  state.listening = false;
  state.changes += 1;
  return take;
}

}  // namespace wendivalo::collector
