// A finished push-to-talk take, and the question the collector makes of one
// that holds speech for the next radio engineer step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "collector/status/live_status.h"

namespace wendivalo::collector {

// A radio line that was on air while the driver spoke, in seconds from the
// take's start (negative when it began before), rounded to one decimal.
struct HeardLine {
  std::string text;
  double from_s = 0;
  double to_s = 0;
  bool operator==(const HeardLine&) const = default;
};

struct PttTake {
  std::vector<std::byte> clip;  // a 16-bit mono WAV; empty for a replayed take without audio
  std::vector<HeardLine> heard;
  std::vector<WaitingLine> waiting;  // what the pages still held when the take ended
  std::string ended;                 // "tap", "cap", "silence" or "no speech"
  float seconds = 0;
  bool speech = false;
};

// What the engineer asks the server: a take with speech, its waiting lines
// as the pending ones.
struct PttQuestion {
  std::vector<std::byte> clip;
  std::vector<HeardLine> heard;
  std::vector<WaitingLine> pending;
};

}  // namespace wendivalo::collector
