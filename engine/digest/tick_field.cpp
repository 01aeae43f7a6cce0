/*
 * Keeps the running memory of the field up to date on each tick: trails of progress over time,
 * rivals' offs, gaps at pit entry, gap samples, traffic near the player and rivals' clean laps.
 * tick_field_pass runs its steps in a fixed order, because the gap samples read the trails and the
 * confirmed offs that car_pass has just written; tick_rival_clean_laps reads those offs too. The
 * memory lives in DigestState, largely keyed by car id, while TickView gives the tick's time,
 * flags and cars.
 */
#include "engine/digest/tick_field.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "base/bounded_history.h"
#include "engine/digest/digest_gaps.h"
#include "engine/digest/digest_state.h"
#include "engine/features/feature_registry.h"
#include "engine/verdicts/corner_lookups.h"
#include "engine/verdicts/lap_wrap.h"

namespace wendivalo::engine {
namespace {

using snapshot::CarSnapshot;

constexpr double kTrafficNearM = 60;
constexpr double kTrailKeptS = 180;
constexpr double kTrailDropLaps = 0.01;   // a car going back further than this starts afresh
constexpr std::size_t kTrailSizeAt = 16;  // points that show the tick rate
constexpr double kTrailMargin = 1.25;
constexpr std::size_t kTrailMostPoints = std::size_t{1} << 15;
constexpr double kEdgeKeptM = 100;
constexpr double kEdgeStepM = 5;
constexpr double kOffJoinS = 0.3;     // an off this close to the last one continues it
constexpr double kOffConfirmS = 0.5;  // an off lasting this long counts
constexpr std::size_t kCleanLapsKept = 7;
constexpr double kMinLapS = 20;  // shorter "laps" are no laps

bool same_class(const CarSnapshot& car, const CarSnapshot& me) { return car.class_ == me.class_; }

int place_diff(std::uint8_t a, std::uint8_t b) { return std::abs(int{a} - int{b}); }

void insert_unique(std::vector<std::int32_t>& set, std::int32_t id) {
  if (std::find(set.begin(), set.end(), id) == set.end()) set.push_back(id);
}

// Distance along the lap between two cars, either way round. An unknown lap
// length gives no wrap: the plain difference then.
double track_separation_m(double a_m, double b_m, const TickView& v) {
  if (!(v.lap_m > 0)) return std::fabs(a_m - b_m);
  // On a 5000 m lap, cars at 100 m and 4900 m are 200 m apart one way and 4800 m the other; the
  // shorter way counts.
  const double ahead = lap_wrap(a_m - b_m, v.lap_div);
  return std::min(ahead, v.lap_m - ahead);
}

int sign_of(double x) { return (x > 0) - (x < 0); }

// The field's trails all begin in the same tick, so doubling their buffers
// would copy every car's trail in the same tick, again and again. A full
// buffer grows instead to the whole kept stretch at the tick rate so far.
void reserve_trail(Trail& trail, double t) {
  const std::size_t n = trail.size();
  if (n < kTrailSizeAt || n < trail.points.capacity()) return;
  const double span = t - trail.front().at;
  if (!(span > 0)) return;
  // Sixteen points over 1.5 s, about a 10 Hz tick, give 1.25 * 180 * 16 / 1.5 = 2400 points,
  // against the 1800 or so that 180 s really fill.
  const double want = kTrailMargin * kTrailKeptS * static_cast<double>(n) / span;
  if (!(want > static_cast<double>(n))) return;
  trail.points.reserve(std::min(static_cast<std::size_t>(want), kTrailMostPoints));
}

void update_trail(DigestState& state, std::int32_t id, double p, double t) {
  Trail& trail = state.trails[id];
  if (!trail.empty() && trail.back().progress > p + kTrailDropLaps) trail.clear();
  // Must come before the push: a full buffer would otherwise grow by itself on that push.
  reserve_trail(trail, t);
  trail.push_back({t, p});
  while (t - trail.front().at > kTrailKeptS) trail.pop_front();
}

// Maps a name to the car it was last seen in, so a driver who turns up under another car id is
// moved over.
void note_driver(DigestState& state, const CarSnapshot& car) {
  const auto found = state.driver_names.find(car.driver);
  if (found == state.driver_names.end()) {
    state.driver_names.emplace(car.driver, car.car_id);
  } else if (found->second != car.car_id) {
    found->second = car.car_id;
  }
}

// The other car's off judged against the track edge of the last 100 m, so a
// widening run-off is not read as the car leaving the road.
bool refined_off(DigestState& state, const CarSnapshot& car, double p, const TickView& v) {
  // Progress is in laps, so this distance keeps growing across the line and the last 100 m stay
  // comparable there.
  const double d = p * v.lap_div;
  const double e = car.track_edge_m;
  EdgeSamples& edge = state.edge_samples[car.car_id];
  if (!edge.samples.empty() && edge.samples.back().distance_m > d + kEdgeKeptM) {
    edge.samples.clear();
  }
  // Starts from the edge beside the car now and widens to the largest value sampled on the same
  // side; samples from the other side say nothing about this one.
  double widest = std::fabs(e);
  for (std::size_t i = 0; i < edge.samples.size(); ++i) {
    const EdgeSample& s = edge.samples[i];
    if (sign_of(s.edge_m) == sign_of(e)) widest = std::max(widest, std::fabs(s.edge_m));
  }
  if (edge.samples.empty() || d - edge.samples.back().distance_m >= kEdgeStepM) {
    edge.samples.push_back({d, e});
  }
  while (!edge.samples.empty() && d - edge.samples.front().distance_m > kEdgeKeptM) {
    edge.samples.pop_front();
  }
  if (car.speed_kmh > 60) edge.last_fast_at = v.t;

  const double lateral = std::fabs(car.path_lateral_m);
  // With the edge at 6 m now and 9 m at its widest, a fast car 8 m out is 2 m over the edge but
  // not off, because the road has just narrowed by 3 m, more than 1.5. Had the widest been 7 m, it
  // would be off. The slowed case needs more than 3 m beyond the widest edge, here past 12 m,
  // within 2 s of having been above 60 km/h.
  const bool slowed_wide = car.speed_kmh > 5 && lateral - widest > 3 && edge.last_fast_at &&
                           v.t - *edge.last_fast_at <= 2;
  const bool fast_over =
      car.speed_kmh > 60 && lateral - std::fabs(e) > 1 && widest - std::fabs(e) <= 1.5;
  return v.race && (slowed_wide || fast_over);
}

bool simple_off(const CarSnapshot& car, const TickView& v) {
  return v.race && car.speed_kmh > 60 &&
         std::fabs(car.path_lateral_m) - std::fabs(car.track_edge_m) > 1;
}

// Joins single ticks off the road into one off. Ticks at 10.0, 10.2, 10.4 and 10.5 s belong
// together, since no gap exceeds 0.3 s, and at 10.5 s the off has lasted 0.5 s and is confirmed.
// The corner is looked up once, at the start. Each further joined tick copies the off again, so
// last_at in the confirmed entry stays current.
void note_rival_off(DigestState& state, const CarSnapshot& car, const TickView& v, bool off_edge) {
  auto found = state.rival_offs.find(car.car_id);
  if (found != state.rival_offs.end() && v.t - found->second.last_at <= kOffJoinS) {
    found->second.last_at = v.t;
  } else {
    const std::optional<std::string_view> corner =
        off_edge ? track_nearest_corner(state.corners, car.lap_distance_m, v.lap_m)
                 : track_previous_corner(state.corners, car.lap_distance_m, v.lap_m);
    RivalOff off;
    off.started_at = v.t;
    off.last_at = v.t;
    if (corner) off.corner = std::string(*corner);
    off.flag = 1;
    found = state.rival_offs.insert_or_assign(car.car_id, std::move(off)).first;
  }
  if (found->second.last_at - found->second.started_at >= kOffConfirmS) {
    state.rival_offs_confirmed.insert_or_assign(car.car_id, found->second);
  }
}

void car_pass(DigestState& state, const TickView& v) {
  const CarSnapshot& me = *v.me;
  const bool off_edge = feature_on("s4.off_edge");
  for (const CarSnapshot& car : v.snapshot->cars) {
    // In a race only the player's class is followed; in other sessions every car gets a trail.
    if (v.race && !same_class(car, me)) continue;
    note_driver(state, car);
    const double p = car_progress(car, v.lap_m);
    update_trail(state, car.car_id, p, v.t);

    // Compared by address, so v.me has to point into this snapshot's car list.
    const bool mine = &car == &me;
    const bool off =
        off_edge && v.race && !mine ? refined_off(state, car, p, v) : simple_off(car, v);
    if (off && !mine && v.green && !car.in_pits) note_rival_off(state, car, v, off_edge);
  }
}

void pit_entry_gaps(DigestState& state, const TickView& v) {
  const CarSnapshot& me = *v.me;
  for (const CarSnapshot& car : v.snapshot->cars) {
    if (!is_class_rival(car, v)) continue;
    if (!car.in_pits || car.in_garage) {
      state.pit_entry_gaps.erase(car.car_id);
      continue;
    }
    // The gap is taken once per stop and kept until the car leaves the pits or is in the garage. A
    // car refused here, for want of green or for being over two places away, is tried again next
    // tick while it stays in.
    if (state.pit_entry_gaps.contains(car.car_id) || !v.green ||
        place_diff(car.class_place, me.class_place) > 2) {
      continue;
    }
    const Gap g = digest_gap_between(state, me, car, v.lap_m);
    if (g.kind == kGapNone) continue;
    // Stored as positive when the rival was ahead on entry, negative when behind.
    const bool ahead = car_progress(car, v.lap_m) > car_progress(me, v.lap_m);
    state.pit_entry_gaps.emplace(car.car_id, ahead ? g.value : -g.value);
  }
}

double gap_window_s(const DigestState& state) {
  if (feature_on("sk.gap_per_lap") && !state.recent_laps.empty() &&
      state.recent_laps.back() > kMinLapS) {
    // After a 100 s lap the window is 105 s, or 405 s when either switch asks for four laps.
    const double factor = feature_on("sk.gap_interval") || feature_on("sk.gap_change") ? 4 : 1;
    return factor * state.recent_laps.back() + 5;
  }
  return 60;
}

double reference_lap_s(const DigestState& state, const CarSnapshot& me) {
  if (me.best_lap_s) return *me.best_lap_s;
  if (!state.recent_laps.empty()) return state.recent_laps.back();
  return 60;
}

// Whether the neighbour's trail shows it just lost a second or more against
// the same stretch a lap earlier.
bool lost_time(const DigestState& state, std::int32_t id) {
  const auto found = state.trails.find(id);
  if (found == state.trails.end() || found->second.empty()) return false;
  const Trail& trail = found->second;
  const TrailPoint& newest = trail.back();
  // The oldest sample of the run within 10 s that ends at the newest: found
  // by halves while the times only grow (they then all lie in that run, and
  // the 10 s of a 10 Hz trail are a hundred samples), else walking back.
  const auto within = [&](std::size_t i) { return newest.at - trail[i].at <= 10; };
  // The newest point lies within its own 10 s, so both searches below find at least that one.
  const TrailPoint* oldest = &newest;
  if (trail.time_falls == 0) {
    std::size_t lo = 0;
    std::size_t hi = trail.size();
    while (lo < hi) {
      const std::size_t mid = lo + (hi - lo) / 2;
      if (within(mid)) {
        hi = mid;
      } else {
        lo = mid + 1;
      }
    }
    if (lo < trail.size()) oldest = &trail[lo];
  } else {
    for (std::size_t i = trail.size(); i-- > 0 && within(i);) oldest = &trail[i];
  }
  // One lap less of progress is the same spot on the previous lap. If the last stretch took 10 s
  // now and 8.8 s then, 1.2 s were lost and the answer is true. No time for either end yields
  // false.
  const std::optional<double> then_newest = digest_trail_time_at(state, id, newest.progress - 1);
  if (!then_newest) return false;
  const std::optional<double> then_oldest = digest_trail_time_at(state, id, oldest->progress - 1);
  if (!then_oldest) return false;
  const double span_then = *then_newest - *then_oldest;
  const double span_now = newest.at - oldest->at;
  return span_now - span_then >= 1;
}

void gap_samples(DigestState& state, const TickView& v) {
  if (v.yellow) return;
  const CarSnapshot& me = *v.me;
  const double window = gap_window_s(state);
  const double reference_lap = reference_lap_s(state, me);
  const bool across_passes = feature_on("s4.trend_across_passes");
  const bool no_loss = feature_on("s4.rate_no_loss");
  const bool rate_clean = feature_on("s4.rate_clean");
  const int widest_diff = across_passes ? 2 : 1;

  for (const CarSnapshot& car : v.snapshot->cars) {
    if (!is_class_rival(car, v)) continue;
    const int diff = place_diff(car.class_place, me.class_place);
    if (diff < 1 || diff > widest_diff) continue;
    const Gap g = digest_gap_between(state, me, car, v.lap_m);
    if (g.kind == kGapNone) continue;
    const bool ahead = car.class_place < me.class_place;

    bool held = false;
    if (no_loss && lost_time(state, car.car_id)) {
      // For a rival ahead with a gap of 3 at 100 s the hold runs to 103 s, to give the player time
      // to reach the same spot; for a rival behind, the mark is the tick itself.
      state.gap_holds.insert_or_assign(car.car_id, GapHold{true, ahead ? v.t + g.value : v.t});
    } else if (const auto hold = state.gap_holds.find(car.car_id); hold != state.gap_holds.end()) {
      // The first tick after the loss stops showing is held whatever the clock says; later ones
      // only until the stored time.
      if (hold->second.fresh) {
        hold->second.fresh = false;
        held = true;
      } else {
        held = v.t <= hold->second.until;
      }
    }
    if (rate_clean && !held) {
      const auto off = state.rival_offs_confirmed.find(car.car_id);
      held = off != state.rival_offs_confirmed.end() && v.t - off->second.last_at <= reference_lap;
    }

    GapSamples& samples = state.gap_samples[car.car_id];
    if (held) {
      // Cleared, not just skipped, so that no trend is drawn across the held stretch.
      samples.clear();
      continue;
    }
    // Signed so that a pass runs through zero: 0.4 ahead, then -0.4 behind, instead of a gap that
    // shrinks and grows again.
    const double value = across_passes && car.class_place > me.class_place ? -g.value : g.value;
    // Kept in time order: a clock that went back starts the samples afresh.
    if (!samples.empty() && !(samples.back().time_s <= v.t)) samples.clear();
    samples.push_back({v.t, value});
    while (!samples.empty() && v.t - samples.front().time_s > window) samples.pop_front();
  }
}

}  // namespace

void tick_traffic_near(DigestState& state, const TickView& v) {
  if (!v.race || !v.green || v.in_pit_lane) return;
  const CarSnapshot& me = *v.me;
  state.traffic_now.clear();
  for (const CarSnapshot& car : v.snapshot->cars) {
    if (&car == &me || car.is_player || same_class(car, me) || car.in_pits ||
        car.status != snapshot::CarStatus::running) {
      continue;
    }
    if (track_separation_m(car.lap_distance_m, me.lap_distance_m, v) <= kTrafficNearM) {
      insert_unique(state.traffic_now, car.car_id);
    }
  }
  // A car that drops out of range and comes back is counted once.
  for (const std::int32_t id : state.traffic_now) insert_unique(state.traffic_lap_cars, id);
  state.traffic_lap_count = static_cast<std::uint32_t>(state.traffic_lap_cars.size());

  const bool off_now = state.last_off && v.t - state.last_off->last_at < 1;
  const bool hit_now = state.last_hit_at && v.t - *state.last_hit_at < 1;
  if (off_now || hit_now) state.hit_or_off_this_lap = true;
}

// Collects throughout the yellow: a rival who has pitted stays in the set after leaving the pits,
// until the yellow ends.
void tick_yellow_pitters(DigestState& state, const TickView& v) {
  if (!v.yellow) {
    state.fcy_pitters.clear();
    return;
  }
  for (const CarSnapshot& car : v.snapshot->cars) {
    if (!is_class_rival(car, v)) continue;
    if (car.in_pits || car.pit_state == snapshot::PitState::entering ||
        car.pit_state == snapshot::PitState::stopped) {
      state.fcy_pitters.insert(car.car_id);
    }
  }
}

void tick_rival_clean_laps(DigestState& state, const TickView& v) {
  if (!v.race) return;
  for (const CarSnapshot& car : v.snapshot->cars) {
    if (!is_class_rival(car, v)) continue;
    const std::int32_t id = car.car_id;
    const auto off = state.rival_offs_confirmed.find(id);
    const bool off_now = off != state.rival_offs_confirmed.end() && v.t - off->second.last_at < 1;
    bool& lap_dirty = state.rival_lap_dirty[id];
    lap_dirty = lap_dirty || car.in_pits || v.yellow || off_now;

    if (!car.last_lap_s || !(*car.last_lap_s > kMinLapS)) continue;
    const auto filed = state.rival_last_lap.find(id);
    // The last lap time is repeated tick after tick; only a changed value is taken as a new lap.
    if (filed != state.rival_last_lap.end() && filed->second == *car.last_lap_s) continue;
    const bool dirty = lap_dirty;
    // The old flag is read first, then the next lap starts, already dirty if the car is in the
    // pits as it begins.
    lap_dirty = car.in_pits;
    state.rival_last_lap.insert_or_assign(id, *car.last_lap_s);
    std::vector<double>& clean = state.rival_clean_laps[id];
    if (dirty) {
      // Only an unbroken run of clean laps is kept: one dirty lap empties it.
      clean.clear();
    } else {
      base::bounded_push(clean, *car.last_lap_s, kCleanLapsKept);
    }
  }
}

void tick_field_pass(DigestState& state, const TickView& v) {
  car_pass(state, v);
  pit_entry_gaps(state, v);
  // gap_samples adds nothing under yellow, so the old samples are dropped here and a trend starts
  // afresh afterwards.
  if (v.yellow) state.gap_samples.clear();
  gap_samples(state, v);
}

}  // namespace wendivalo::engine
