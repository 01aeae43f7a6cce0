// The small records the digest keeps for the session beside the trackers of
// the verdicts: lap and stint bookkeeping, incident and impact marks, rival
// offs and gap holds, the moment routines' marks and the corner tips. Times
// named `at` are in the engineer's running clock.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/ring_queue.h"
#include "engine/events/stream_mark.h"

namespace wendivalo::engine {

// The player's pending penalty, in the order the game or the results scan
// gives its parts.
struct PenaltyDetails {
  std::string kind;  // as the game words it: "Stop/Go", "Time", ...
  double seconds = 0;
  std::string reason;

  bool operator==(const PenaltyDetails&) const = default;
};

// The results stream's penalty lines read so far for the player, and the
// latest penalty they gave: the stream only grows, so a tick reads only the
// lines added since.
struct PenaltyLinesRead {
  StreamMark mark;
  std::string driver;  // the player the lines were read for
  std::optional<PenaltyDetails> latest;
};

// Whether the last completed lap was lost to other-class traffic.
struct TrafficLap {
  bool flag = false;
  double lost_s = 0;
  std::uint32_t cars = 0;
  double at = 0;

  bool operator==(const TrafficLap&) const = default;
};

struct StintLapEntry {
  double lap_s = 0;
  std::uint32_t incidents = 0;
  bool clean_of_yellow = false;

  bool operator==(const StintLapEntry&) const = default;
};

// Brake bias (rear share), traction-control level and ABS level.
struct ControlSetting {
  double bias = 0;
  std::uint8_t tc = 0;
  std::uint8_t abs = 0;

  bool operator==(const ControlSetting&) const = default;
};

// Bias readings closer than this are one setting.
inline constexpr double kBiasStep = 0.002;

// One setting: the same TC and ABS levels and a bias moved less than a step.
inline bool same_control_setting(const ControlSetting& a, const ControlSetting& b) {
  const double moved = a.bias - b.bias;
  return a.tc == b.tc && a.abs == b.abs && moved < kBiasStep && -moved < kBiasStep;
}

struct ControlLap {
  double bias = 0;
  std::uint8_t tc = 0;
  std::uint8_t abs = 0;
  double rear_spin_s = 0;
  std::uint32_t front_locks = 0;
  std::uint32_t rear_locks = 0;
  bool unchanged = false;

  bool operator==(const ControlLap&) const = default;
};

inline constexpr std::size_t kControlLapsKept = 8;

// Brake bias, traction control and ABS by lap.
struct ControlLaps {
  std::optional<ControlSetting> start;   // at the start of the lap in progress
  std::optional<ControlSetting> latest;  // on the latest tick
  std::int16_t lap = 0;
  bool clean = false;            // the lap in progress was raced throughout
  std::vector<ControlLap> laps;  // oldest first, at most kControlLapsKept

  bool operator==(const ControlLaps&) const = default;
};

struct ImpactWatch {
  double impact_clock = 0;
  double seen_at = 0;
  double peak = 0;  // peak force within 10 s

  bool operator==(const ImpactWatch&) const = default;
};

// Impacts less than 1 s apart.
struct ImpactBurstMark {
  double peak = 0;
  double sum = 0;
  double last_at = 0;
  std::uint32_t count = 0;

  bool operator==(const ImpactBurstMark&) const = default;
};

struct RunPeakTyre {
  double tyre_c = 0;
  std::uint64_t wheel = 0;  // 0..3

  bool operator==(const RunPeakTyre&) const = default;
};

struct LapPressures {
  double front = 0;
  double rear = 0;

  bool operator==(const LapPressures&) const = default;
};

struct PressureSums {
  double front = 0;
  double rear = 0;
  std::uint32_t count = 0;

  bool operator==(const PressureSums&) const = default;
};

// The incident being costed against the delta the lap had before it.
struct IncidentCost {
  bool base_found = false;
  double base_delta = 0;  // seconds
  double started_at = 0;
  double last_at = 0;
  double carry = 0;
  double cost = 0;  // seconds lost
  bool places_checked = false;
  std::uint8_t best_place = 0;
  std::int16_t lap = 0;
  bool hit = false;
  bool slow = false;

  bool operator==(const IncidentCost&) const = default;
};

struct PlaceSample {
  double at = 0;
  std::uint8_t class_place = 0;

  bool operator==(const PlaceSample&) const = default;
};

// The race place ring's samples of the 10 s up to a tick, as the tick read
// them once for the gap readers that ask of them several times a step. It
// stands for the ring while the ring holds `ring_size` samples and the
// digest's clock is still `at`; otherwise the ring is read again.
struct RecentPlaces {
  std::optional<double> at;  // the tick's time; none until a tick noted it
  std::size_t ring_size = 0;
  bool any = false;         // a sample within the 10 s
  std::uint8_t newest = 0;  // the newest sample's place
  bool mixed = false;       // another place among them

  bool operator==(const RecentPlaces&) const = default;
};

struct DeltaSample {
  double at = 0;
  std::int16_t lap = 0;
  double delta = 0;  // to the best lap

  bool operator==(const DeltaSample&) const = default;
};

// Fuel use and best lap filed under a key of track and car.
struct FuelMemory {
  std::string key;
  double fuel_per_lap = 0;
  std::optional<double> best_lap;

  bool operator==(const FuelMemory&) const = default;
};

// An event filed for the next routine moment.
struct MomentEvent {
  std::string id;
  std::string kind;
  std::string say;
  double t_s = 0;

  bool operator==(const MomentEvent&) const = default;
};

struct RecentLapMark {
  double at = 0;
  double lap_s = 0;
  bool slowed = false;

  bool operator==(const RecentLapMark&) const = default;
};

// A corner tip waiting for a straight.
struct CornerTipHeld {
  std::string text;
  std::string corner;
  double made_at = 0;

  bool operator==(const CornerTipHeld&) const = default;
};

// Lap follow marks of the lap in progress.
inline constexpr std::uint8_t kLapFollowsOutLap = 0;
inline constexpr std::uint8_t kLapFollowsLap = 1;
inline constexpr std::uint8_t kLapFollowsNothingSeen = 2;

struct LastOff {
  double started_at = 0;
  double last_at = 0;
  std::string corner;
  bool serious = false;

  bool operator==(const LastOff&) const = default;
};

struct TrailPoint {
  double at = 0;
  double progress = 0;  // in laps

  bool operator==(const TrailPoint&) const = default;
};

// A car's trail, oldest first. It counts the neighbouring samples whose
// progress does not rise (a NaN among them), so that a lookup on a trail that
// only rises, the usual case, can search by halves. The same for the times
// (`time_falls`): a clock that went back leaves a trail to be walked.
struct Trail {
  base::RingQueue<TrailPoint> points;
  std::size_t falls = 0;
  std::size_t time_falls = 0;

  std::size_t size() const { return points.size(); }
  bool empty() const { return points.empty(); }
  const TrailPoint& operator[](std::size_t i) const { return points[i]; }
  const TrailPoint& front() const { return points.front(); }
  const TrailPoint& back() const { return points.back(); }

  void push_back(TrailPoint p) {
    if (!points.empty() && !(p.progress >= points.back().progress)) ++falls;
    if (!points.empty() && !(p.at >= points.back().at)) ++time_falls;
    points.push_back(p);
  }
  void pop_front() {
    if (points.size() >= 2 && !(points[1].progress >= points[0].progress)) --falls;
    if (points.size() >= 2 && !(points[1].at >= points[0].at)) --time_falls;
    points.pop_front();
  }
  void clear() {
    points.clear();
    falls = 0;
    time_falls = 0;
  }

  bool operator==(const Trail&) const = default;
};

struct EdgeSample {
  double distance_m = 0;
  double edge_m = 0;

  bool operator==(const EdgeSample&) const = default;
};

// A car's track-edge readings of the last 100 m.
struct EdgeSamples {
  std::optional<double> last_fast_at;
  base::RingQueue<EdgeSample> samples;

  bool operator==(const EdgeSamples&) const = default;
};

struct RivalOff {
  double started_at = 0;
  double last_at = 0;
  std::optional<std::string> corner;
  std::uint8_t flag = 0;

  bool operator==(const RivalOff&) const = default;
};

// Gap samples of a rival held off until `until`.
struct GapHold {
  bool fresh = false;
  double until = 0;

  bool operator==(const GapHold&) const = default;
};

struct GreenTrackTemp {
  std::string kind;
  std::uint32_t number = 0;
  double track_c = 0;

  bool operator==(const GreenTrackTemp&) const = default;
};

struct LatestTemps {
  std::string kind;
  double clock_s = 0;
  double track_c = 0;
  std::uint32_t number = 0;
  double air_c = 0;

  bool operator==(const LatestTemps&) const = default;
};

// The corner and lap of the last corner tip spoken.
struct CornerTipGiven {
  std::optional<std::string> corner;
  std::int16_t lap = 0;

  bool operator==(const CornerTipGiven&) const = default;
};

// The watched car at its last sighting.
enum class WatchedPit : std::uint8_t { out, in, unknown };

struct WatchedState {
  std::int16_t lap = 0;  // its lap count
  WatchedPit pit = WatchedPit::unknown;

  bool operator==(const WatchedState&) const = default;
};

}  // namespace wendivalo::engine
