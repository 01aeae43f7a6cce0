/*
 * Turns snapshots into side calls such as car left, three wide and clear, taking cars from the
 * game's indicator when it gives one and from positions otherwise. Sightings feed one episode per
 * side in the spotter state: it opens when a car is seen, is called after a second, and closes
 * after a second without one. Within a step, sightings are entered first, then calls are made,
 * then clears, because the clears depend on the called flags. Whenever the spotter must be quiet
 * both sides are reset without a clear call.
 */
#include "engine/events/spotter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "engine/events/event_push.h"
#include "engine/features/feature_registry.h"
#include "engine/words/position_words.h"

namespace wendivalo::engine {
namespace {

using snapshot::CarSnapshot;
using snapshot::CarStatus;
using snapshot::GameSnapshot;
using snapshot::SessionPhase;
using snapshot::SpotterSide;

// Applies to both sides: at or below this speed the player gets no calls, and another car is not
// taken for a ghost.
constexpr double kSlowKmh = 40;
constexpr double kDueAfterS = 1;
constexpr double kClearAfterS = 1;
constexpr double kGreenQuietS = 5;
constexpr double kLongAlongsideS = 4;
// Beyond this the car has gone clearly ahead and the driver sees it.
constexpr double kAheadM = 4.8;
// Stands for a car the indicator reports without saying which. It relies on no real car having
// this id, so that all_gone_ahead finds none.
constexpr std::int32_t kIndicatorCar = -1;

// Another car in the player's frame: lateral > 0 is left, longitudinal >= 0
// level or ahead.
struct Offset {
  double lateral = 0;
  double longitudinal = 0;
};

// The player's position and heading on the ground plane; height is left out. The heading must have
// length one for offsets to come out in metres.
struct Frame {
  double px = 0;
  double pz = 0;
  double hx = 0;
  double hz = 0;
};

Offset offset_of(const Frame& f, const CarSnapshot& car) {
  const double dx = car.position[0] - f.px;
  const double dz = car.position[2] - f.pz;
  // With heading (0, 1), a car at dx = -2 and dz = 3 gives lateral 2 and longitudinal 3: two
  // metres left, three ahead.
  return {f.hx * dz - f.hz * dx, f.hx * dx + f.hz * dz};
}

bool heading_unknown(const std::array<double, 2>& heading) {
  return heading[0] == 0 && heading[1] == 0;
}

bool is_open(const SideWatch& side) { return side.present_since.has_value(); }

void reset_sides(SpotterState& state) {
  state.left = SideWatch{};
  state.right = SideWatch{};
  state.three_wide_called = false;
  state.car_coming = false;
}

// Another car the spotter looks at: on track and racing.
bool counts(const CarSnapshot& car) {
  return !car.is_player && !car.in_pits && car.status == CarStatus::running;
}

void add_once(std::vector<std::int32_t>& ids, std::int32_t id) {
  if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
}

struct Sighting {
  std::vector<std::int32_t> left;
  std::vector<std::int32_t> right;
  bool coming = false;
};

Sighting from_indicator(std::optional<SpotterSide> side) {
  Sighting s;
  if (!side) return s;
  switch (*side) {
    case SpotterSide::car_left:
    case SpotterSide::two_cars_left:
      s.left.push_back(kIndicatorCar);
      break;
    case SpotterSide::car_right:
    case SpotterSide::two_cars_right:
      s.right.push_back(kIndicatorCar);
      break;
    case SpotterSide::cars_both_sides:
      s.left.push_back(kIndicatorCar);
      s.right.push_back(kIndicatorCar);
      break;
    case SpotterSide::clear:
      break;
  }
  return s;
}

Sighting from_geometry(const SpotterState& state, const GameSnapshot& snapshot, const Frame& f,
                       double player_kmh) {
  Sighting s;
  for (const CarSnapshot& car : snapshot.cars) {
    if (!counts(car)) continue;
    const Offset o = offset_of(f, car);
    const bool on_left = o.lateral > 0;
    const bool ahead = o.longitudinal >= 0;
    const double lat = std::abs(o.lateral);
    const double lon = std::abs(o.longitudinal);
    // A positive dot product means the headings are less than 90 degrees apart. A car without a
    // heading gets the benefit of the doubt.
    const bool same_way =
        heading_unknown(car.heading) || car.heading[0] * f.hx + car.heading[1] * f.hz > 0;
    const bool with_us = std::abs(car.speed_kmh - player_kmh) <= 43 && same_way;
    // A side already holding a car keeps it over a wider box, so a car
    // hovering at the edge does not open and close episodes.
    const bool alongside = is_open(on_left ? state.left : state.right)
                               ? lat >= 0.5 && lat < 7 && lon < 5.8
                               : with_us && lat >= 1.8 && lat < 5.5 && lon < (ahead ? 4.8 : 5.2);
    if (alongside) {
      (on_left ? s.left : s.right).push_back(car.car_id);
    } else if (with_us && lat <= 6.5) {
      // Positive when the gap shrinks: a car ahead must be slower than us, a car behind faster.
      // Dividing by 3.6 turns km/h into m/s.
      const double closing_ms =
          (ahead ? player_kmh - car.speed_kmh : car.speed_kmh - player_kmh) / 3.6;
      const double gap = lon - (ahead ? 4.8 : 5.2);
      // Looks 2.5 s ahead plus a 1.5 m margin. A car 15 m behind and 18 km/h faster closes at 5
      // m/s, which covers 14 m against a gap of 9.8 m, so it is coming; at 20 m the gap is 14.8 m
      // and it is not.
      if (2.5 * std::max(closing_ms, 0.0) + 1.5 >= gap) s.coming = true;
    }
  }
  return s;
}

// Looks for a running car so close to our own position that the two would be inside each other.
bool found_ghost(const GameSnapshot& snapshot, const Frame& f) {
  for (const CarSnapshot& car : snapshot.cars) {
    if (!counts(car) || car.speed_kmh <= kSlowKmh) continue;
    const Offset o = offset_of(f, car);
    if (std::abs(o.longitudinal) < 3 && std::abs(o.lateral) < 1) return true;
  }
  return false;
}

// Every car of the episode has gone clearly ahead; an id no car carries any
// more (the indicator's included) counts as dropped behind.
bool all_gone_ahead(const SideWatch& side, const GameSnapshot& snapshot, const Frame& f) {
  for (std::int32_t id : side.car_ids) {
    const auto it = std::find_if(snapshot.cars.begin(), snapshot.cars.end(),
                                 [id](const CarSnapshot& c) { return c.car_id == id; });
    if (it == snapshot.cars.end() || offset_of(f, *it).longitudinal <= kAheadM) return false;
  }
  return true;
}

// A new sighting cancels the empty clock but keeps the first present_since, so a gap under a
// second stays part of the same episode. Ids pile up over the episode, for all_gone_ahead to check
// at its end.
void see(SideWatch& side, const std::vector<std::int32_t>& ids, double t) {
  if (ids.empty()) return;
  if (!side.present_since) side.present_since = t;
  side.empty_since.reset();
  for (std::int32_t id : ids) add_once(side.car_ids, id);
}

bool due(const SideWatch& side, double t) {
  return side.present_since && !side.empty_since && t - *side.present_since >= kDueAfterS;
}

// The side's episode ends once it has been empty for a second; returns
// whether that end deserves a clear call.
bool clear_side(SideWatch& side, bool three_wide, double t, const GameSnapshot& snapshot,
                const Frame& f) {
  // The side must be open, since present_since is read below without a test.
  if (!side.empty_since) side.empty_since = t;
  if (t - *side.empty_since < kClearAfterS) return false;
  // A short pass needs no clear: the driver saw it go.
  const bool due_clear =
      side.called && (three_wide || *side.empty_since - *side.present_since >= kLongAlongsideS);
  // Has to be worked out before the side is wiped, because it reads the episode's car ids.
  const bool say = due_clear && !all_gone_ahead(side, snapshot, f);
  side = SideWatch{};
  return say;
}

}  // namespace

std::vector<std::string_view> spotter_events(SpotterState& state, double t,
                                             const GameSnapshot& snapshot) {
  std::vector<std::string_view> calls;
  const CarSnapshot* me = snapshot::player_car(snapshot);
  if (me == nullptr) return calls;

  SpotterSession session{std::string(snapshot::session_kind_word(snapshot.session.session_kind)),
                         snapshot.session.session_number};
  // The ghost count belongs to one session, as collisions may be on in the next.
  if (state.session_seen != session) {
    state.session_seen = std::move(session);
    state.ghost_updates = 0;
  }

  bool racing = true;
  switch (snapshot.session.phase) {
    case SessionPhase::green:
      // Kept across a full course yellow, so the restart has no new quiet time. Other phases clear
      // it, and the next green begins another five seconds of quiet.
      if (!state.green_since) state.green_since = t;
      break;
    case SessionPhase::checkered:
    case SessionPhase::full_course_yellow:
      break;
    default:
      state.green_since.reset();
      racing = false;
      break;
  }

  const std::optional<SpotterSide> indicator =
      snapshot.player ? snapshot.player->side_word : std::nullopt;
  const bool no_heading = heading_unknown(me->heading);
  if (!snapshot.player || !racing || (state.green_since && t - *state.green_since < kGreenQuietS) ||
      snapshot.player->speed_kmh <= kSlowKmh || snapshot.player->in_pit_lane ||
      (no_heading && !indicator)) {
    reset_sides(state);
    return calls;
  }
  const double player_kmh = snapshot.player->speed_kmh;
  // An indicator that says clear still counts as given, so positions are not consulted then.
  const bool geometry = !no_heading && !indicator;
  const Frame frame{me->position[0], me->position[2], me->heading[0], me->heading[1]};

  if (geometry && snapshot.session.session_kind != snapshot::SessionKind::race &&
      found_ghost(snapshot, frame)) {
    // Overlaps are counted over the whole session, not in a row; the third one silences the side
    // calls.
    ++state.ghost_updates;
  }
  // Cars driving through each other mean collisions are off: side calls would
  // only be noise for the rest of the session.
  if (state.ghost_updates > 2 && feature_on("s1.no_sides_with_ghosts")) {
    reset_sides(state);
    return calls;
  }

  const Sighting seen =
      geometry ? from_geometry(state, snapshot, frame, player_kmh) : from_indicator(indicator);
  see(state.left, seen.left, t);
  see(state.right, seen.right, t);

  // Also true while a car is alongside but not yet called, which covers the second before its
  // call.
  state.car_coming = seen.coming ||
                     (is_open(state.left) && !state.left.empty_since && !state.left.called) ||
                     (is_open(state.right) && !state.right.empty_since && !state.right.called);

  const bool left_due = due(state.left, t);
  const bool right_due = due(state.right, t);
  if (left_due && !right_due) {
    if (!state.left.called) calls.push_back("car_left");
    state.left.called = true;
  } else if (right_due && !left_due) {
    if (!state.right.called) calls.push_back("car_right");
    state.right.called = true;
  } else if (left_due && right_due && !state.three_wide_called) {
    // With the left called earlier and the right now due, this one call replaces car_right. If
    // both were already called singly, only the flags change.
    if (!state.left.called || !state.right.called) calls.push_back("three_wide");
    state.left.called = true;
    state.right.called = true;
    state.three_wide_called = true;
  } else if (left_due && right_due) {
    if (!state.left.called) {
      calls.push_back("car_left");
      state.left.called = true;
    } else if (!state.right.called) {
      calls.push_back("car_right");
      state.right.called = true;
    }
  }

  std::vector<std::string_view> clears;
  const bool three_wide = state.three_wide_called;
  if (seen.left.empty() && is_open(state.left) &&
      clear_side(state.left, three_wide, t, snapshot, frame)) {
    clears.push_back("clear_left");
  }
  if (seen.right.empty() && is_open(state.right) &&
      clear_side(state.right, three_wide, t, snapshot, frame)) {
    clears.push_back("clear_right");
  }

  const bool all_closed = !is_open(state.left) && !is_open(state.right);
  // After three wide, the first side to close says its own clear while the other is still open.
  // When the last one closes with a clear due, it becomes clear_all.
  if (all_closed && !clears.empty() && (clears.size() == 2 || three_wide)) {
    clears.assign({"clear_all"});
  }
  if (all_closed) state.three_wide_called = false;
  calls.insert(calls.end(), clears.begin(), clears.end());
  return calls;
}

bool spotter_side_call_active(const SpotterState& state) {
  return (state.left.present_since && state.left.called) ||
         (state.right.present_since && state.right.called);
}

// Besides a called side, this counts a car that is closing in or still waiting for its call.
bool spotter_side_busy(const SpotterState& state) {
  return spotter_side_call_active(state) || state.car_coming;
}

// Makes the next green start its quiet time afresh; the side episodes are not touched.
void spotter_not_racing(SpotterState& state) { state.green_since.reset(); }

void spotter_race_events(SpotterState& state, double t, const GameSnapshot& snapshot,
                         bool language_pt, std::vector<RaceEvent>& events) {
  for (std::string_view kind : spotter_events(state, t, snapshot)) {
    race_event_push(events, t, kind, Priority::urgent, words_side_call(language_pt, kind));
  }
}

}  // namespace wendivalo::engine
