// The digest's record of the player's corners at the current track: the guide
// found for the track and, when its lap length matches, its located corners;
// per corner the latest, best and recent passes and the segment times; and the
// working state that cuts the running lap into passes.
//
// A corner's index in `corners` is its identity: every per-corner list has
// exactly one entry per corner, in the same order. The book is rebuilt only
// when the track name changes (engine/verdicts/corner_passes.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/records/diff_kind.h"
#include "engine/records/track_guide.h"

namespace wendivalo::engine {

// One pass of a corner: from its start line to the next corner's start line.
struct BookPass {
  // Metres before the corner's line where the brake went on; negative when
  // the braking began after the line. At most 150 m either way.
  std::optional<double> brake_m;
  // Metres after the corner's line where full throttle came back after the
  // slowest point.
  std::optional<double> throttle_m;
  double min_kmh = 0;   // slowest speed of the pass
  double exit_kmh = 0;  // speed at the next corner's start line
  double tc_s = 0;      // seconds with traction control working
  double abs_s = 0;     // seconds with ABS working

  bool operator==(const BookPass&) const = default;
};

// A segment time (start line to the next corner's start line) and the session
// time at which it ended.
struct SegmentTime {
  double time_s = 0;
  double ended_at_s = 0;

  bool operator==(const SegmentTime&) const = default;
};

// The player car's readings that the pass cutting takes from each snapshot.
struct PassReadings {
  double speed_kmh = 0;
  double brake = 0;     // 0..1
  double throttle = 0;  // 0..1
  bool tc_active = false;
  bool abs_active = false;
};

// The previous tick as the pass cutting remembers it.
struct PassSample {
  double now_s = 0;
  double lap_distance_m = 0;
  std::uint16_t lap = 0;
  PassReadings readings;
};

// The latest corner start line crossed and when.
struct LineCrossing {
  std::size_t corner = 0;
  double at_s = 0;
};

// The pass that began at the latest start line crossed.
struct OpenPass {
  std::size_t corner = 0;
  std::optional<BookPass> pass;
};

inline constexpr std::size_t kRecentPassesKept = 3;
inline constexpr std::size_t kCornerTimesKept = 12;

struct CornerBook {
  std::string track;                  // the track name the book was built for
  const TrackGuide* guide = nullptr;  // kept even when its lap length does not match
  // The guide's located corners in guide order; empty unless the guide's lap
  // length matches the track's. A corner's index here is its identity.
  std::vector<const GuideCorner*> corners;

  // Per corner index.
  std::vector<std::optional<BookPass>> last_pass;  // latest completed pass
  // The pass of the best clean segment time; none when that time came with
  // a pass that has no record.
  std::vector<std::optional<BookPass>> best_pass;
  std::vector<std::vector<BookPass>> recent_passes;  // oldest first, at most 3
  std::vector<std::optional<SegmentTime>> last_time;
  std::vector<std::optional<double>> best_time;  // best clean segment time
  std::vector<std::vector<double>> times;        // clean segment times, oldest first, at most 12

  // Working state of the pass cutting.
  std::optional<double> brake_mark;  // lap distance of the latest brake application
  std::optional<LineCrossing> last_line;
  std::optional<std::size_t> done_now;  // corner whose segment ended this tick
  std::optional<OpenPass> open;
  std::optional<PassSample> prev;
  double last_tick_s = 0;  // session time of the latest tick that reached the book
};

// The corner of the latest lap that lost the most against the reference.
struct CornerLoss {
  std::string name;   // the guide corner's name
  double loss_s = 0;  // latest segment time minus the best
  std::optional<DiffKind> kind = {};  // how the latest pass differs from the best
  double value = 0;                   // the kind's figure
};

}  // namespace wendivalo::engine
