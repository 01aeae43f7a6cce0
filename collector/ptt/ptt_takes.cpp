#include "collector/ptt/ptt_takes.h"

#include <utility>

#include "base/numbers.h"

namespace wendivalo::collector {
namespace {

constexpr std::size_t kWavHeaderBytes = 44;
constexpr float kClipBytesPerSecond = 32000.0f;  // 16 kHz, 16-bit, mono

double seconds_between(std::chrono::steady_clock::time_point from,
                       std::chrono::steady_clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

}  // namespace

PttTake ptt_finish_take(PttState& state, std::chrono::steady_clock::time_point pressed_at,
                        std::optional<std::vector<std::byte>> clip,
                        std::chrono::steady_clock::time_point now) {
  PttTake take;
  if (clip) {
    const std::size_t audio = clip->size() > kWavHeaderBytes ? clip->size() - kWavHeaderBytes : 0;
    take.seconds = static_cast<float>(audio) / kClipBytesPerSecond;
    take.speech = true;
    take.ended = "silence";
    take.clip = std::move(clip);
  } else {
    take.ended = "no speech";
  }

  for (const OnAirLine& line : state.on_air) {
    if (line.start < now && line.end > pressed_at) {
      take.heard.push_back({line.text, base::round_half_away(seconds_between(pressed_at, line.start), 1),
                            base::round_half_away(seconds_between(pressed_at, line.end), 1)});
    }
  }
  for (WaitingLine& line : state.waiting) take.pending.push_back({line.seq, std::move(line.text)});
  state.waiting.clear();

  state.last = PttLastTake{take.seconds, take.speech, take.ended};
  state.listening = false;
  state.changes += 1;
  return take;
}

}  // namespace wendivalo::collector
