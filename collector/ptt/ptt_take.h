// A finished push-to-talk take as it waits in the session folder for the next
// radio engineer step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace wendivalo::collector {

// A radio line that was on air while the driver spoke.
struct PttHeardLine {
  std::string text;
  double start_s = 0;
  double end_s = 0;
};

// A line the page still held when the take ended.
struct PttPendingLine {
  std::uint64_t id = 0;
  std::string text;
};

struct PttTake {
  std::optional<std::vector<std::byte>> clip;  // WAV bytes; none when there was no speech
  std::vector<PttHeardLine> heard;
  std::vector<PttPendingLine> pending;
  std::string ended;  // how the take ended
  float seconds = 0;  // (clip bytes - 44) / 32000
  bool speech = false;
};

}  // namespace wendivalo::collector
