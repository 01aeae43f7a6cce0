/*
 * Holds at most one corner tip in the digest state and releases it as an event when the car is
 * settled on a straight. Each step first drops the tip if coaching no longer fits, then takes in a
 * newly finished corner, then checks age, and last the straight. A finished corner can therefore
 * replace the held tip before its age is tested.
 */
#include "engine/digest/corner_now.h"

#include <cmath>

#include "engine/digest/corner_now_tip.h"
#include "engine/digest/digest_state.h"
#include "engine/digest/racing_now.h"
#include "engine/features/feature_registry.h"
#include "engine/verdicts/corner_lookups.h"

namespace wendivalo::engine {
namespace {

constexpr double kTipLifeS = 40;
// In m/s, so 72 km/h; it also keeps the division by speed away from zero.
constexpr double kMinSpeedMs = 20;
constexpr double kRoomS = 4;  // time to the next corner needed to say one line
constexpr double kBrakeMax = 0.05;
constexpr double kSteeringMax = 0.15;

// A pedal caught between rest and full (the driver modulating, a clutch on
// its way in) means the car is not settled; NaN fails too.
bool pedal_settled(float value) { return value == 0 || std::fabs(value) >= 1.0f; }

// The negated comparisons make a NaN reading fail. At 180 km/h the car covers 50 m/s, so the next
// corner must be at least 200 m off.
bool on_straight(const DigestState& state, const snapshot::GameSnapshot& snapshot,
                 const snapshot::PlayerSnapshot& player, const snapshot::CarSnapshot& me) {
  const double lap_m = snapshot.session.track_length_m;
  if (track_nearest_corner(state.corners, me.lap_distance_m, lap_m)) return false;
  const std::optional<double> d = track_has_corner_ahead(state.corners, me.lap_distance_m, lap_m);
  if (!d) return false;
  const double v = player.speed_kmh / 3.6;
  if (!(v > kMinSpeedMs) || !(*d / v >= kRoomS)) return false;
  if (!(player.brake <= kBrakeMax) || !(std::fabs(player.steering) <= kSteeringMax)) return false;
  return pedal_settled(player.gate_pair.throttle) && pedal_settled(player.gate_pair.clutch);
}

}  // namespace

std::optional<RaceEvent> digest_corner_now(DigestState& state, double t,
                                           const snapshot::GameSnapshot& snapshot) {
  if (!feature_on("sk.corner_now") || !digest_racing_now(state, snapshot)) {
    state.corner_tip_held.reset();
    return std::nullopt;
  }
  const snapshot::CarSnapshot* me = snapshot::player_car(snapshot);
  // Missing telemetry keeps the held tip, which goes on ageing.
  if (!me || !snapshot.player) return std::nullopt;
  const snapshot::PlayerSnapshot& player = *snapshot.player;
  if (player.in_pit_lane || me->in_pits) {
    state.corner_tip_held.reset();
    return std::nullopt;
  }

  if (state.corners.done_now) {
    // When the new pass earns no tip, an older held one stays.
    if (auto tip = digest_corner_now_tip(state, t, snapshot, me->laps, *state.corners.done_now))
      state.corner_tip_held = std::move(*tip);
  }
  if (!state.corner_tip_held) return std::nullopt;
  if (t - state.corner_tip_held->made_at > kTipLifeS) {
    state.corner_tip_held.reset();
    return std::nullopt;
  }
  if (!on_straight(state, snapshot, player, *me)) return std::nullopt;

  CornerTipHeld tip = std::move(*state.corner_tip_held);
  // Moving the value out leaves the optional engaged, so without this reset an emptied tip would
  // be given again.
  state.corner_tip_held.reset();
  // Recorded on release, not when made, so a tip that expires unspoken does not hold back later
  // ones.
  state.corner_tip_given = CornerTipGiven{tip.corner, me->laps};
  if (snapshot.session.session_kind == snapshot::SessionKind::race) {
    // The race spacing in digest_corner_now_tip counts from this lap; practice tips leave it
    // alone.
    state.moment.coaching_done = true;
    state.moment.coaching_lap = me->laps;
  }
  return RaceEvent{t, "corner_tip", Priority::info, std::move(tip.text), std::nullopt};
}

}  // namespace wendivalo::engine
