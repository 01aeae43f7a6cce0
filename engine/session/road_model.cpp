#include "engine/session/road_model.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "base/numbers.h"
#include "engine/verdicts/lap_wrap.h"

namespace wendivalo::engine {
namespace {

constexpr double kSpotRadiusM = 40;
constexpr double kJustBehindM = 60;
constexpr std::size_t kLapsKept = 4;
constexpr int kLapsForgotten = 3;  // a spot unseen for more laps goes

// From a forward to b along a lap of length `lap_m`, in [0, |lap_m|).
double ahead(double a, double b, double lap_m) { return lap_wrap(b - a, lap_m); }

bool before_the_green(snapshot::SessionPhase phase) {
  using snapshot::SessionPhase;
  return phase == SessionPhase::grid_walk || phase == SessionPhase::formation ||
         phase == SessionPhase::countdown || phase == SessionPhase::before_start;
}

void start_over(RoadModel& model, const snapshot::SessionSnapshot& session) {
  model.track = session.track_name;
  model.lap_length_m = session.track_length_m;
  model.spots.clear();
  model.last_lap = 0;
  model.braking = false;
  model.now = RoadNow{};
}

void forget_old_spots(RoadModel& model, std::int16_t lap) {
  std::erase_if(model.spots, [lap](const BrakeSpot& spot) {
    if (spot.laps.empty()) return true;
    const auto since = static_cast<std::int16_t>(lap - spot.laps.back());
    return since > kLapsForgotten;
  });
}

void note_hard_brake(RoadModel& model, std::int16_t lap, double d) {
  const double lap_m = model.lap_length_m;
  for (BrakeSpot& spot : model.spots) {
    const double to_spot = ahead(d, spot.at_m, lap_m);
    const double past_spot = ahead(spot.at_m, d, lap_m);
    if (std::min(to_spot, past_spot) > kSpotRadiusM) continue;
    if (spot.laps.empty() || spot.laps.back() != lap) {
      // Drop the oldest first, so a full list never grows its storage.
      if (spot.laps.size() == kLapsKept) spot.laps.erase(spot.laps.begin());
      spot.laps.push_back(lap);
    }
    if (past_spot > lap_m / 2) spot.at_m = d;  // braked earlier than the spot
    return;
  }
  BrakeSpot spot;
  spot.laps.reserve(kLapsKept);
  spot.laps.push_back(lap);
  spot.at_m = d;
  model.spots.push_back(std::move(spot));
}

std::optional<double> next_brake_m(const RoadModel& model, double d) {
  const double lap_m = model.lap_length_m;
  std::optional<double> nearest;
  for (const BrakeSpot& spot : model.spots) {
    if (spot.laps.size() < 2) continue;
    double a = ahead(d, spot.at_m, lap_m);
    // Just past the spot: braking now means this zone is under way, so the
    // next is a lap on; not braking yet means the zone is here.
    if (a > lap_m - kJustBehindM && !model.braking) a = 0;
    if (!nearest || base::total_order_less(a, *nearest)) nearest = a;
  }
  return nearest;
}

}  // namespace

RoadNow road_observe(RoadModel& model, const snapshot::GameSnapshot& snapshot, bool side) {
  const snapshot::SessionSnapshot& session = snapshot.session;
  // Written as "not within 1 m" so that a NaN length on either side starts
  // over too, instead of leaving the model stuck on a length it cannot use.
  if (session.track_name != model.track ||
      !(std::abs(session.track_length_m - model.lap_length_m) <= 1)) {
    start_over(model, session);
  }

  const snapshot::CarSnapshot* me = snapshot::player_car(snapshot);
  if (me == nullptr || !snapshot.player) {
    model.now = RoadNow{std::nullopt, std::nullopt, false, false, side};
    return model.now;
  }
  const snapshot::PlayerSnapshot& player = *snapshot.player;
  const double v = player.speed_kmh;
  const double b = player.brake;
  const double d = me->lap_distance_m;

  const bool learning =
      session.in_realtime && !player.in_pit_lane && model.lap_length_m > 0 && !me->in_garage;
  RoadNow now;
  if (learning) {
    if (me->laps != model.last_lap) {
      model.last_lap = me->laps;
      forget_old_spots(model, me->laps);
    }
    const bool starts = b >= 0.5 && v >= 60 && !model.braking;
    if (starts) note_hard_brake(model, me->laps, d);
    model.braking = model.braking ? b >= 0.1 : starts;

    if (!before_the_green(session.phase)) {
      now.busy = v >= 5 && (b >= 0.15 || std::abs(player.steering) >= 0.35);
    }
    if (v >= 30) {
      if (const std::optional<double> metres = next_brake_m(model, d)) {
        now.brake_in_s = *metres / (v / 3.6);
      }
    }
  } else {
    model.braking = false;
  }
  now.hard = now.busy && b >= 0.5;
  if (me->class_place != 0) now.place = me->class_place;
  now.side = side;
  model.now = now;
  return now;
}

}  // namespace wendivalo::engine
