/*
 * Answers questions about the player's moment from the digest and the snapshot, changing neither.
 * The lap kind is the base: qualifying_push_lap_now builds on it, and digest_racing_now in turn
 * refuses coaching during such a push lap. The places-lost query stands apart and works only on
 * the ring of place samples, which must be in time order.
 */
#include "engine/digest/racing_now.h"

#include "engine/digest/digest_state.h"

namespace wendivalo::engine {
namespace {

using snapshot::SessionPhase;

constexpr double kPlaceWindowS = 30;
constexpr double kPlaceHeldS = 10;      // a shorter stay in a place is passing through
constexpr double kPushLapSettleS = 15;  // a lap after a lap is a push lap from here on

}  // namespace

std::uint8_t digest_recent_places_lost(const DigestState& state, std::uint8_t class_place) {
  const base::RingQueue<PlaceSample>& ring = state.race_place_ring;
  if (ring.empty()) return 0;
  const double now = state.last_tick_at;
  bool better_seen = false;
  // The samples go in at the tick's time, so the window's are the newest:
  // the walk back stops at the first one older.
  for (std::size_t i = ring.size(); i-- > 0;) {
    // Written as a negated comparison so that a time that is not a number ends the walk as well.
    if (!(now - ring[i].at <= kPlaceWindowS)) break;
    if (ring[i].class_place > class_place) return 0;
    if (ring[i].class_place < class_place) better_seen = true;
  }
  if (!better_seen) return 0;

  // Runs of one place, newest first; each lasts until the next newer one began.
  double run_end = now;
  // This second walk covers the whole ring, not just the last 30 s, so a long stay is measured in
  // full. With P5 from 0 s, P7 from 12 s and now at 15 s, the P7 run is skipped, the P5 run lasted
  // 12 s, and the result is 7 - 5 = 2.
  std::size_t i = ring.size();
  bool newest_run = true;
  while (i > 0) {
    const std::uint8_t place = ring[i - 1].class_place;
    double start = ring[i - 1].at;
    while (i > 0 && ring[i - 1].class_place == place) {
      start = ring[i - 1].at;
      --i;
    }
    // The newest run in the current place is the stay after the loss, so it cannot be the place
    // held before.
    const bool skip = newest_run && place == class_place;
    newest_run = false;
    if (!skip && run_end - start >= kPlaceHeldS) {
      // The first long enough stay decides; if it was in the same or a worse place, nothing was
      // lost.
      return place < class_place ? static_cast<std::uint8_t>(class_place - place) : 0;
    }
    run_end = start;
  }
  return 0;
}

bool digest_racing_now(const DigestState& state, const snapshot::GameSnapshot& snapshot) {
  const snapshot::SessionSnapshot& session = snapshot.session;
  switch (session.phase) {
    case SessionPhase::green:
      if (!session.in_realtime) {
        const snapshot::CarSnapshot* me = snapshot::player_car(snapshot);
        // Out of realtime, a green session still allows coaching while the car sits in the garage.
        if (!me || !me->in_garage) return false;
      }
      break;
    case SessionPhase::formation:
    case SessionPhase::checkered:
    case SessionPhase::full_course_yellow:
      if (!session.in_realtime) return false;
      break;
    default:
      return false;
  }
  if (qualifying_push_lap_now(state, snapshot)) return false;
  if (!session.start_hold) return true;
  // A start hold blocks the green phase only; formation, checkered and full-course yellow still
  // pass.
  return session.phase != SessionPhase::green && session.phase != SessionPhase::countdown;
}

bool qualifying_push_lap_now(const DigestState& state, const snapshot::GameSnapshot& snapshot) {
  if (snapshot.session.session_kind != snapshot::SessionKind::qualifying ||
      snapshot.session.phase != SessionPhase::green) {
    return false;
  }
  const snapshot::CarSnapshot* me = snapshot::player_car(snapshot);
  if (!me || state.out_lap == me->laps) return false;
  // A lap without a kind compares unequal to "push" and is refused too.
  if (digest_lap_kind_now(state, snapshot) != "push") return false;
  // After the out lap, or when nothing was seen before it, the push lap counts from its start;
  // otherwise only once 15 s have passed.
  return state.lap_follows == kLapFollowsOutLap || state.lap_follows == kLapFollowsNothingSeen ||
         state.last_tick_at - state.lap_started_at >= kPushLapSettleS;
}

std::optional<std::string_view> digest_lap_kind_now(const DigestState& state,
                                                    const snapshot::GameSnapshot& snapshot) {
  if (snapshot.session.session_kind == snapshot::SessionKind::race) return std::nullopt;
  const snapshot::CarSnapshot* me = snapshot::player_car(snapshot);
  if (!me) return std::nullopt;
  // Tested before the cool lap, so an invalid out lap is still "out".
  if (state.out_lap == me->laps) return "out";
  if (state.cool_lap == me->laps || (snapshot.player && snapshot.player->lap_invalid)) {
    return "cool";
  }
  return "push";
}

}  // namespace wendivalo::engine
