// What the guard remembers of the lines the driver heard, so a call is not
// made twice: the memories a spoken line changes (SaidMemory), and the copies
// taken around each checked line (PlayedMemory) so that a line the pages
// report as never played can be taken back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace wendivalo::engine {

// A text remembered with a session time: when it was said or first seen.
struct TimedText {
  double t_s = 0;
  std::string text;

  bool operator==(const TimedText&) const = default;
};

// PitCallHeld::call values.
inline constexpr std::uint8_t kCallStayOut = 0;
inline constexpr std::uint8_t kCallBox = 1;

// The last box or stay-out call said.
struct PitCallHeld {
  double t_s = 0;
  std::uint8_t call = kCallStayOut;
  std::string caution;  // the `caution` fact then, empty when there was none
  std::string damage;   // the damage signature then

  bool operator==(const PitCallHeld&) const = default;
};

// The last place-change line said.
struct MoveCall {
  double t_s = 0;
  bool gained = false;  // else a place lost

  bool operator==(const MoveCall&) const = default;
};

// A copy of the guard state's memories that saying a line changes.
struct SaidMemory {
  std::optional<double> unasked_said_at;
  std::optional<double> last_said_at;
  std::optional<TimedText> place_heard;
  std::optional<TimedText> repair_box_call;
  std::optional<TimedText> time_left_said;
  std::optional<PitCallHeld> pit_call_held;
  std::optional<MoveCall> last_move_call;
  bool finish_said = false;
  bool last_lap_said = false;

  bool operator==(const SaidMemory&) const = default;
};

// The memory just before a line's final check, the time of the check, and the
// memory after it.
struct PlayedMemory {
  SaidMemory before;
  double t_s = 0;
  SaidMemory after;

  bool operator==(const PlayedMemory&) const = default;
};

}  // namespace wendivalo::engine
