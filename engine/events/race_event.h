// One call of the race-event detector: what happened, how urgently the radio
// should say it, the finished sentence and, when one exists, the voice clip
// to play instead of speech. Plain data; saved sessions keep them per attempt.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

namespace wendivalo::engine {

// Rising order; urgent lines jump the radio queue. Written as "info",
// "engineer" and "urgent".
enum class Priority : std::uint8_t {
  info = 0,
  engineer = 1,
  urgent = 2,
};

// Fields in the order of the saved form.
struct RaceEvent {
  double t_s = 0;  // the step's time as the caller passed it
  std::string kind;
  Priority priority = Priority::info;
  std::string say;                  // already in the radio language
  std::optional<std::string> clip;  // none: the sentence is spoken

  bool operator==(const RaceEvent&) const = default;
};

// How an event reads in a test's failure output.
void PrintTo(const RaceEvent& event, std::ostream* os);

}  // namespace wendivalo::engine
