// Reference laps for corner coaching: a speed trace of every car of the
// player's class, and the laps worth comparing with (the class's fastest dry
// and wet laps, each rival's latest, our own latest). From two traces it reads
// one corner's brake point, slowest speed and throttle point, and reports the
// differences larger than what a driver varies by himself.
//
// Memory: each kept or open lap holds one 16-byte point per snapshot in which
// the car moved, so per class car at most three traces (open, waiting for its
// time, latest) plus the two fastest and our own: about (3 × cars + 3) laps of
// samples. At 60 Hz and 2 min laps that is about 115 KB a trace.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "snapshot/game_snapshot.h"

namespace wendivalo::engine {

// A lap distance of NaN marks a lap that touched the pit lane.
struct TracePoint {
  double distance_m = 0;
  double speed_kmh = 0;

  bool operator==(const TracePoint&) const = default;
};
using Trace = std::vector<TracePoint>;

struct RefLap {
  std::string driver;
  Trace trace;       // in the order driven
  double lap_s = 0;  // as the game reported it
  bool wet = false;
  // Given when the update keeps the lap, unique in the program: a kept
  // trace never changes, so its corner reads are worked out once. 0 for a
  // lap made by hand, read afresh every time.
  std::uint64_t serial = 0;
  // Its distances never go back and hold no pit marker, as the update
  // recorded them: a corner's window is then one run of points. Kept laps only.
  bool ordered = false;
};

// A lap being driven, or finished and waiting for the game's lap time.
struct OpenLap {
  std::int32_t lap = 0;
  Trace points;
  // The car's last lap time as it read when the lap began; a change of it
  // tells that the game has reported this lap's time.
  std::optional<double> last_lap_at_start_s;
  // Noted as the points come, so a finished lap needs no walk to tell: a
  // point without a distance (the pit marker) and a distance below the one
  // before it.
  bool no_distance = false;
  bool goes_back = false;
};

struct ReferenceLaps {
  std::string key;  // player's class|track|session kind
  std::array<std::optional<RefLap>, 2> fastest;  // [0] dry, [1] wet
  std::optional<RefLap> ours;
  double finished_at = 0;                      // session time `ours` was taken
  std::map<std::string, RefLap> rival_latest;  // by driver name
  std::map<std::int32_t, OpenLap> recording;   // by car id
  std::map<std::int32_t, OpenLap> completed;   // by car id
  // Empty buffers of the open laps a caution dropped, for the laps after it.
  std::vector<Trace> spare;
};

// Feeds one snapshot: records a point for every car of the player's class and
// keeps the laps whose times the game has reported.
void reference_laps_update(ReferenceLaps& refs, double session_time_s,
                           const snapshot::GameSnapshot& snapshot, double lap_length_m);

// The bytes the traces hold (points only), for memory checks.
std::size_t reference_laps_trace_bytes(const ReferenceLaps& refs);

struct CornerRead {
  double brake_m = 0;
  double min_kmh = 0;
  double throttle_m = 0;

  bool operator==(const CornerRead&) const = default;
};

// A corner's extent as lap distances.
struct CornerSpan {
  double start_m = 0;
  double end_m = 0;
};

// A corner as the corner list gives it.
struct LabelledCorner {
  std::string label;
  std::optional<CornerSpan> span;
};

std::optional<CornerRead> corner_read_trace(const Trace& trace, double start_m, double end_m);

// 0 brake point, 1 slowest speed, 2 throttle point.
enum class RefKind : std::uint8_t { brake = 0, speed = 1, throttle = 2 };

struct RefFinding {
  std::string corner;
  double ratio = 0;  // the difference over its noise threshold, at least 1
  RefKind kind = RefKind::brake;
  double delta = 0;  // metres or km/h, positive for the reference's advantage
};

struct FastestFindings {
  std::string driver;  // the reference lap's
  std::vector<RefFinding> findings;  // in corner order
  double reference_lap_s = 0;
  double our_lap_s = 0;
  double our_finished_at = 0;
};

// The session's fastest lap for our conditions against our latest, when it
// is another driver's and at least 0.3 s quicker.
std::optional<FastestFindings> reference_fastest_findings(const ReferenceLaps& refs,
                                                          const std::vector<LabelledCorner>& corners);

struct TopFinding {
  std::string driver;
  std::string corner;
  RefKind kind = RefKind::brake;
  double delta = 0;
  bool fresh = false;  // our lap was taken less than 30 s ago
};

// The finding with the largest ratio (the earliest on a tie).
std::optional<TopFinding> reference_fastest_top_finding(const ReferenceLaps& refs,
                                                        const std::vector<LabelledCorner>& corners,
                                                        double session_time_s);

struct BrakeAgainstReference {
  std::string driver;
  bool beyond_noise = false;
  double difference_m = 0;  // reference − ours, positive when the reference brakes later
};

// One corner's brake point against a rival's latest lap (by driver name) or,
// without a name, against the session's fastest lap.
std::optional<BrakeAgainstReference> reference_corner_beyond_noise(
    const ReferenceLaps& refs, std::optional<std::string_view> rival,
    const std::optional<CornerSpan>& corner);

}  // namespace wendivalo::engine
