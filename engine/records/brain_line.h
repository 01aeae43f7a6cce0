// One radio line the server asked to say, as the guard admits it: the
// candidates it speaks for, its text with placeholders, how urgent it is and
// how long it stays true. The collector reads it from the server's decision.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/events/race_event.h"
#include "engine/guard/review/radio_levels.h"

namespace wendivalo::engine {

// The topics and severity the server gave a line.
struct Label {
  std::vector<Topic> topics;
  std::uint8_t severity = 0;

  bool operator==(const Label&) const = default;
};

struct BrainLine {
  std::vector<std::string> covers;  // candidate keys the line says
  std::string text;                 // required; may hold placeholders
  Priority priority = Priority::engineer;
  std::optional<double> expires_s;
  std::optional<std::string> why;
  std::optional<Label> label;

  bool operator==(const BrainLine&) const = default;
};

}  // namespace wendivalo::engine
