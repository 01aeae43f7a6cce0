/*
 * Decides on each snapshot whether to call a yellow for the player's sector or the next, or the
 * clear of the player's own. A pass updates the flag, slow-car and pit times in the watch, works
 * out for both sectors whether the yellow counts, makes at most one yellow call and then runs the
 * clear timers. The order matters: the settling test reads flag times stamped in the same pass,
 * and the clear step needs to know whether a yellow was just called.
 */
#include "engine/events/yellow_calls.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/events/event_push.h"
#include "engine/events/incident_spot.h"
#include "engine/features/feature_registry.h"
#include "engine/verdicts/incident_place.h"
#include "engine/verdicts/lap_wrap.h"
#include "engine/verdicts/yellow_cause.h"
#include "engine/words/words_context.h"
#include "engine/words/yellow_words.h"

namespace wendivalo::engine {
namespace {

using snapshot::CarSnapshot;
using snapshot::GameSnapshot;

constexpr double kRunKmh = 40;
constexpr double kSlowKmh = 80;
constexpr double kLookAheadMaxM = 1500;
constexpr double kLookAheadLapShare = 0.6;
constexpr double kSettleS = 1;
constexpr double kThinWindowS = 300;
constexpr std::size_t kBusyCalls = 3;
constexpr double kSectorHoldS = 25;
constexpr double kCallGapS = 10;
constexpr double kCornerHoldS = 30;
constexpr double kSlowCallHeldS = 30;
constexpr double kClearAfterS = 3;
constexpr double kFlickerS = 10;
constexpr double kClearRepeatS = 120;

// Wraps 3 back to 1: 3 % 3 + 1 = 1, while 1 gives 2 and 2 gives 3.
std::uint8_t next_sector(std::uint8_t sector) { return static_cast<std::uint8_t>(sector % 3 + 1); }

// Needs a sector of 1 to 3; 0 would turn into a huge index after the cast.
std::size_t slot(std::uint8_t sector) { return static_cast<std::size_t>(sector - 1); }

// A time never set counts as long ago, so a first call is not held back. The bound is inclusive:
// exactly the given seconds later passes.
bool older_than(const std::optional<double>& at, double t, double seconds) {
  return !at || t - *at >= seconds;
}

bool sector_flag_on(const GameSnapshot& snapshot, std::uint8_t sector) {
  return snapshot.session.sector_flags[slot(sector)] == 1;
}

// Flags, slow cars and pit visits; the sector behind the player is forgotten
// so its yellow can be called again on the next lap.
void yellow_bookkeeping(YellowWatch& watch, double t, const GameSnapshot& snapshot,
                        std::uint8_t own) {
  for (std::uint8_t sector = 1; sector <= 3; ++sector) {
    std::optional<double>& since = watch.flag_since[slot(sector)];
    if (!sector_flag_on(snapshot, sector))
      since.reset();
    else if (!since)
      since = t;
  }
  // Built afresh so that cars that sped up or left the snapshot drop out. A car slow at 10 s and
  // still slow at 12 s keeps the time 10.
  std::unordered_map<std::int32_t, double> slow;
  for (const CarSnapshot& car : snapshot.cars) {
    if (car.in_pits) watch.pit_seen_at[car.car_id] = t;
    if (car.is_player || !(car.speed_kmh < kSlowKmh)) continue;
    const auto kept = watch.slow_cars_since.find(car.car_id);
    slow[car.car_id] = kept != watch.slow_cars_since.end() ? kept->second : t;
  }
  watch.slow_cars_since = std::move(slow);
  // Two steps on from the player's sector is the one behind: from 2 it goes to 3, then 1. Only the
  // called mark goes; the time of the call stays, so the sector hold still applies.
  watch.sector_called[slot(next_sector(next_sector(own)))] = false;
}

struct FoundCause {
  const CarSnapshot* car = nullptr;
  double ahead_m = 0;
};

// The nearest car ahead within the look-ahead that can have caused the
// sector's yellow.
std::optional<FoundCause> nearest_yellow_cause(const EventDetector& detector, double t,
                                               const GameSnapshot& snapshot, std::uint8_t sector,
                                               double our_distance_m) {
  const double lap_m = snapshot.session.track_length_m;
  if (!(lap_m > 0) || !std::isfinite(lap_m) || !std::isfinite(our_distance_m)) return std::nullopt;
  // On a 2000 m lap the share gives 1200 m and wins; on a 5000 m lap it gives 3000 m, so the 1500
  // m cap applies.
  const double look_ahead_m = std::min(kLookAheadMaxM, kLookAheadLapShare * lap_m);
  YellowCauseContext context;
  context.sector = sector;
  context.lap_length_m = lap_m;
  context.profile = feature_on("s1.yellow_cause_for_the_spot") ? &detector.speed_profile : nullptr;
  context.pit_left_at = &detector.yellow.pit_seen_at;
  context.now_s = t;
  context.settled = feature_on("s1.yellow_settled");
  context.slow_since = &detector.yellow.slow_cars_since;
  std::optional<FoundCause> found;
  for (const CarSnapshot& car : snapshot.cars) {
    if (!events_yellow_not_pit_exit(context, car)) continue;
    const double ahead = lap_wrap(car.lap_distance_m - our_distance_m, lap_m);
    if (!(ahead <= look_ahead_m)) continue;
    if (!found || ahead < found->ahead_m) found = FoundCause{&car, ahead};
  }
  return found;
}

// Whether a sector's yellow counts: its flag on (for a second when settling
// is asked) and, under the ahead rule, a cause found ahead of the player.
bool sector_yellow_active(const YellowWatch& watch, double t, const GameSnapshot& snapshot,
                          std::uint8_t sector, bool cause_found, bool ahead_rule) {
  if (!sector_flag_on(snapshot, sector)) return false;
  if (feature_on("s1.yellow_settled")) {
    const std::optional<double>& since = watch.flag_since[slot(sector)];
    // The flag time was stamped by the bookkeeping of this same pass, so a flag first seen at 20.0
    // s counts from 21.0 s.
    if (!since || t - *since < kSettleS) return false;
  }
  return !ahead_rule || cause_found;
}

struct SectorView {
  std::uint8_t sector = 0;
  std::string_view kind;
  bool own = false;
  std::optional<FoundCause> cause;
  bool counts = false;
};

}  // namespace

void local_yellow_calls(EventDetector& detector, double t, const GameSnapshot& snapshot,
                        std::vector<RaceEvent>& events) {
  if (snapshot.session.phase != snapshot::SessionPhase::green || !snapshot.player) return;
  const CarSnapshot* me = player_car(snapshot);
  if (me == nullptr) return;
  const snapshot::PlayerSnapshot& player = *snapshot.player;
  // The range check keeps the sector valid as an array slot below. Returning before the
  // bookkeeping leaves the times in the watch as they were.
  if (player.sector < 1 || player.sector > 3 || player.in_pit_lane || me->in_garage ||
      !(player.speed_kmh >= kRunKmh))
    return;

  YellowWatch& watch = detector.yellow;
  const auto own = static_cast<std::uint8_t>(player.sector);
  yellow_bookkeeping(watch, t, snapshot, own);

  // In F1 the game's flag is trusted as it is; elsewhere a yellow needs a
  // visible cause ahead.
  const bool ahead_rule =
      !(snapshot.sim == snapshot::Sim::f1 && feature_on("s14.f1_yellow_flag")) &&
      feature_on("s1.yellow_ahead");
  // The player's own sector comes first, so it wins when both are due: the call loop lets only one
  // yellow through per pass.
  std::array<SectorView, 2> views{
      SectorView{own, "local_yellow", true, {}, false},
      SectorView{next_sector(own), "local_yellow_ahead", false, {}, false}};
  for (SectorView& view : views) {
    if (sector_flag_on(snapshot, view.sector))
      view.cause = nearest_yellow_cause(detector, t, snapshot, view.sector, me->lap_distance_m);
    view.counts =
        sector_yellow_active(watch, t, snapshot, view.sector, view.cause.has_value(), ahead_rule);
    // A yellow standing again restarts its clear, whether or not it is called.
    if (view.counts) watch.clear_since[slot(view.sector)].reset();
  }

  // The list is trimmed whether or not thinning is asked, so it never grows
  // without bound; only thinning reads it.
  std::erase_if(watch.call_times, [t](double at) { return !(t - at < kThinWindowS); });
  // Taken before this pass adds its own call, so the third call in the window is still made as
  // usual and thinning starts with the next pass.
  const bool busy = feature_on("ra.yellow_thin") && watch.call_times.size() >= kBusyCalls;

  bool yellow_called = false;
  for (const SectorView& view : views) {
    if (!view.counts || (busy && !view.own)) continue;
    const std::size_t i = slot(view.sector);
    // Nothing has been recorded for this call yet, so a yellow held back by a timer is tried again
    // on the next snapshot while it still counts.
    if (!older_than(watch.sector_called_at[i], t, kSectorHoldS) || watch.sector_called[i] ||
        !older_than(watch.last_yellow_call_at, t, kCallGapS) || yellow_called)
      continue;
    std::optional<IncidentPlace> place;
    if (view.cause) place = incident_place(snapshot, *view.cause->car);
    const std::string* corner = place && place->corner ? &place->corner->name : nullptr;
    if (corner != nullptr && feature_on("s1.yellow_once_a_corner")) {
      const auto called = watch.corner_called_at.find(*corner);
      if (called != watch.corner_called_at.end() && t - called->second < kCornerHoldS) continue;
    }

    // Recorded before the slow-car test below, so a yellow left unspoken there still uses up the
    // sector, gap and corner holds and counts towards thinning.
    yellow_called = true;
    watch.sector_called[i] = true;
    watch.sector_called_at[i] = t;
    watch.last_yellow_call_at = t;
    watch.call_times.push_back(t);
    if (corner != nullptr) watch.corner_called_at[*corner] = t;
    watch.last_cause =
        view.cause ? YellowCause{true, view.cause->car->car_id, t} : YellowCause{false, 0, t};

    if (view.cause && feature_on("s1.slow_car_once")) {
      const auto& called = detector.traffic.slow_called_when;
      const auto slow_call = called.find(view.cause->car->car_id);
      // The driver already heard about this car: the yellow counts as called.
      if (slow_call != called.end() && t - slow_call->second < kSlowCallHeldS) continue;
    }
    const bool pt = detector.language_pt;
    std::string say;
    if (ahead_rule && view.cause) {
      say = feature_on("s1.incident_place")
                ? words_yellow_slow_car_at(pt, view.sector, view.own, view.cause->ahead_m,
                                           incident_spot_of(*place))
                : words_yellow_slow_car(pt, view.sector, view.own, view.cause->ahead_m);
    } else {
      say = words_local_yellow(pt, view.sector, view.own);
    }
    race_event_push(events, t, view.kind, Priority::urgent, std::move(say));
  }

  for (const SectorView& view : views) {
    const std::size_t i = slot(view.sector);
    if (!watch.sector_called[i] || view.counts) continue;
    std::optional<double>& since = watch.clear_since[i];
    if (!since) since = t;
    // The timer starts at the first pass without a counting yellow: from 50 s, the clear is due at
    // 53 s if the yellow has not come back in between.
    if (t - *since < kClearAfterS) continue;
    // Freed whether or not the clear is spoken, so a later yellow here can be called once its
    // holds have run out.
    watch.sector_called[i] = false;
    since.reset();
    if (!view.own || yellow_called || busy) continue;
    // A yellow called at 100 s and cleared at 108 s ends without a word, being under 10 s; so does
    // a clear within 120 s of the last one spoken for the sector.
    if (feature_on("s1.yellow_clear_once") &&
        (!older_than(watch.sector_called_at[i], t, kFlickerS) ||
         !older_than(watch.clear_said_at[i], t, kClearRepeatS)))
      continue;
    watch.clear_said_at[i] = t;
    watch.last_yellow_call_at = t;
    watch.call_times.push_back(t);
    race_event_push(events, t, "local_yellow_clear", Priority::urgent,
                    words_sector_green(detector.language_pt, view.sector));
  }
}

}  // namespace wendivalo::engine
