// The lap book: follows the player's car round the corners of the built-in
// track guide and writes down how each corner went (a CornerPass: time to the
// next corner, braking point, minimum speed, throttle point, exit speed, off
// track) and, for every lap, a LapSummary the server's lap book takes.
//
//   LapBookStep step = lap_book_step(briefing, t, snapshot);
//   if (step.items_changed) digest_set_history_items(digest, briefing.items);
//   if (step.summary) send(lap_summary_to_value(*step.summary));
//
// Distances are metres along the lap, speeds km/h, times seconds on the
// engineer's clock. The book works only on a track whose guide has located
// corners; elsewhere it keeps nothing. It runs on the collector thread inside
// the engineer's step and starts no thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/json.h"
#include "engine/records/history.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::collector {

using engine::CornerPass;

struct BriefingState;

// One lap as the server's lap book takes it.
struct LapSummary {
  std::vector<CornerPass> corners;  // in the order they were filed
  std::uint32_t lap = 0;            // the player's lap number
  std::optional<double> lap_s;
  std::optional<double> track_c;  // average track temperature, one decimal
  bool valid = false;
  bool wet = false;

  bool operator==(const LapSummary&) const = default;
};

// The last sample seen while driving.
struct LapSample {
  double t = 0;
  double distance_m = 0;
  std::uint16_t lap = 0;  // the car list's lap number
  double brake = 0;

  bool operator==(const LapSample&) const = default;
};

// The corner the car is between now: from this corner's point to the next's.
struct PassInProgress {
  CornerPass pass;
  std::size_t corner = 0;  // index in the guide's corners
  double entered_at = 0;   // when the car passed the corner's point
  std::uint32_t lap = 0;   // the player's lap number then

  bool operator==(const PassInProgress&) const = default;
};

// A lap being driven, or just ended and waiting for its last pass.
struct LapRecord {
  LapSummary summary;  // track_c is filled when the lap is finished
  bool closed = false;
  double closed_at = 0;
  double start = 0;  // the player's elapsed time when the lap began
  double temperature_sum = 0;
  std::uint32_t samples = 0;

  bool operator==(const LapRecord&) const = default;
};

struct LapBookStep {
  std::optional<LapSummary> summary;  // a lap that has just become final
  bool items_changed = false;         // the items list was updated in this step
};

// One step of the lap book; at most one summary comes out per step.
LapBookStep lap_book_step(BriefingState& briefing, double t,
                          const snapshot::GameSnapshot& snapshot);

// After a rewind of the game: both lap records lose their lap time and count
// as invalid, and the pass in progress, the braking point and the previous
// sample are forgotten. Items, track and corners stay.
void lap_book_rewind(BriefingState& briefing);

// All seven keys, in byte order, an absent or non-finite number as null.
base::json::Value corner_pass_to_value(const CornerPass& pass);
// The lap as the history-briefing request's `laps` holds it (history_lap_to_value).
base::json::Value lap_summary_to_value(const LapSummary& summary);

}  // namespace wendivalo::collector
