/*
 * Turns a snapshot into the view the tick steps share, with the class rivals among the first cars
 * worked out in advance as bits. The view holds pointers into the snapshot, so the snapshot must
 * outlive it and its car list must not be reallocated meanwhile.
 */
#include "engine/digest/tick_view.h"

#include <algorithm>
#include <cstdint>

#include "engine/digest/digest_gaps.h"

namespace wendivalo::engine {
namespace {

bool class_rival_of(const snapshot::CarSnapshot& car, const snapshot::CarSnapshot& me) {
  return &car != &me && !car.is_player && car.class_ == me.class_;
}

}  // namespace

bool is_class_rival_compared(const snapshot::CarSnapshot& car, const TickView& v) {
  return class_rival_of(car, *v.me);
}

std::optional<TickView> tick_view(const snapshot::GameSnapshot& snapshot, double t) {
  const snapshot::CarSnapshot* me = snapshot::player_car(snapshot);
  if (!me || !snapshot.player) return std::nullopt;
  TickView v;
  v.snapshot = &snapshot;
  v.me = me;
  v.player = &*snapshot.player;
  v.t = t;
  v.lap_m = snapshot.session.track_length_m;
  v.lap_div = lap_divisor(v.lap_m);
  v.laps = me->laps;
  v.race = snapshot.session.session_kind == snapshot::SessionKind::race;
  v.green = snapshot.session.phase == snapshot::SessionPhase::green;
  v.yellow = snapshot.session.phase == snapshot::SessionPhase::full_course_yellow;
  v.in_pit_lane = v.player->in_pit_lane;
  v.in_pits = v.in_pit_lane || me->in_garage;
  v.racing = v.green && !v.in_pit_lane;
  // With 130 cars only the first 128 get a bit; the last two lie beyond rival_bytes and are
  // compared when asked about.
  const std::size_t bits = std::min(snapshot.cars.size(), TickView::kRivalBits);
  for (std::size_t i = 0; i < bits; ++i) {
    v.class_rivals[i] = class_rival_of(snapshot.cars[i], *me);
  }
  // Must match the number of bits filled, since is_class_rival trusts the bit of a car whose
  // offset is below this.
  v.rival_bytes = bits * sizeof(snapshot::CarSnapshot);
  return v;
}

}  // namespace wendivalo::engine
