// One line waiting in the guard's queue to be said: its text with the
// placeholders still in it, who made it and when, what it speaks of, how
// urgent it is and until when it may wait.
//
//   QueuedLine line{.text = "P{class_place}", .kind = "brain", .made_at = now, .expires_at = now +
//   20}; queued_line_set_priority(line, Priority::urgent);  // urgent on as well
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/events/race_event.h"
#include "engine/guard/review/radio_levels.h"

namespace wendivalo::engine {

// A car slot the line speaks of and the car in it when the line was made.
struct LineSubject {
  std::string key;    // a fact key, "driver_ahead" or "driver_behind"
  std::string value;  // the fact's text then

  bool operator==(const LineSubject&) const = default;
};

// place_move values.
inline constexpr std::uint8_t kPlaceLost = 0;
inline constexpr std::uint8_t kPlaceGained = 1;
inline constexpr std::uint8_t kNoPlaceMove = 2;

struct QueuedLine {
  // The time of the facts it was written from: its age counts from here, else
  // from made_at.
  std::optional<double> facts_at;
  std::vector<LineSubject> subjects;            // the cars it speaks of, as they were
  std::string text;                             // placeholders ("{gap_ahead}") unfilled
  std::string made_flag;                        // the session flag when it was made
  std::optional<std::string> clip;              // voice clip: never cut, skips the claim rules
  std::optional<std::string> place_said;        // the place it says, as a number text
  std::optional<std::string> why;               // the maker's reason ("rule: contact")
  std::optional<TopicSeverity> topic_severity;  // its radio topics, when the maker knew them
  std::string kind;  // the maker: "answer", "brain", "fallback", "spotter" ...
  double made_at = 0;
  double expires_at = 0;  // dropped as stale after this
  bool urgent = false;    // said at once, skips the repeat rules; set with priority
  bool asked = false;     // the driver asked for it (answers, repeats)
  std::uint8_t place_move = kNoPlaceMove;  // a place lost, gained, or no place change
  Priority priority = Priority::info;      // the pick order reads it
  bool must_say = false;                   // said whatever holds it back
  // It words the race's own place-gain call (the event's line, or a server
  // line covering that event): the gain backs the pass it words.
  bool own_gain_call = false;

  bool operator==(const QueuedLine&) const = default;
};

// Sets the priority and, with it, `urgent` (on exactly for an urgent line), so
// the two never disagree.
inline void queued_line_set_priority(QueuedLine& line, Priority priority) {
  line.priority = priority;
  line.urgent = priority == Priority::urgent;
}

// Takes the line at `index` out of the queue, the later lines moving up one
// place; nothing, and the queue unchanged, for an index past its end.
inline std::optional<QueuedLine> guard_queue_remove_at(std::vector<QueuedLine>& queue,
                                                       std::size_t index) {
  if (index >= queue.size()) return std::nullopt;
  QueuedLine line = std::move(queue[index]);
  queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(index));
  return line;
}

}  // namespace wendivalo::engine
