/*
 * Turns wheel slip readings into timed episodes and keeps them for three laps. Each tick first
 * rolls the lap lists over if the lap number changed, then measures the time step, then extends,
 * opens or closes the one open episode. An episode is filed into this_lap on closing, so a slip
 * still under way is in none of the lists. The two queries at the end change nothing.
 */
#include "engine/verdicts/slip_episodes.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace wendivalo::engine {
namespace {

constexpr double kMaxStepS = 0.2;
constexpr double kMinLockS = 0.25;
constexpr double kMinSpinS = 0.3;
constexpr double kMaxEpisodeS = 2;
constexpr double kGapCloseS = 0.25;  // a slip unseen this long has ended
constexpr double kMaxSteering = 0.8;
constexpr double kMinSpeedKmh = 50;
constexpr double kBrakeOn = 0.3;
constexpr double kThrottleOn = 0.5;
constexpr double kSlipLimit = 0.2;

void file_episode(SlipTracker& tracker, SlipEpisode episode) {
  const double min_s = episode.kind == SlipKind::lock ? kMinLockS : kMinSpinS;
  // An episode outside the limits is dropped whole, not trimmed to them.
  if (episode.secs >= min_s && episode.secs <= kMaxEpisodeS) {
    tracker.this_lap.push_back(std::move(episode));
  }
}

void close_open(SlipTracker& tracker) {
  if (!tracker.open) return;
  file_episode(tracker, std::move(*tracker.open));
  tracker.open.reset();
}

struct Detected {
  SlipKind kind;
  SlipAxle axle;
};

// fmin/fmax skip a value that is not a number when the other one is.
std::optional<Detected> detect(const SlipReadings& r, bool watch) {
  // The comparisons are negated so that a NaN steering or speed also ends in no detection.
  if (!watch || !(std::fabs(r.steering) < kMaxSteering) || !(r.speed_kmh > kMinSpeedKmh)) {
    return std::nullopt;
  }
  const auto& s = r.wheel_slip;
  const double front_min = std::fmin(s[0], s[1]);
  const double rear_min = std::fmin(s[2], s[3]);
  // Braking is tested first, so with both pedals down and both limits passed a lock-up wins over
  // wheelspin. Equal slip on both axles goes to the rear.
  if (r.brake >= kBrakeOn && std::fmin(front_min, rear_min) < -kSlipLimit) {
    return Detected{SlipKind::lock, front_min < rear_min ? SlipAxle::front : SlipAxle::rear};
  }
  const double front_max = std::fmax(s[0], s[1]);
  const double rear_max = std::fmax(s[2], s[3]);
  if (r.throttle >= kThrottleOn && std::fmax(front_max, rear_max) > kSlipLimit) {
    return Detected{SlipKind::spin, front_max > rear_max ? SlipAxle::front : SlipAxle::rear};
  }
  return std::nullopt;
}

std::optional<std::string> owned(std::optional<std::string_view> name) {
  if (!name) return std::nullopt;
  return std::string(*name);
}

}  // namespace

void track_passes_new_lap(SlipTracker& tracker, double now_s, std::uint16_t lap, bool watch,
                          std::optional<std::string_view> entry_name,
                          std::optional<std::string_view> exit_name, const SlipReadings& readings) {
  if (lap != tracker.lap) {
    // Filing must come before the lists move: a slip that runs across the line is filed in the lap
    // it began in, and its remainder opens a new episode.
    close_open(tracker);
    // The cast lets the count wrap, so 0 follows 65535. After a skip or a step back the stored
    // laps are no longer the ones just before, so they are cleared.
    if (lap == static_cast<std::uint16_t>(tracker.lap + 1)) {
      tracker.lap_before = std::move(tracker.last_lap);
      tracker.last_lap = std::move(tracker.this_lap);
    } else {
      tracker.lap_before.clear();
      tracker.last_lap.clear();
    }
    tracker.this_lap.clear();
    tracker.lap = lap;
  }

  // The first tick and a clock that steps back add nothing; a 5 s stall adds 0.2 s.
  const double dt =
      tracker.prev_s ? std::min(std::max(now_s - *tracker.prev_s, 0.0), kMaxStepS) : 0.0;
  tracker.prev_s = now_s;

  const std::optional<Detected> seen = detect(readings, watch);
  if (seen) {
    if (tracker.open && tracker.open->kind == seen->kind && tracker.open->axle == seen->axle) {
      tracker.open->secs += dt;
      tracker.open->last_s = now_s;
      return;
    }
    close_open(tracker);
    // The first sighting adds no time: at 0.1 s a tick, three ticks of lock-up make 0.2 s and are
    // dropped, while four make 0.3 s and count. The corner name is fixed here, wherever the slip
    // ends.
    tracker.open = SlipEpisode{
        owned(seen->kind == SlipKind::lock ? entry_name : exit_name), 0, now_s, seen->kind,
        seen->axle};
    return;
  }
  if (tracker.open && now_s - tracker.open->last_s > kGapCloseS) close_open(tracker);
}

std::optional<SlipWorst> slip_worst_last_lap(const SlipTracker& tracker) {
  struct Group {
    const SlipEpisode* first;
    double secs;
  };
  std::vector<Group> groups;
  for (const SlipEpisode& e : tracker.last_lap) {
    auto same = std::find_if(groups.begin(), groups.end(), [&](const Group& g) {
      return g.first->corner == e.corner && g.first->kind == e.kind && g.first->axle == e.axle;
    });
    if (same == groups.end()) {
      groups.push_back({&e, e.secs});
    } else {
      same->secs += e.secs;
    }
  }
  const Group* worst = nullptr;
  for (const Group& g : groups) {
    if (!worst || g.secs >= worst->secs) worst = &g;
  }
  if (!worst) return std::nullopt;

  const SlipEpisode& first = *worst->first;
  // The axle is not compared: a rear lock-up on the lap before makes a front one at the same
  // corner a repeat.
  const bool again = std::any_of(
      tracker.lap_before.begin(), tracker.lap_before.end(),
      [&](const SlipEpisode& e) { return e.corner == first.corner && e.kind == first.kind; });
  return SlipWorst{first.corner, worst->secs, first.last_s, first.kind, first.axle, again};
}

std::size_t slip_lock_corner_count(const std::vector<SlipEpisode>& episodes, SlipAxle axle) {
  // Holds pointers into the caller's list, which must stay unchanged during the count. Lock-ups at
  // T1, T1 and two without a corner give 3.
  std::vector<const std::string*> seen;
  std::size_t count = 0;
  for (const SlipEpisode& e : episodes) {
    if (e.kind != SlipKind::lock || e.axle != axle) continue;
    if (!e.corner) {
      ++count;
      continue;
    }
    const bool known = std::any_of(seen.begin(), seen.end(),
                                   [&](const std::string* name) { return *name == *e.corner; });
    if (!known) {
      seen.push_back(&*e.corner);
      ++count;
    }
  }
  return count;
}

}  // namespace wendivalo::engine
