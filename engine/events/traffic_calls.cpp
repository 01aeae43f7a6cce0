/*
 * Turns one game snapshot into spoken-call events about the traffic around the player's car and
 * appends them to the caller's list. Each step first feeds the field's speeds into a lap profile,
 * then checks our own car for offs and spins, and only then looks at the other cars for slow ones
 * ahead and faster classes behind. What must survive between steps, such as timers, last calls and
 * last positions, lives in the detector's traffic watch. Blue flag calls share that state, so they
 * stay silent for a while after a faster-class call. A rewind clears the parts that depend on time
 * running forward.
 */
#include "engine/events/traffic_calls.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/events/event_push.h"
#include "engine/events/faster_class.h"
#include "engine/events/incident_spot.h"
#include "engine/features/feature_registry.h"
#include "engine/verdicts/incident_place.h"
#include "engine/verdicts/lap_wrap.h"
#include "engine/words/position_words.h"
#include "engine/words/yellow_words.h"

namespace wendivalo::engine {
namespace {

using snapshot::CarSnapshot;
using snapshot::GameSnapshot;
using snapshot::SessionPhase;

constexpr double kRepeatGuardS = 30;

// Learning waits for the field to string out after the green.
constexpr double kLearnAfterGreenS = 30;

// Margin past the track edge before the car counts as off: with the edge at 6 m, a lateral offset
// of more than 10 m is off.
constexpr double kOffBeyondEdgeM = 4;
constexpr double kHeadingMoveM = 0.5;
constexpr double kSpinMinKmh = 8;
constexpr double kSpinMaxKmh = 130;
constexpr double kBackwardsDeg = 100;
constexpr double kRecentlyOffS = 15;

// At or below this speed the player gets no traffic calls; between it and racing speed only a car
// far below its usual pace does.
constexpr double kTrafficMinKmh = 20;
constexpr double kRacingKmh = 100;

constexpr double kSlowLookM = 400;
constexpr double kSlowShareOfOurs = 0.6;
constexpr double kSlowUnknownSpotKmh = 15;
// A car slower than kSlowHeldFromKmh must be slow for this time before it is called; a faster one
// needs kSlowHeldS when that feature is on.
constexpr double kSlowSaidAfterS = 0.5;
constexpr double kSlowHeldS = 2;
constexpr double kSlowHeldFromKmh = 15;
constexpr double kSlowCallGapS = 10;
constexpr double kSlowSameSpotM = 150;
constexpr double kYellowCauseS = 30;

// A car counts as faster when its best lap is under this share of ours: against our 100 s it needs
// less than 95 s.
constexpr double kFasterLapShare = 0.95;
constexpr double kReachS = 3;
constexpr double kReachMaxM = 250;
// Gaps are sampled from further out than kCloseBehindM, so a car arriving close behind can already
// have an earlier gap to compare with.
constexpr double kClosingKeepM = 40;
constexpr double kClosingRefreshS = 1.5;
constexpr double kCloseBehindM = 20;
constexpr double kClosingMinS = 0.5;
constexpr double kClosingMinMps = 1;
constexpr double kTrainM = 60;
constexpr double kFasterCallGapS = 5;
constexpr double kBlueAfterFasterS = 60;

// Whether a call of `kind` for the car may be made: none in the last 30 s.
// An allowed call is recorded at t.
bool recent_call_guard(TrafficWatch& watch, std::int32_t car_id, std::string_view kind, double t) {
  // The key joins car and kind, so a slow-car call does not block another kind for the same car. A
  // refused call leaves the stored time alone; asking every step therefore does not postpone the
  // next allowed call.
  auto [it, fresh] = watch.recent_calls.try_emplace({car_id, std::string(kind)}, t);
  if (fresh) return true;
  if (t - it->second < kRepeatGuardS) return false;
  it->second = t;
  return true;
}

// The usual speed at a spot of the lap; none while the profile knows too
// little there.
std::optional<double> usual_speed(const SpeedProfile& profile, double lap_distance_m,
                                  double lap_m) {
  const std::optional<std::size_t> segment = speed_profile_segment(lap_distance_m, lap_m);
  return segment ? speed_profile_median(profile, *segment) : std::nullopt;
}

// Counts this step's speed of every running car on track into the profile of
// the snapshot's track.
void speed_profile_grow(SpeedProfile& profile, const GameSnapshot& snapshot) {
  const double lap_m = std::max(snapshot.session.track_length_m, 1.0);
  profile.track = snapshot.session.track_name;
  profile.lap_length_m = lap_m;
  // A profile moved from holds no counts.
  if (profile.segments.size() != kSpeedProfileSegments)
    profile.segments.resize(kSpeedProfileSegments);
  for (const CarSnapshot& car : snapshot.cars) {
    if (car.in_pits || car.status != snapshot::CarStatus::running) continue;
    // Converting a NaN to an index is undefined, so such cars are skipped before any arithmetic on
    // them.
    if (!std::isfinite(car.speed_kmh) || !std::isfinite(car.lap_distance_m)) continue;
    // Bins are 10 km/h wide: 87 km/h lands in bin 8. Speeds beyond the last bin are counted in it.
    const double bin =
        std::clamp(std::floor(car.speed_kmh / 10), 0.0, static_cast<double>(kSpeedProfileBins - 1));
    const std::optional<std::size_t> segment = speed_profile_segment(car.lap_distance_m, lap_m);
    if (!segment) continue;
    std::uint32_t& count = profile.segments[*segment][static_cast<std::size_t>(bin)];
    // The count stops at its maximum, as wrapping to zero would wipe out the spot's history.
    if (count < std::numeric_limits<std::uint32_t>::max()) ++count;
  }
}

// Any phase other than green resets the start time, so the wait begins anew after each
// interruption and the bunched field of a restart is not learnt as usual speed.
void profile_learning(EventDetector& detector, double t, const GameSnapshot& snapshot) {
  TrafficWatch& watch = detector.traffic;
  if (snapshot.session.phase != SessionPhase::green) {
    watch.profile_green_since.reset();
    return;
  }
  if (!watch.profile_green_since) watch.profile_green_since = t;
  // Without a lap length no car can be placed on the lap.
  if (t - *watch.profile_green_since < kLearnAfterGreenS || !(snapshot.session.track_length_m > 0))
    return;
  speed_profile_grow(detector.speed_profile, snapshot);
}

// The player's own state this step; recently_off is set only once the car is neither off nor
// backwards.
struct OwnCar {
  bool off = false;
  bool backwards = false;
  bool recently_off = false;
};

// Off the track, or moving against its own heading (a spin).
OwnCar offs_and_spins(TrafficWatch& watch, double t, const CarSnapshot& me, double our_kmh) {
  OwnCar own;
  // An edge of 0 carries no width to measure against, so the car is then never off.
  own.off = me.track_edge_m != 0 &&
            std::fabs(me.path_lateral_m) > std::fabs(me.track_edge_m) + kOffBeyondEdgeM;

  const std::array<double, 2> here{me.position[0], me.position[2]};
  if (!watch.last_position) {
    watch.last_position = here;
  } else {
    const double dx = here[0] - (*watch.last_position)[0];
    const double dz = here[1] - (*watch.last_position)[1];
    const double moved = std::hypot(dx, dz);
    // The base position moves only after half a metre, so slow movement adds up over several steps
    // and tiny shifts give no random direction. Until then the last backwards verdict stands.
    if (moved >= kHeadingMoveM) {
      watch.last_position = here;
      const double hx = me.heading[0];
      const double hz = me.heading[1];
      const double heading_len = std::hypot(hx, hz);
      // Outside the speed range, or with a zero heading, a completed move counts as not backwards.
      watch.backwards = false;
      if (our_kmh >= kSpinMinKmh && our_kmh <= kSpinMaxKmh && heading_len > 0) {
        // Rounding can push the cosine slightly past 1, where acos returns NaN. Moving exactly
        // against the heading gives -1, thus 180 degrees, well over the limit of 100.
        const double cos_angle = std::clamp((dx * hx + dz * hz) / (moved * heading_len), -1.0, 1.0);
        watch.backwards = std::acos(cos_angle) * 180.0 / std::numbers::pi > kBackwardsDeg;
      }
    }
  }
  own.backwards = watch.backwards;

  if (own.off || own.backwards)
    watch.off_or_spin_at = t;
  else
    own.recently_off = watch.off_or_spin_at && t - *watch.off_or_spin_at < kRecentlyOffS;
  return own;
}

bool car_counts_in_traffic(const CarSnapshot& car, bool garage_quiet) {
  return !car.is_player && !car.in_pits && !(garage_quiet && car.in_garage) &&
         car.status == snapshot::CarStatus::running;
}

// The distance between two lap distances, either way round the lap.
double lap_gap(double a, double b, double lap_m) {
  // On a 5000 m lap, 4950 and 50 differ by 4900 one way and 100 the other, so the gap is 100
  // across the line.
  const double d = lap_wrap(a - b, lap_m);
  return std::min(d, lap_m - d);
}

struct TrafficStep {
  double t = 0;
  double lap_m = 0;
  double our_kmh = 0;
  double our_distance = 0;
  bool we_crawl = false;  // under half the usual speed at our spot
};

// Calls a slow car ahead once it has been slow long enough and no earlier call covers it. With us
// at 200 km/h and a usual speed of 160 at its spot, a car at 70 is slow: under 120 (60% of ours)
// and under 80 (half the usual).
void slow_car_check(EventDetector& detector, const TrafficStep& step, const GameSnapshot& snapshot,
                    const CarSnapshot& car, double ahead, std::vector<RaceEvent>& events) {
  TrafficWatch& watch = detector.traffic;
  const double t = step.t;
  // The profile is read last: most cars of the field are neither close ahead
  // nor slower than us, and its median walks the spot's bins.
  const bool slow = step.our_kmh > kRacingKmh && ahead < kSlowLookM &&
                    car.speed_kmh < kSlowShareOfOurs * step.our_kmh && [&] {
                      const std::optional<double> usual =
                          usual_speed(detector.speed_profile, car.lap_distance_m, step.lap_m);
                      return car.speed_kmh < (usual ? *usual / 2 : kSlowUnknownSpotKmh);
                    }();
  if (!slow) {
    // One step at normal speed restarts the wait, so only an unbroken slow spell leads to a call.
    watch.slow_since.erase(car.car_id);
    return;
  }
  // try_emplace keeps the first time seen, so since marks the start of the spell.
  const double since = watch.slow_since.try_emplace(car.car_id, t).first->second;
  const bool held = car.speed_kmh >= kSlowHeldFromKmh && feature_on("s1.slow_car_held");
  if (t - since < (held ? kSlowHeldS : kSlowSaidAfterS)) return;
  if (watch.slow_call_at && t - *watch.slow_call_at < kSlowCallGapS) return;
  // A car still within 150 m of where it was last called is not called again, with no time limit
  // on this check.
  if (const auto where = watch.slow_called_where.find(car.car_id);
      where != watch.slow_called_where.end() &&
      lap_gap(where->second, car.lap_distance_m, step.lap_m) <= kSlowSameSpotM)
    return;
  const YellowCause& cause = detector.yellow.last_cause;
  // The yellow flag's last known cause was this very car, so a second call for it is held back for
  // 30 s.
  if (feature_on("s1.yellow_once_a_corner") && cause.found && cause.car_id == car.car_id &&
      t - cause.t < kYellowCauseS)
    return;
  // Comes last because passing it records the call; placed earlier, a call stopped by another
  // check would still use up the car's 30 s.
  if (!recent_call_guard(watch, car.car_id, "slow_car", t)) return;

  watch.slow_call_at = t;
  watch.slow_called_where[car.car_id] = car.lap_distance_m;
  watch.slow_called_when[car.car_id] = t;
  std::string say = feature_on("s1.incident_place")
                        ? words_stopped_car_ahead(detector.language_pt, std::round(ahead),
                                                  incident_spot_of(incident_place(snapshot, car)))
                        : words_slow_car_ahead(detector.language_pt, ahead);
  race_event_push(events, t, "slow_car_ahead", Priority::urgent, std::move(say));
}

// A faster car near enough to call, with its gap behind us in metres. The pointer refers into the
// snapshot's cars and is valid only for this step.
struct Candidate {
  const CarSnapshot* car = nullptr;
  double behind = 0;
};

// Whether any candidate is owed its call: none for it in the last 30 s.
bool faster_behind_due(const TrafficWatch& watch, const std::vector<Candidate>& candidates,
                       double t) {
  return std::any_of(candidates.begin(), candidates.end(), [&](const Candidate& c) {
    const auto it = watch.recent_calls.find({c.car->car_id, "faster_behind"});
    return it == watch.recent_calls.end() || t - it->second >= kRepeatGuardS;
  });
}

// The closest candidate behind; the first of equals.
const Candidate& nearest_candidate(const std::vector<Candidate>& candidates) {
  // The list must not be empty, since the end iterator would be dereferenced; faster_class_call
  // returns early on an empty one.
  return *std::min_element(
      candidates.begin(), candidates.end(),
      [](const Candidate& a, const Candidate& b) { return a.behind < b.behind; });
}

void faster_class_call(EventDetector& detector, const TrafficStep& step, const OwnCar& own,
                       const GameSnapshot& snapshot, const std::vector<Candidate>& candidates,
                       const std::vector<const CarSnapshot*>& train,
                       std::vector<RaceEvent>& events) {
  TrafficWatch& watch = detector.traffic;
  const double t = step.t;
  if (candidates.empty() || !faster_behind_due(watch, candidates, t)) return;
  // All candidates are marked, not just the one that was due, so a group gets one call. This also
  // happens when the gap check below keeps silent: a car arriving within 5 s of the last call
  // counts as covered by it.
  for (const Candidate& c : candidates) watch.recent_calls[{c.car->car_id, "faster_behind"}] = t;
  if (watch.faster_call_at && t - *watch.faster_call_at < kFasterCallGapS) return;
  watch.faster_call_at = t;
  // Just after an off or spin the rejoin warning replaces the class call, and both share the same
  // 5 s gap.
  if (own.recently_off) {
    race_event_push(events, t, "faster_rejoin", Priority::urgent,
                    words_faster_rejoin(detector.language_pt));
    return;
  }
  const std::string& nearest_class = nearest_candidate(candidates).car->class_;
  std::string say = feature_on("s1.faster_trains")
                        ? faster_car_events(detector, t, train, nearest_class,
                                            {detector.language_pt, snapshot.multi_class})
                        : words_faster_class_behind(detector.language_pt, nearest_class);
  race_event_push(events, t, "faster_class_behind", Priority::urgent, std::move(say));
}

void traffic_around(EventDetector& detector, const TrafficStep& step, const OwnCar& own,
                    const GameSnapshot& snapshot, const CarSnapshot& me,
                    std::vector<RaceEvent>& events) {
  TrafficWatch& watch = detector.traffic;
  const double t = step.t;
  const bool garage_quiet = feature_on("s1.garage_cars_quiet");
  const bool faster_closing = feature_on("s1.faster_closing");

  std::vector<Candidate> candidates;
  std::vector<const CarSnapshot*> train;
  std::map<std::int32_t, ClosingEntry> closing;
  for (const CarSnapshot& car : snapshot.cars) {
    if (!car_counts_in_traffic(car, garage_quiet)) {
      // A car that leaves the traffic, for instance into the pits, loses its slow timer and starts
      // afresh when it returns.
      if (!car.is_player) watch.slow_since.erase(car.car_id);
      continue;
    }
    const double ahead = lap_wrap(car.lap_distance_m - step.our_distance, step.lap_m);
    const double behind = step.lap_m - ahead;
    slow_car_check(detector, step, snapshot, car, ahead, events);

    // Both best laps must be known; until then no car is taken as faster.
    const bool faster = car.class_ != me.class_ && car.best_lap_s && me.best_lap_s &&
                        *car.best_lap_s < kFasterLapShare * *me.best_lap_s;
    if (!faster) continue;
    const double closing_mps = (car.speed_kmh - step.our_kmh) / 3.6;
    // Close enough to arrive within 3 s, and only while we crawl: closing at 36 km/h is 10 m/s, so
    // the gap may be up to 30 m. The 250 m cap takes over at very high closing speeds.
    const bool reaching =
        closing_mps > 0 && behind <= kReachMaxM && behind <= kReachS * closing_mps && step.we_crawl;
    const auto entry = watch.closing.find(car.car_id);
    const bool has_entry = entry != watch.closing.end();
    if (!own.off && !own.backwards) {
      bool candidate = reaching;
      if (!faster_closing) {
        candidate = reaching || behind <= kCloseBehindM;
      } else if (has_entry && behind <= kCloseBehindM) {
        // Compares the gap with the stored sample: from 20 m to 18 m in 1 s is 2 m/s, which counts
        // as closing. The minimum dt comes first and also rules out a division by zero.
        const double dt = t - entry->second.t;
        const bool shrinking =
            dt >= kClosingMinS && (entry->second.behind_m - behind) / dt >= kClosingMinMps;
        candidate = reaching || shrinking;
      }
      if (candidate) candidates.push_back({&car, behind});
    }
    // The train is wider than the candidates: it takes faster cars within 60 m even when they are
    // not closing, and is filled while we are off as well.
    if (reaching || behind <= kTrainM) train.push_back(&car);
    if (behind <= kClosingKeepM) {
      // A sample is kept for up to 1.5 s and then replaced, so the closing speed is measured over
      // a recent stretch and not between two neighbouring steps.
      const bool keep = has_entry && t - entry->second.t <= kClosingRefreshS;
      closing[car.car_id] = keep ? entry->second : ClosingEntry{t, behind};
    }
  }
  // The new map replaces the old one only after the loop, which still reads last step's samples.
  // Cars that were not added again drop out here.
  watch.closing = std::move(closing);
  faster_class_call(detector, step, own, snapshot, candidates, train, events);
}

}  // namespace

// Slow timers from the undone stretch could lie later than t, so they are dropped. Without a
// stored place the next comparison starts from a fresh baseline, and rewound_at keeps place calls
// quiet for the first seconds.
void traffic_watch_rewind(TrafficWatch& watch, double t) {
  watch.place_snapshot.reset();
  watch.change_seen_at.reset();
  watch.slow_since.clear();
  watch.rewound_at = t;
}

void traffic_calls(EventDetector& detector, double t, const GameSnapshot& snapshot,
                   std::vector<RaceEvent>& events) {
  // Learning runs before the player checks, so the profile also grows while there is no player
  // car.
  profile_learning(detector, t, snapshot);
  const CarSnapshot* me = player_car(snapshot);
  if (!me || !snapshot.player) return;
  const double our_kmh = snapshot.player->speed_kmh;
  // Runs before the phase, pit and speed checks so that the last position and the off time stay
  // current even when no traffic call can follow.
  const OwnCar own = offs_and_spins(detector.traffic, t, *me, our_kmh);

  const double lap_m = snapshot.session.track_length_m;
  if (snapshot.session.phase != SessionPhase::green || snapshot.player->in_pit_lane ||
      !(lap_m > 0) || !(our_kmh > kTrafficMinKmh))
    return;
  const std::optional<double> usual =
      usual_speed(detector.speed_profile, me->lap_distance_m, lap_m);
  // With no usual speed known at our spot, we_crawl stays false. At a usual 120 km/h, we crawl
  // below 60.
  const TrafficStep step{t, lap_m, our_kmh, me->lap_distance_m, usual && our_kmh < *usual / 2};
  if (our_kmh <= kRacingKmh && !step.we_crawl) return;
  traffic_around(detector, step, own, snapshot, *me, events);
}

// While the flag stays blue the call repeats at most every 30 s, keyed by the player's own car. A
// recent faster-class or rejoin call silences it for 60 s, and that check comes first so a
// silenced flag does not use up the guard.
void blue_flag_calls(EventDetector& detector, double t, const GameSnapshot& snapshot,
                     std::vector<RaceEvent>& events) {
  const CarSnapshot* me = player_car(snapshot);
  if (!me || me->flag != snapshot::CarFlag::blue) return;
  TrafficWatch& watch = detector.traffic;
  if (watch.faster_call_at && t - *watch.faster_call_at < kBlueAfterFasterS) return;
  if (!recent_call_guard(watch, me->car_id, "blue", t)) return;
  race_event_push(events, t, "blue_flag", Priority::engineer,
                  words_blue_flag(detector.language_pt));
}

}  // namespace wendivalo::engine
