#include "engine/verdicts/reference_laps.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <span>
#include <utility>

#include "base/joined_key.h"
#include "engine/features/feature_registry.h"

namespace wendivalo::engine {

namespace {

using snapshot::CarSnapshot;

constexpr double kPitMarker = std::numeric_limits<double>::quiet_NaN();
constexpr double kPointsPerMetre = 15.0 / 1000.0;
constexpr double kWindowM = 250.0;
constexpr double kApexAfterEndM = 120.0;
constexpr double kPickUpKmh = 2.5;
constexpr double kQuickerByS = 0.3;
constexpr double kFreshS = 30.0;
constexpr double kSameZoneM = 60.0;
// A lap's buffer is sized for the whole lap once it holds this many points,
// from how far they took the car; the margin covers a slower rest of the lap.
constexpr std::size_t kSizeAtPoints = 64;
constexpr double kSizeAtLapShare = 0.05;
constexpr double kSizeMargin = 1.15;
// At most this many laps a snapshot get their whole buffer when they begin:
// after a caution the whole class begins in one snapshot. The others start
// small, at sizes that differ by car, so they fill, and grow, in different
// snapshots.
constexpr std::size_t kSizedLapsPerUpdate = 4;
constexpr std::size_t kStaggerSlots = 32;
constexpr std::size_t kStaggerPoints = 4;
// Corner reads kept: of this many laps, this many corners each.
constexpr std::size_t kReadLapsKept = 8;
constexpr std::size_t kReadsPerLapKept = 64;

struct KindLimits {
  double noise_on;
  double noise_off;
  double cap;
};
constexpr std::array<KindLimits, 3> kLimits{{{35, 15, 60}, {12, 4, 20}, {50, 20, 80}}};

std::uint64_t next_lap_serial() {
  static std::atomic<std::uint64_t> last{0};
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

void clear_all(ReferenceLaps& refs) {
  refs.fastest = {};
  refs.ours.reset();
  refs.rival_latest.clear();
  refs.recording.clear();
  refs.completed.clear();
  refs.spare.clear();
}

// The whole field's first laps (and the laps after a caution) begin in the
// same snapshot; doubling their buffers would copy every car's trace in the
// same step, again and again. Instead a full buffer grows once to what the
// rest of the lap needs at the pace so far.
void grow_for_lap(Trace& points, double lap_length_m) {
  const std::size_t n = points.size();
  std::size_t want = n * 2;
  const double first = points.front().distance_m;
  const double last = points.back().distance_m;
  const double covered = last - first;
  // A car barely moving yet (a standing start) shows no pace to go by; a
  // twentieth of the lap bounds the estimate.
  if (n >= kSizeAtPoints && covered >= kSizeAtLapShare * lap_length_m && last < lap_length_m) {
    const double rest = (lap_length_m - last) * static_cast<double>(n) / covered;
    const auto expected = static_cast<std::size_t>(kSizeMargin * (static_cast<double>(n) + rest));
    want = std::max(expected, n + n / 4);
  }
  points.reserve(want);
}

void add_point(OpenLap& lap, const CarSnapshot& car, double lap_length_m) {
  Trace& points = lap.points;
  if (car.in_pits) {
    points.assign(1, TracePoint{kPitMarker, car.speed_kmh});
    lap.no_distance = true;
    return;
  }
  // Equal distances (a car standing, a repeated snapshot) add nothing.
  if (!points.empty() && points.back().distance_m == car.lap_distance_m) return;
  if (std::isnan(car.lap_distance_m)) lap.no_distance = true;
  if (!points.empty() && !(points.back().distance_m <= car.lap_distance_m)) lap.goes_back = true;
  if (!points.empty() && points.size() == points.capacity()) grow_for_lap(points, lap_length_m);
  points.push_back(TracePoint{car.lap_distance_m, car.speed_kmh});
}

// The completed lap of `car` once its time is reported: kept as a reference
// when long enough and clean.
void take_reported_lap(ReferenceLaps& refs, double session_time_s,
                       const snapshot::GameSnapshot& snap, const CarSnapshot& car,
                       double lap_length_m) {
  const auto waiting = refs.completed.find(car.car_id);
  if (waiting == refs.completed.end() || !car.last_lap_s) return;
  if (waiting->second.last_lap_at_start_s == car.last_lap_s) return;
  OpenLap lap = std::move(waiting->second);
  refs.completed.erase(waiting);
  // The lap after it began with this lap's time still unreported: from now on
  // the reported time is what that lap's own report must differ from.
  if (const auto open = refs.recording.find(car.car_id); open != refs.recording.end()) {
    open->second.last_lap_at_start_s = car.last_lap_s;
  }

  if (lap.lap <= 0) return;
  if (!(static_cast<double>(lap.points.size()) >= lap_length_m * kPointsPerMetre)) return;
  if (lap.no_distance) return;

  RefLap ref;
  ref.driver = car.driver;
  ref.trace = std::move(lap.points);
  ref.lap_s = *car.last_lap_s;
  ref.serial = next_lap_serial();
  ref.ordered = !lap.goes_back;
  ref.wet = feature_on("sk.ref_conditions") &&
            (snap.session.raining >= 0.05 || snap.session.wetness_avg >= 0.5);

  std::optional<RefLap>& fastest = refs.fastest[ref.wet ? 1 : 0];
  if (!fastest || ref.lap_s < fastest->lap_s) fastest = ref;
  if (car.is_player) {
    refs.ours = std::move(ref);
    refs.finished_at = session_time_s;
  } else {
    refs.rival_latest.insert_or_assign(car.driver, std::move(ref));
  }
}

double noise_of(RefKind kind, bool ref_noise_on) {
  const KindLimits& l = kLimits[static_cast<std::size_t>(kind)];
  return ref_noise_on ? l.noise_on : l.noise_off;
}

// Read in place, with no copy of the window. Points outside the window count
// for nothing, so a trace cut down to the points around it reads the same.
std::optional<CornerRead> corner_read_points(std::span<const TracePoint> trace, double start_m,
                                             double end_m) {
  const auto in_window = [&](const TracePoint& p) {
    return p.distance_m >= start_m - kWindowM && p.distance_m <= end_m + kWindowM;
  };
  // The slowest point near the corner, and the fastest window point before it
  // (the later of equals): the running fastest as the apex is found.
  const TracePoint* apex = nullptr;
  std::size_t apex_at = 0;  // in the trace
  std::size_t apex_n = 0;   // in the window
  const TracePoint* fastest = nullptr;
  std::size_t fastest_n = 0;
  const TracePoint* brake = nullptr;
  std::size_t brake_n = 0;
  std::size_t n = 0;
  for (std::size_t i = 0; i < trace.size(); ++i) {
    const TracePoint& p = trace[i];
    if (!in_window(p)) continue;
    const bool near_corner = !(p.distance_m < start_m || p.distance_m > end_m + kApexAfterEndM);
    if (near_corner && (apex == nullptr || p.speed_kmh < apex->speed_kmh)) {
      apex = &p;
      apex_at = i;
      apex_n = n;
      brake = fastest;
      brake_n = fastest_n;
    }
    if (fastest == nullptr || p.speed_kmh >= fastest->speed_kmh) {
      fastest = &p;
      fastest_n = n;
    }
    ++n;
  }
  if (apex == nullptr) return std::nullopt;
  if (brake == nullptr || brake->speed_kmh <= apex->speed_kmh) return std::nullopt;

  const TracePoint* throttle = nullptr;
  const TracePoint* previous = apex;
  for (std::size_t i = apex_at + 1; i < trace.size(); ++i) {
    const TracePoint& p = trace[i];
    if (!in_window(p)) continue;
    if (p.speed_kmh > previous->speed_kmh + kPickUpKmh) {
      throttle = previous;
      break;
    }
    previous = &p;
  }
  if (throttle == nullptr || apex_n - brake_n <= 1) return std::nullopt;
  return CornerRead{brake->distance_m, apex->speed_kmh, throttle->distance_m};
}

// corner_read_points for a window of distances in order, every point in it:
// the apex can only be among the points near the corner, which form one run,
// so the walk for the apex and the fastest point before it stops at the
// run's end.
std::optional<CornerRead> corner_read_run(std::span<const TracePoint> window, double start_m,
                                          double end_m) {
  const double near_end_m = end_m + kApexAfterEndM;
  const TracePoint* apex = nullptr;
  const TracePoint* fastest = nullptr;
  const TracePoint* brake = nullptr;
  for (const TracePoint& p : window) {
    if (p.distance_m > near_end_m) break;
    if (p.distance_m >= start_m && (apex == nullptr || p.speed_kmh < apex->speed_kmh)) {
      apex = &p;
      brake = fastest;
    }
    if (fastest == nullptr || p.speed_kmh >= fastest->speed_kmh) fastest = &p;
  }
  if (apex == nullptr) return std::nullopt;
  if (brake == nullptr || brake->speed_kmh <= apex->speed_kmh) return std::nullopt;
  const TracePoint* throttle = nullptr;
  for (const TracePoint* p = apex + 1; p < window.data() + window.size(); ++p) {
    if (p->speed_kmh > p[-1].speed_kmh + kPickUpKmh) {
      throttle = p - 1;
      break;
    }
  }
  if (throttle == nullptr || apex - brake <= 1) return std::nullopt;
  return CornerRead{brake->distance_m, apex->speed_kmh, throttle->distance_m};
}

struct SpanRead {
  double start_m = 0;
  double end_m = 0;
  std::optional<CornerRead> read;
};

struct LapReads {
  std::uint64_t serial = 0;
  // The distances never go back (no NaN among them): a corner's window is
  // then one run of points, found by halving instead of a walk of the lap.
  bool ordered = false;
  std::vector<SpanRead> reads;
};

std::optional<CornerRead> kept_lap_read(const Trace& trace, bool ordered, double start_m,
                                        double end_m) {
  if (!ordered) return corner_read_points(trace, start_m, end_m);
  const auto from =
      std::lower_bound(trace.begin(), trace.end(), start_m - kWindowM,
                       [](const TracePoint& p, double m) { return p.distance_m < m; });
  const auto to = std::upper_bound(from, trace.end(), end_m + kWindowM,
                                   [](double m, const TracePoint& p) { return m < p.distance_m; });
  return corner_read_run(std::span<const TracePoint>(from, to), start_m, end_m);
}

// A corner of a kept lap is read from its trace once: every facts build
// compares the same corners of the same few laps until one of them changes.
std::optional<CornerRead> lap_corner_read(const RefLap& lap, double start_m, double end_m) {
  if (lap.serial == 0) return corner_read_trace(lap.trace, start_m, end_m);
  thread_local std::vector<LapReads> kept;  // the oldest first
  auto laps = std::find_if(kept.begin(), kept.end(),
                           [&](const LapReads& r) { return r.serial == lap.serial; });
  if (laps == kept.end()) {
    if (kept.size() == kReadLapsKept) kept.erase(kept.begin());
    kept.push_back(LapReads{lap.serial, lap.ordered, {}});
    laps = kept.end() - 1;
  }
  for (const SpanRead& r : laps->reads) {
    if (r.start_m == start_m && r.end_m == end_m) return r.read;
  }
  const std::optional<CornerRead> read = kept_lap_read(lap.trace, laps->ordered, start_m, end_m);
  if (laps->reads.size() < kReadsPerLapKept) laps->reads.push_back(SpanRead{start_m, end_m, read});
  return read;
}

const RefLap* fastest_for_ours(const ReferenceLaps& refs) {
  const std::optional<RefLap>& f = refs.fastest[refs.ours->wet ? 1 : 0];
  if (!f || f->driver == refs.ours->driver) return nullptr;
  return &*f;
}

}  // namespace

void reference_laps_update(ReferenceLaps& refs, double session_time_s,
                           const snapshot::GameSnapshot& snapshot, double lap_length_m) {
  const CarSnapshot* player = snapshot::player_car(snapshot);
  if (player == nullptr) return;
  const std::string_view kind = snapshot::session_kind_word(snapshot.session.session_kind);
  if (!base::joined_key_is(refs.key, {player->class_, snapshot.session.track_name, kind})) {
    clear_all(refs);
    base::joined_key_assign(refs.key, {player->class_, snapshot.session.track_name, kind});
  }
  if (snapshot.session.phase != snapshot::SessionPhase::green) {
    for (auto& [id, lap] : refs.recording) {
      lap.points.clear();
      if (lap.points.capacity() > 0) refs.spare.push_back(std::move(lap.points));
    }
    refs.recording.clear();
    return;
  }

  std::size_t sized = 0;
  for (const CarSnapshot& car : snapshot.cars) {
    if (car.class_ != player->class_) continue;
    const std::int32_t lap_now = car.laps;
    auto open = refs.recording.find(car.car_id);
    bool begins = open == refs.recording.end() || open->second.lap != lap_now;
    if (open != refs.recording.end() && lap_now == open->second.lap + 1) {
      // The finished lap waits in `completed`; the slot's earlier lap, if
      // still there, gives its buffer to the new lap.
      std::swap(refs.completed[car.car_id], open->second);
    }
    if (begins) {
      if (open == refs.recording.end()) open = refs.recording.try_emplace(car.car_id).first;
      const auto waiting = refs.completed.find(car.car_id);
      OpenLap& lap = open->second;
      lap.lap = lap_now;
      lap.points.clear();
      lap.no_distance = false;
      lap.goes_back = false;
      if (lap.points.capacity() == 0 && !refs.spare.empty()) {
        lap.points = std::move(refs.spare.back());
        refs.spare.pop_back();
      }
      // One allocation a lap instead of a doubling every few hundred points.
      const std::size_t expected =
          waiting != refs.completed.end() ? waiting->second.points.size() : 0;
      if (lap.points.capacity() < expected && sized < kSizedLapsPerUpdate) {
        lap.points.reserve(expected + expected / 8);
        ++sized;
      } else if (lap.points.capacity() < kSizeAtPoints) {
        const auto slot = static_cast<std::size_t>(car.car_id) % kStaggerSlots;
        lap.points.reserve(kSizeAtPoints + slot * kStaggerPoints);
      }
      lap.last_lap_at_start_s =
          waiting != refs.completed.end() ? waiting->second.last_lap_at_start_s : car.last_lap_s;
    }
    add_point(open->second, car, lap_length_m);
    take_reported_lap(refs, session_time_s, snapshot, car, lap_length_m);
  }
}

std::size_t reference_laps_trace_bytes(const ReferenceLaps& refs) {
  std::size_t points = 0;
  for (const std::optional<RefLap>& f : refs.fastest) {
    if (f) points += f->trace.size();
  }
  if (refs.ours) points += refs.ours->trace.size();
  for (const auto& [driver, lap] : refs.rival_latest) points += lap.trace.size();
  for (const auto& [id, lap] : refs.recording) points += lap.points.size();
  for (const auto& [id, lap] : refs.completed) points += lap.points.size();
  return points * sizeof(TracePoint);
}

std::optional<CornerRead> corner_read_trace(const Trace& trace, double start_m, double end_m) {
  return corner_read_points(trace, start_m, end_m);
}

std::optional<FastestFindings> reference_fastest_findings(
    const ReferenceLaps& refs, const std::vector<LabelledCorner>& corners) {
  if (!refs.ours) return std::nullopt;
  const RefLap* reference = fastest_for_ours(refs);
  if (reference == nullptr || !(reference->lap_s <= refs.ours->lap_s - kQuickerByS)) {
    return std::nullopt;
  }
  FastestFindings out;
  out.driver = reference->driver;
  out.reference_lap_s = reference->lap_s;
  out.our_lap_s = refs.ours->lap_s;
  out.our_finished_at = refs.finished_at;

  const bool ref_noise = feature_on("sk.ref_noise");
  for (const LabelledCorner& corner : corners) {
    if (!corner.span) continue;
    const auto theirs = lap_corner_read(*reference, corner.span->start_m, corner.span->end_m);
    const auto ours = lap_corner_read(*refs.ours, corner.span->start_m, corner.span->end_m);
    if (!theirs || !ours) continue;
    const std::array<double, 3> differences{theirs->brake_m - ours->brake_m,
                                            theirs->min_kmh - ours->min_kmh,
                                            ours->throttle_m - theirs->throttle_m};
    for (std::size_t k = 0; k < differences.size(); ++k) {
      const auto kind = static_cast<RefKind>(k);
      const double ratio = differences[k] / noise_of(kind, ref_noise);
      if (differences[k] <= kLimits[k].cap && ratio >= 1) {
        out.findings.push_back(RefFinding{corner.label, ratio, kind, differences[k]});
      }
    }
  }
  return out;
}

std::optional<TopFinding> reference_fastest_top_finding(const ReferenceLaps& refs,
                                                        const std::vector<LabelledCorner>& corners,
                                                        double session_time_s) {
  const std::optional<FastestFindings> all = reference_fastest_findings(refs, corners);
  if (!all || all->findings.empty()) return std::nullopt;
  const RefFinding* top = &all->findings.front();
  for (const RefFinding& f : all->findings) {
    if (f.ratio > top->ratio) top = &f;
  }
  return TopFinding{all->driver, top->corner, top->kind, top->delta,
                    session_time_s - all->our_finished_at < kFreshS};
}

std::optional<BrakeAgainstReference> reference_corner_beyond_noise(
    const ReferenceLaps& refs, std::optional<std::string_view> rival,
    const std::optional<CornerSpan>& corner) {
  if (!refs.ours || !corner) return std::nullopt;
  const RefLap* reference = nullptr;
  if (!rival) {
    reference = fastest_for_ours(refs);
  } else if (const auto found = refs.rival_latest.find(std::string(*rival));
             found != refs.rival_latest.end() && found->second.wet == refs.ours->wet) {
    reference = &found->second;
  }
  if (reference == nullptr) return std::nullopt;

  const auto theirs = lap_corner_read(*reference, corner->start_m, corner->end_m);
  const auto ours = lap_corner_read(*refs.ours, corner->start_m, corner->end_m);
  if (!theirs || !ours) return std::nullopt;
  const double difference = theirs->brake_m - ours->brake_m;
  if (!(std::fabs(difference) <= kSameZoneM)) return std::nullopt;
  const double noise = noise_of(RefKind::brake, feature_on("sk.ref_noise"));
  return BrakeAgainstReference{reference->driver, std::fabs(difference) >= noise, difference};
}

}  // namespace wendivalo::engine
