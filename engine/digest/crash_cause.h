// Why the player's car spun: a full lift at speed, then the brake with the
// wheel turned, at a measured corner, without a hit and on sound tyres. The
// digest calls crash_cause once per snapshot; its facts read watch.cause
// while watch.cause_ready holds.
//
//   crash_cause(state.crash, t, snapshot, counts_for_crash, state.corners);
//   if (watch.cause_ready) say(watch.cause.corner_name, watch.cause.car_followed);
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "engine/digest/crash_watch.h"
#include "engine/records/corner_book.h"
#include "engine/records/track_guide.h"
#include "snapshot/car_snapshot.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::engine {

// One step. `active` is the digest's flag that this step counts for crash
// tracking (false outside the green phase); a step that is not active, or
// with the driver out of the car, empties the trace but keeps the cause.
void crash_cause(CrashWatch& watch, double t, const snapshot::GameSnapshot& snapshot, bool active,
                 const CornerBook& book);

struct CarAhead {
  std::string_view driver;  // points into the cars list
  double distance_m = 0;
};

// Among the running cars that are not the player's and not in the pits, the
// one least far ahead on the lap (wrapped at lap_m), if less than 30 m ahead.
std::optional<CarAhead> nearest_car_ahead(const std::vector<snapshot::CarSnapshot>& cars,
                                          const snapshot::CarSnapshot& player, double lap_m);

// The samples from 5 s before a sample to 0.3 s after it, as time bounds
// walked over the trace in its order.
struct CrashWindow {
  double from_t = 0;
  double to_t = 0;
};
CrashWindow crash_sample_window(const CrashSample& sample);
bool crash_window_holds(const CrashWindow& window, const CrashSample& sample);

// The first measured corner in book order whose stretch from 30 m before its
// start to 60 m after its end holds the lap distance; null for none.
const GuideCorner* corner_at_distance(const CornerBook& book, double lap_distance_m, double lap_m);

}  // namespace wendivalo::engine
