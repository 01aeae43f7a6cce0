// What the pit lane, limiter and penalty calls remember from one snapshot to
// the next. Two clocks meet here: the step's clock for the timers of the
// calls, and the game's session clock for a penalty first seen owed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/events/results_stream.h"
#include "snapshot/words.h"

namespace wendivalo::engine {

// The car as it entered the pit lane at speed, to tell what the stop changed.
struct PitEntryRecord {
  std::string compound;
  double worst_tread = 0;      // the smallest tread fraction of the four, at most 1
  std::uint32_t dent_sum = 0;  // the eight dent values added up

  bool operator==(const PitEntryRecord&) const = default;
};

// Seconds added to our time at the finish, said a little later unless a
// disqualification overtakes them.
struct TimeAddedPending {
  double t = 0;  // step time it arrived
  double seconds = 0;

  bool operator==(const TimeAddedPending&) const = default;
};

// The lap a penalty to serve became owed, and the lap of its latest reminder.
struct OwedLaps {
  std::int16_t first = 0;
  std::int16_t last = 0;

  bool operator==(const OwedLaps&) const = default;
};

struct PitPenaltyWatch {
  std::optional<snapshot::PitState> last_car_pit_state;
  std::optional<std::int16_t> penalty_count;  // the player's count at the previous step
  std::int16_t time_penalties = 0;            // counted penalties that need no serving
  std::optional<double> penalty_notice_at;    // step time the count rose with no details
  std::optional<double> owed_at_sight_since;  // session clock, count owed at first sight
  std::optional<TimeAddedPending> time_added_pending;
  std::optional<std::string> last_penalty_words;  // the latest penalty that must be served
  std::optional<OwedLaps> owed_laps;
  bool in_pit_lane = false;
  bool limiter_armed = false;
  // Per pit-lane visit.
  bool limiter_called = false;
  bool exit_closed_called = false;
  bool served_in_visit = false;
  bool to_line_called = false;
  bool owed_at_entry = false;
  std::optional<double> limiter_call_at;   // step time
  std::optional<double> entry_warning_at;  // step time
  std::optional<PitEntryRecord> pit_entry;
  // Metres along the lap; the engineer copies it in from the game's answer.
  std::optional<double> pit_entry_distance;
  // Results-stream penalty lines and game notice ids already handled.
  SeenLines seen_notices;

  bool operator==(const PitPenaltyWatch&) const = default;
};

// Forgets what depends on time after a rewind: the last penalty count, when
// the count rose without details and when a penalty was first seen owed.
void pit_penalty_watch_rewind(PitPenaltyWatch& watch);

}  // namespace wendivalo::engine
