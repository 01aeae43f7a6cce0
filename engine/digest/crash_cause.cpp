/*
 * Watches the player's car for spins and, on the step one starts, searches the recent trace for a
 * driving pattern that explains it. Each active crash_cause step measures slip if the car has
 * moved far enough, appends a sample and drops those that are too old; find_cause then works only
 * on that trace and the corner book. Samples refer to drivers by index into watch.names, so trace
 * and names have to be cleared or renumbered together. A spin without an explanation clears
 * cause_ready but leaves the previous cause stored.
 */
#include "engine/digest/crash_cause.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <numbers>
#include <string>
#include <utility>

#include "engine/digest/crash_trace_search.h"
#include "engine/verdicts/lap_wrap.h"
#include "snapshot/player_snapshot.h"

namespace wendivalo::engine {
namespace {

using snapshot::CarSnapshot;
using snapshot::GameSnapshot;
using snapshot::PlayerSnapshot;

// Longer than the 5 s that crash_sample_window looks back, so the last straight sample can be up
// to 3 s old before the start of its window is lost.
constexpr double kTraceS = 8;
constexpr double kSpinDeg = 90;     // a slip this large starts a spin
constexpr double kStraightDeg = 10;  // under this the car points along its path
constexpr double kCarAheadM = 30;
constexpr double kLiftThrottle = 0.05;  // at or under this the throttle is shut
constexpr double kBrakeOn = 0.1;
constexpr double kBrakeStamp = 0.7;  // above this the brake was stamped on
// Beyond this many names, those no sample points to any more are let go.
constexpr std::size_t kNamesKept = 256;
constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

// Keeps just the names the trace still uses, in the order the samples meet them, and rewrites the
// samples' indexes: samples pointing to 7, 2, 7 end up as 0, 1, 0. The maximum value marks a name
// not yet moved, so no string is moved out twice.
void compact_names(CrashWatch& watch) {
  std::vector<std::uint32_t> renumber(watch.names.size(), std::numeric_limits<std::uint32_t>::max());
  std::vector<std::string> kept;
  for (std::size_t i = 0; i < watch.trace.size(); ++i) {
    std::optional<CrashCarAhead>& ahead = watch.trace[i].car_ahead;
    if (!ahead) continue;
    std::uint32_t& to = renumber[ahead->name];
    if (to == std::numeric_limits<std::uint32_t>::max()) {
      to = static_cast<std::uint32_t>(kept.size());
      kept.push_back(std::move(watch.names[ahead->name]));
    }
    ahead->name = to;
  }
  watch.names = std::move(kept);
}

std::uint32_t intern_name(CrashWatch& watch, std::string_view name) {
  for (std::size_t i = watch.names.size(); i-- > 0;) {
    if (watch.names[i] == name) return static_cast<std::uint32_t>(i);
  }
  // Compacting has to come before the append: the caller's sample is not in the trace yet, so a
  // name added first would be dropped as unused.
  if (watch.names.size() >= kNamesKept) compact_names(watch);
  watch.names.emplace_back(name);
  return static_cast<std::uint32_t>(watch.names.size() - 1);
}

bool tyres_sound(const PlayerSnapshot& car) {
  for (const auto& wheel : car.wheels) {
    if (wheel.flat || wheel.detached) return false;
  }
  return true;
}

// The first sample of the window at or after index `from`.
std::size_t next_in_window(const CrashTrace& trace, const CrashWindow& window, std::size_t from) {
  for (std::size_t i = from; i < trace.size(); ++i) {
    if (crash_window_holds(window, trace[i])) return i;
  }
  return kNone;
}

// The driver ahead on at least half of the window's samples from `from` up
// to (not including) `to`; on equal counts the name first seen last.
std::optional<std::uint32_t> car_followed(const CrashTrace& trace, const CrashWindow& window,
                                          std::size_t from, std::size_t to) {
  std::size_t n = 0;
  std::size_t best_count = 0;
  std::optional<std::uint32_t> best;
  for (std::size_t i = from; i < to; ++i) {
    const CrashSample& s = trace[i];
    if (!crash_window_holds(window, s)) continue;
    // Samples with nobody ahead count towards the total too, so a car seen briefly on an otherwise
    // empty road does not pass the half test.
    ++n;
    if (!s.car_ahead) continue;
    const std::uint32_t name = s.car_ahead->name;
    bool seen_before = false;
    for (std::size_t j = from; j < i && !seen_before; ++j) {
      seen_before = crash_window_holds(window, trace[j]) && trace[j].car_ahead &&
                    trace[j].car_ahead->name == name;
    }
    // A name is counted once, from its first sample in the range, which already covers all its
    // later ones.
    if (seen_before) continue;
    std::size_t count = 0;
    for (std::size_t j = i; j < to; ++j) {
      if (crash_window_holds(window, trace[j]) && trace[j].car_ahead &&
          trace[j].car_ahead->name == name) {
        ++count;
      }
    }
    // With >= a later name replaces an earlier one on equal counts.
    if (count >= best_count) {
      best_count = count;
      best = name;
    }
  }
  // Exactly half is enough: 3 of 6 samples pass, 3 of 7 do not.
  if (!best || best_count * 2 < n) return std::nullopt;
  return best;
}

// The cause of a spin seen at the trace's newest sample, or none when the
// trace does not show the whole pattern.
std::optional<SpinCause> find_cause(const CrashWatch& watch, double lap_m, const CornerBook& book) {
  const CrashTrace& trace = watch.trace;
  const std::optional<CrashSample> h = crash_last_slow_sample(trace);
  if (!h || h->speed < 60) return std::nullopt;

  // Compares neighbouring samples from 3 s before the last straight sample up to the newest, so a
  // hit during the slide itself also rules the pattern out.
  for (std::size_t i = 1; i < trace.size(); ++i) {
    if (trace[i].t >= h->t - 3 && trace[i].impact_time != trace[i - 1].impact_time) {
      return std::nullopt;  // hit
    }
  }

  const CrashWindow window = crash_sample_window(*h);
  // Finds where the lift began: the newest open-throttle sample no later than h, then the next
  // sample in the window. If the throttle was shut throughout, the lift is the window's first
  // sample.
  std::size_t last_open = kNone;
  for (std::size_t i = trace.size(); i-- > 0;) {
    const CrashSample& s = trace[i];
    if (crash_window_holds(window, s) && s.throttle > kLiftThrottle && s.t <= h->t) {
      last_open = i;
      break;
    }
  }
  const std::size_t e = next_in_window(trace, window, last_open == kNone ? 0 : last_open + 1);
  if (e == kNone) return std::nullopt;
  const CrashSample& lift = trace[e];
  // The throttle must have been at half or more shortly before, which separates a sudden lift from
  // coasting. The check reads the whole trace, so it still works when the lift is the window's
  // first sample.
  if (!crash_pedal_before(trace, lift.t)) return std::nullopt;
  if (lift.speed < 100 || lift.brake >= kBrakeOn) return std::nullopt;

  std::size_t b = kNone;
  // From the lift to the window's end the throttle must stay shut. b becomes the first braking
  // sample, and a stamp on the brake there or later rejects the pattern.
  for (std::size_t i = e; i < trace.size(); ++i) {
    const CrashSample& s = trace[i];
    if (!crash_window_holds(window, s)) continue;
    if (s.throttle > kLiftThrottle) return std::nullopt;  // not a full lift
    if (b == kNone && s.brake >= kBrakeOn) b = i;
    if (b != kNone && s.brake > kBrakeStamp) return std::nullopt;
  }
  if (b == kNone) return std::nullopt;
  const CrashSample& brake = trace[b];
  // Lift and brake must be separate actions: a lift at 10.0 s with the brake at 10.9 s passes, at
  // 10.5 s it does not.
  if (brake.t - lift.t < 0.8 || std::fabs(brake.steering) < 0.08) return std::nullopt;

  // Uses the place where the car last pointed along its path, not where the spin was noticed,
  // which may be further on.
  const GuideCorner* corner = corner_at_distance(book, h->lap_distance, lap_m);
  if (!corner) return std::nullopt;

  // Ends the following check before the first sample at the brake's time, so only the coasting
  // phase decides who was followed.
  std::size_t before_brake = e;
  while (before_brake < trace.size() &&
         !(crash_window_holds(window, trace[before_brake]) && trace[before_brake].t >= brake.t)) {
    ++before_brake;
  }
  SpinCause cause;
  cause.corner_name = corner->name;
  if (const auto name = car_followed(trace, window, e, before_brake)) {
    cause.car_followed = watch.names[*name];
  }
  return cause;
}

}  // namespace

std::optional<CarAhead> nearest_car_ahead(const std::vector<CarSnapshot>& cars,
                                          const CarSnapshot& player, double lap_m) {
  std::optional<CarAhead> nearest;
  for (const CarSnapshot& car : cars) {
    if (car.is_player || car.in_pits || car.status != snapshot::CarStatus::running) continue;
    // On a 5000 m lap, a car at 10 m is 20 m ahead of a player at 4990 m. The strict comparison
    // below keeps the earlier car in the list on equal distances.
    const double d = lap_wrap(car.lap_distance_m - player.lap_distance_m, lap_m);
    if (d < kCarAheadM && (!nearest || d < nearest->distance_m)) nearest = CarAhead{car.driver, d};
  }
  return nearest;
}

CrashWindow crash_sample_window(const CrashSample& sample) {
  return CrashWindow{sample.t - 5, sample.t + 0.3};
}

bool crash_window_holds(const CrashWindow& window, const CrashSample& sample) {
  return window.from_t <= sample.t && sample.t <= window.to_t;
}

const GuideCorner* corner_at_distance(const CornerBook& book, double lap_distance_m, double lap_m) {
  for (const GuideCorner* corner : book.corners) {
    if (!corner->at) continue;
    const double start = corner->at->start_m;
    const double end = corner->at->end_m;
    // Measuring from 30 m before the start turns both limits into one comparison that also holds
    // across the finish line. For a corner from 1000 to 1100 m, 1150 gives 180 <= 190 and matches,
    // while 1170 gives 200 and does not.
    if (lap_wrap(lap_distance_m - (start - 30), lap_m) <= lap_wrap(end - start, lap_m) + 30 + 60) {
      return corner;
    }
  }
  return nullptr;
}

void crash_cause(CrashWatch& watch, double t, const GameSnapshot& snapshot, bool active,
                 const CornerBook& book) {
  const CarSnapshot* me = player_car(snapshot);
  if (snapshot.cars.empty() || !me || !snapshot.player) return;
  // Forgetting the position keeps the first slip after a break from being measured across the gap.
  if (!active || !snapshot.session.in_realtime) {
    watch.last_position.reset();
    watch.spinning = false;
    watch.trace.clear();
    watch.names.clear();
    return;
  }
  const double lap_m = snapshot.session.track_length_m <= 1 ? 1 : snapshot.session.track_length_m;
  const PlayerSnapshot& car = *snapshot.player;

  // Slip: the angle from where the car points to where it went since the
  // last measurement, once it has moved a metre.
  const CrashPosition at{car.position[0], car.position[2]};
  std::optional<double> slip;
  if (!watch.last_position) {
    watch.last_position = at;
  } else {
    const double dx = at.x - watch.last_position->x;
    const double dz = at.z - watch.last_position->z;
    // last_position moves on only after a metre, so slow movement adds up over several steps
    // instead of giving an angle from tiny differences.
    if (!(std::hypot(dx, dz) < 1)) {
      watch.last_position = at;
      const double hx = me->heading[0];
      const double hz = me->heading[1];
      if (hx != 0 || hz != 0) {
        // Cross product over dot product, so the heading's length does not matter. Heading (0, 1)
        // with a move of (1, 1) gives 45 degrees; driving straight backwards gives 180.
        slip = std::atan2(hz * dx - hx * dz, hx * dx + hz * dz) * 180 / std::numbers::pi;
      }
    }
  }

  CrashSample sample;
  sample.slip_deg = slip;
  if (const auto ahead = nearest_car_ahead(snapshot.cars, *me, lap_m)) {
    sample.car_ahead = CrashCarAhead{intern_name(watch, ahead->driver), ahead->distance_m};
  }
  sample.t = t;
  sample.speed = car.speed_kmh;
  sample.throttle = car.throttle;
  sample.brake = car.brake;
  sample.steering = car.steering;
  sample.lap_distance = me->lap_distance_m;
  sample.impact_time = car.last_impact_time_s;
  // Must precede find_cause, which also checks the newest sample for a hit.
  watch.trace.push_back(sample);
  while (!watch.trace.empty() && t - watch.trace.front().t > kTraceS) watch.trace.pop_front();

  if (!slip) return;
  if (watch.spinning) {
    // A spin ends only when the slip is under 10 degrees and the speed above 30 km/h. The gap to
    // the 90 degrees that start one keeps a single long slide from being reported repeatedly.
    watch.spinning = std::fabs(*slip) >= kStraightDeg || car.speed_kmh <= 30;
    return;
  }
  if (std::fabs(*slip) < kSpinDeg) return;
  watch.spinning = true;

  // A flat or lost tyre explains the spin by itself; the stored cause stays.
  if (!tyres_sound(car)) {
    watch.cause_ready = false;
    return;
  }
  std::optional<SpinCause> cause = find_cause(watch, lap_m, book);
  if (!cause) {
    watch.cause_ready = false;
    return;
  }
  cause->spin_t = t;
  watch.cause = std::move(*cause);
  watch.cause_ready = true;
}

}  // namespace wendivalo::engine
