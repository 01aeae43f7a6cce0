// Places won and lost in the class, and the place to give back after a pass
// under yellow. A change is waited out (4 s, 20 s under a full-course yellow)
// so that a pass swapped straight back says nothing.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/events/event_push.h"
#include "engine/events/traffic_calls.h"
#include "engine/features/feature_registry.h"
#include "engine/words/position_words.h"
#include "engine/words/yellow_words.h"

namespace wendivalo::engine {
namespace {

using snapshot::CarSnapshot;
using snapshot::GameSnapshot;
using snapshot::SessionPhase;

constexpr double kQuietAfterRewindS = 4;
constexpr double kChangeWaitS = 4;
constexpr double kChangeWaitFcyS = 20;
constexpr int kPlacesTooMany = 7;  // a jump this big is the game reordering, not a pass
constexpr double kTrailS = 10;
constexpr double kContactRecentS = 30;
constexpr double kNotRunningKmh = 40;
// A pass proven to be made under yellow on a car at racing speed.
constexpr double kProofMinKmh = 80;
constexpr double kProofShareOfOurs = 0.7;
constexpr double kProofTrailFloorKmh = 60;
constexpr double kProofTrailS = 3;
constexpr double kProofYellowHeldS = 2;
constexpr double kRacingKmh = 30;

const CarSnapshot* car_by_id(const GameSnapshot& snapshot, std::int32_t id) {
  for (const CarSnapshot& car : snapshot.cars)
    if (car.car_id == id) return &car;
  return nullptr;
}

bool contains(const std::vector<std::int32_t>& ids, std::int32_t id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The player's sector's yellow flag, as the game shows it now.
bool sector_flag_on(const GameSnapshot& snapshot, const CarSnapshot& me) {
  return me.sector >= 1 && me.sector <= 3 && snapshot.session.sector_flags[me.sector - 1] == 1;
}

// The same-class cars with a better class place, best first, into `ids`.
// The buffers are kept from step to step, so the steady state allocates
// nothing.
void class_cars_ahead(const GameSnapshot& snapshot, const CarSnapshot& me,
                      std::vector<std::int32_t>& ids) {
  thread_local std::vector<const CarSnapshot*> ahead;
  ahead.clear();
  for (const CarSnapshot& car : snapshot.cars)
    if (car.car_id != me.car_id && car.class_ == me.class_ && car.class_place != 0 &&
        car.class_place < me.class_place)
      ahead.push_back(&car);
  // Equal places keep the snapshot's order (the pointers rise with it); a
  // stable sort would take a buffer each step.
  std::sort(ahead.begin(), ahead.end(), [](const CarSnapshot* a, const CarSnapshot* b) {
    return a->class_place != b->class_place ? a->class_place < b->class_place
                                            : std::less<const CarSnapshot*>()(a, b);
  });
  ids.clear();
  for (const CarSnapshot* car : ahead) ids.push_back(car->car_id);
}

// The one car a single-place change involves: the car now ahead that was not
// (lost), or the car ahead before that is not any more (gained).
std::optional<std::int32_t> passed_car_id(const PlaceSnapshot& before, const PlaceSnapshot& after) {
  const int moved = static_cast<int>(after.class_place) - static_cast<int>(before.class_place);
  if (std::abs(moved) != 1) return std::nullopt;
  const auto& from = moved > 0 ? after.cars_ahead : before.cars_ahead;
  const auto& other = moved > 0 ? before.cars_ahead : after.cars_ahead;
  for (std::int32_t id : from)
    if (!contains(other, id)) return id;
  return std::nullopt;
}

std::optional<double> speed_at_change(const TrafficWatch& watch, std::int32_t id) {
  for (const auto& [car, kmh] : watch.speeds_at_change)
    if (car == id) return kmh;
  return std::nullopt;
}

// A car crawling when it was passed is in trouble, not racing.
bool passed_car_not_running(const TrafficWatch& watch, std::int32_t id) {
  const std::optional<double> kmh = speed_at_change(watch, id);
  return kmh && *kmh < kNotRunningKmh;
}

// The pass was made on a car at racing speed, under a yellow that had stood
// for a while before the change began.
bool give_back_proof(const TrafficWatch& watch, std::int32_t id) {
  const double seen = *watch.change_seen_at;
  const std::optional<double> kmh = speed_at_change(watch, id);
  if (!kmh || *kmh < kProofMinKmh || *kmh < kProofShareOfOurs * watch.our_speed_at_change)
    return false;
  if (const auto trail = watch.speed_trails.find(id); trail != watch.speed_trails.end()) {
    for (std::size_t i = 0; i < trail->second.size(); ++i) {
      const SpeedSample& s = trail->second[i];
      if (s.t >= seen - kProofTrailS && s.t <= seen && s.kmh < kProofTrailFloorKmh) return false;
    }
  }
  const auto held = [seen](const std::optional<double>& since) {
    return since && *since <= seen - kProofYellowHeldS;
  };
  return held(watch.yellow_at_change.sector_yellow_since) || held(watch.yellow_at_change.fcy_since);
}

// The passed car, when the place was taken from a racing car under yellow.
const CarSnapshot* give_back_candidate(const TrafficWatch& watch, const GameSnapshot& snapshot,
                                       const CarSnapshot& me, const CarSnapshot* passed) {
  if (!passed || passed->in_pits || passed->in_garage) return nullptr;
  if (feature_on("s1.give_back_proven") && !give_back_proof(watch, passed->car_id)) return nullptr;
  if (feature_on("s1.give_back_running") && passed_car_not_running(watch, passed->car_id))
    return nullptr;
  const std::optional<double> kmh = speed_at_change(watch, passed->car_id);
  if (!kmh || *kmh <= kRacingKmh) return nullptr;
  const bool yellow =
      snapshot.session.phase == SessionPhase::full_course_yellow || sector_flag_on(snapshot, me);
  return yellow ? passed : nullptr;
}

void update_yellow_times(TrafficWatch& watch, double t, const GameSnapshot& snapshot) {
  const auto keep = [t](std::optional<double>& since, bool on) {
    if (!on)
      since.reset();
    else if (!since)
      since = t;
  };
  for (std::size_t i = 0; i < watch.sector_yellow_since.size(); ++i)
    keep(watch.sector_yellow_since[i], snapshot.session.sector_flags[i] == 1);
  keep(watch.fcy_since, snapshot.session.phase == SessionPhase::full_course_yellow);
}

void update_speed_trails(TrafficWatch& watch, double t, const GameSnapshot& snapshot,
                         const CarSnapshot& me) {
  for (const CarSnapshot& car : snapshot.cars)
    if (car.car_id != me.car_id && car.class_ == me.class_)
      watch.speed_trails[car.car_id].push_back({t, car.speed_kmh});
  for (auto it = watch.speed_trails.begin(); it != watch.speed_trails.end();) {
    auto& trail = it->second;
    while (!trail.empty() && trail.front().t < t - kTrailS) trail.pop_front();
    it = trail.empty() ? watch.speed_trails.erase(it) : std::next(it);
  }
}

void first_sight_of_change(TrafficWatch& watch, double t, const GameSnapshot& snapshot,
                           const CarSnapshot& me) {
  watch.change_seen_at = t;
  watch.speeds_at_change.clear();
  for (const CarSnapshot& car : snapshot.cars)
    watch.speeds_at_change.emplace_back(car.car_id, car.speed_kmh);
  watch.our_speed_at_change = snapshot.player->speed_kmh;
  watch.yellow_at_change = {};
  if (me.sector >= 1 && me.sector <= 3)
    watch.yellow_at_change.sector_yellow_since = watch.sector_yellow_since[me.sector - 1];
  watch.yellow_at_change.fcy_since = watch.fcy_since;
}

void accept(TrafficWatch& watch, const PlaceSnapshot& now) {
  watch.place_snapshot = now;
  watch.change_seen_at.reset();
}

}  // namespace

void place_change_calls(EventDetector& detector, double t, const GameSnapshot& snapshot,
                        std::vector<RaceEvent>& events) {
  const SessionPhase phase = snapshot.session.phase;
  if (snapshot.session.session_kind != snapshot::SessionKind::race) return;
  if (phase != SessionPhase::green && phase != SessionPhase::full_course_yellow) return;
  const CarSnapshot* me = player_car(snapshot);
  if (!me || !snapshot.player || me->class_place == 0) return;

  TrafficWatch& watch = detector.traffic;
  thread_local PlaceSnapshot now;
  now.class_place = me->class_place;
  class_cars_ahead(snapshot, *me, now.cars_ahead);
  if (snapshot.player->in_pit_lane || me->in_garage) return accept(watch, now);

  if (feature_on("s1.give_back_proven")) {
    update_yellow_times(watch, t, snapshot);
    update_speed_trails(watch, t, snapshot, *me);
  }
  const bool just_rewound = watch.rewound_at && t - *watch.rewound_at < kQuietAfterRewindS;
  if (just_rewound || !watch.place_snapshot) return accept(watch, now);

  const int moved = static_cast<int>(now.class_place) - watch.place_snapshot->class_place;
  if (moved == 0 || std::abs(moved) >= kPlacesTooMany) return accept(watch, now);

  const bool fcy = phase == SessionPhase::full_course_yellow;
  if (!watch.change_seen_at) first_sight_of_change(watch, t, snapshot, *me);
  if (t - *watch.change_seen_at < (fcy ? kChangeWaitFcyS : kChangeWaitS)) return;

  const WordsContext context{detector.language_pt, snapshot.multi_class};
  const std::optional<std::int32_t> passed_id = passed_car_id(*watch.place_snapshot, now);
  const CarSnapshot* passed = passed_id ? car_by_id(snapshot, *passed_id) : nullptr;
  if (moved > 0) {
    std::optional<std::string_view> name;
    if (passed && !fcy) name = passed->driver;
    race_event_push(events, t, "position_lost", Priority::engineer,
                    words_position_lost(context, name, now.class_place));
  } else {
    const auto& contact = detector.contact.contact;
    const bool plain =
        !passed || (contact && t - contact->last_hit < kContactRecentS) || fcy || passed->in_pits ||
        passed->in_garage ||
        (feature_on("s1.give_back_running") && passed_car_not_running(watch, passed->car_id));
    race_event_push(events, t, "position_gained", Priority::engineer,
                    plain ? words_moved_up(context, now.class_place)
                          : words_position_gained(context, passed->driver, now.class_place));
    if (const CarSnapshot* owed = give_back_candidate(watch, snapshot, *me, passed))
      race_event_push(events, t, "give_back", Priority::urgent,
                      words_give_place_back(detector.language_pt, owed->driver));
  }
  accept(watch, now);
}

}  // namespace wendivalo::engine
