#include "engine/events/lap_calls.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/events/event_push.h"
#include "engine/features/feature_registry.h"
#include "engine/records/field_readings.h"
#include "engine/verdicts/format_min_sec.h"
#include "engine/words/lap_words.h"
#include "engine/words/pit_words.h"
#include "engine/words/start_words.h"

namespace wendivalo::engine {
namespace {

using snapshot::CarSnapshot;
using snapshot::CarStatus;
using snapshot::GameSnapshot;
using snapshot::PlayerSnapshot;
using snapshot::SessionKind;
using snapshot::SessionPhase;
using snapshot::Sim;

constexpr double kMinFuelUse = 0.1;  // litres a lap; less is noise
constexpr double kMinEnergyUse = 0;
// How long a completed lap waits for the game's new lap time.
constexpr double kLapTimeWaitS = 3;
// How long the finish waits for a car crossing beside us.
constexpr double kFinishBesideWaitS = 2;
// A lap this close to the class pole is a provisional pole.
constexpr double kPoleMarginS = 0.05;
// Our best may match the game's own best this closely.
constexpr double kBestMarginS = 0.001;
constexpr double kLongRaceLeftS = 1800;
constexpr double kShortLapS = 65;
constexpr double kFuelCriticalLaps = 2.0;
constexpr double kFuelToFlagMargin = 0.2;

bool is_race(const GameSnapshot& snapshot) {
  return snapshot.session.session_kind == SessionKind::race;
}

bool timed(const GameSnapshot& snapshot) { return snapshot.session.end_time_s > 0; }

std::optional<double> fuel_laps_of(const SessionWatch& watch, const PlayerSnapshot& player) {
  return tank_laps_left(watch.fuel_use.use_per_lap, watch.energy_use.use_per_lap, player);
}

LastLapRecord last_lap_record(const CarSnapshot& car) {
  return LastLapRecord{car.last_lap_s.has_value(), car.last_lap_s.value_or(0)};
}

// Laps to run to the flag from where the car is now, for the fuel-critical
// call.
std::optional<double> laps_to_flag(const GameSnapshot& snapshot, const CarSnapshot& me) {
  if (!is_race(snapshot) && !feature_on("s1.fuel_to_flag_sessions")) return std::nullopt;
  const double length = snapshot.session.track_length_m;
  if (!(length > 0)) return std::nullopt;
  const double f = std::clamp(me.lap_distance_m / length, 0.0, 1.0);
  if (timed(snapshot)) {
    const std::optional<double> lap = me.last_lap_s ? me.last_lap_s : me.best_lap_s;
    if (!lap || !(*lap > 0)) return std::nullopt;
    const double after_this_lap =
        std::max(0.0, double{snapshot.session.time_left_s} - *lap * (1 - f));
    return (1 - f) + std::ceil(after_this_lap / *lap);
  }
  if (snapshot.session.max_laps) {
    return std::max(0.0, static_cast<double>(*snapshot.session.max_laps) - me.laps - f);
  }
  return std::nullopt;
}

// Whether the lap report carries the fuel clause, and whether that clause is
// the session's one standing clause.
struct FuelClause {
  bool said = false;
  bool standing = false;
};

FuelClause fuel_clause(const SessionWatch& watch, bool race, std::optional<double> fuel_laps,
                       std::optional<double> to_go) {
  if (!fuel_laps) return {};
  const double fuel = *fuel_laps;
  bool wanted = false;
  if (!race) {
    wanted = fuel <= 3;
  } else if (!to_go) {
    wanted = true;
  } else {
    wanted = fuel < *to_go + 3 && (fuel <= 5 || std::abs(fuel - *to_go) <= 3);
  }
  if (!wanted) return {};
  if (!feature_on("rv.fuel_clause") || !race || fuel <= 3) return {true, false};
  if (to_go && fuel < *to_go + 1) return {true, false};  // the tank is tight
  if (!watch.fuel_clause_said) return {true, true};
  return {};
}

// A contact whose last hit fell inside the lap spoils the lap's best.
bool contact_inside_lap(const EventDetector& detector, double t, double lap_time_s) {
  const std::optional<PendingContact>& contact = detector.contact.contact;
  return contact && t - contact->last_hit <= lap_time_s;
}

void lap_report(EventDetector& detector, double t, const GameSnapshot& snapshot,
                const CarSnapshot& me, std::int16_t lap, double lap_time_s, bool best,
                std::vector<RaceEvent>& events) {
  SessionWatch& watch = detector.session;
  const bool race = is_race(snapshot);
  const std::optional<double> fuel_laps =
      snapshot.player ? fuel_laps_of(watch, *snapshot.player) : std::nullopt;
  const FuelClause clause =
      fuel_clause(watch, race, fuel_laps, laps_to_go(snapshot, lap, lap_time_s));
  const bool best_news = best && lap >= 2 && !contact_inside_lap(detector, t, lap_time_s);
  const std::uint8_t place = me.class_place;

  // The long race's rhythm wins where both apply: short laps only thin the
  // reports further once less than half an hour is left.
  int every = 1;
  if (race && timed(snapshot) && snapshot.session.time_left_s > kLongRaceLeftS) {
    every = 4;
  } else if (race && lap_time_s < kShortLapS && feature_on("rv.short_lap_reports")) {
    every = 3;
  }
  const bool news = best_news || watch.report_place != place || (clause.said && *fuel_laps <= 3);
  if (lap % every != 0 && !news) return;

  const WordsContext context{detector.language_pt, snapshot.multi_class};
  std::string say = words_lap_done(context, lap, format_min_sec(lap_time_s),
                                   snapshot.session.session_kind != SessionKind::practice, place,
                                   best_news, clause.said, fuel_laps.value_or(0));
  watch.report_place = place;
  if (clause.standing) watch.fuel_clause_said = true;

  if (snapshot.session.session_kind == SessionKind::qualifying && feature_on("s1.quali_pole_gap")) {
    if (const std::optional<double> pole = class_pole_time(snapshot, me)) {
      const double gap = lap_time_s - *pole;
      say += ' ';
      say += gap > kPoleMarginS ? words_off_pole(detector.language_pt, gap)
                                : words_provisional_pole(detector.language_pt);
    }
  }
  race_event_push(events, t, "lap", best_news ? Priority::engineer : Priority::info,
                  std::move(say));
}

// The lap count rose past the lap last seen.
void lap_change(EventDetector& detector, double t, const GameSnapshot& snapshot,
                const CarSnapshot& me, std::vector<RaceEvent>& events) {
  SessionWatch& watch = detector.session;
  const std::int16_t lap = me.laps;
  if (watch.checkered_seen && !watch.finish_done) {
    watch.finish_done = true;
    watch.finish_armed = true;
  }
  if (snapshot.session.phase != SessionPhase::formation) {
    // A yellow first seen at the line ran over the end of the lap just done.
    const bool yellow = (watch.yellow_lap && *watch.yellow_lap == lap - 1) ||
                        snapshot.session.phase == SessionPhase::full_course_yellow;
    watch.pending_lap = PendingLap{watch.prev_lap, t, yellow, lap};
  }
  const std::optional<std::int32_t> max_laps = snapshot.session.max_laps;
  if (is_race(snapshot) && snapshot.session.phase == SessionPhase::green && !watch.checkered_seen &&
      max_laps && lap == *max_laps - 1 && feature_on("s1.last_lap_count")) {
    race_event_push(events, t, "last_lap", Priority::engineer,
                    words_last_lap_place(detector.language_pt, me.class_place));
  }
  watch.lap_seen = lap;
  watch.max_lap = std::max(watch.max_lap, lap);
  watch.prev_lap = last_lap_record(me);
}

// The completed lap, once the game's new lap time is in (or will not come).
void completed_lap(EventDetector& detector, double t, const GameSnapshot& snapshot,
                   const CarSnapshot& me, std::vector<RaceEvent>& events) {
  SessionWatch& watch = detector.session;
  const PendingLap pending = *watch.pending_lap;
  const bool armed = watch.finish_armed;
  const double waited = t - pending.at;
  const bool new_time =
      me.last_lap_s && (!pending.previous.known || *me.last_lap_s != pending.previous.time);

  bool done = false;
  bool at_once = false;
  if (new_time) {
    done = !(armed && waited < kFinishBesideWaitS && feature_on("s1.finish_facts") &&
             car_beside_at_line(snapshot, me));
  } else {
    done = waited >= kLapTimeWaitS;
  }
  if (!done && armed && snapshot.session.session_ended && feature_on("s14.finish_at_end")) {
    done = true;
    at_once = true;
  }
  if (!done) return;
  watch.pending_lap.reset();
  watch.finish_armed = false;
  // A time that came after the line is the record the next lap must beat:
  // compared with the stale one it would pass the old time off as new.
  if (new_time) watch.prev_lap = last_lap_record(me);

  const bool report = new_time && !pending.yellow_lap;
  bool best = false;
  if (report) {
    // Taken before the finish line so that it quotes this lap when it is the best.
    const double lap_s = *me.last_lap_s;
    if ((!watch.best_lap || lap_s < *watch.best_lap) &&
        (!me.best_lap_s || lap_s <= *me.best_lap_s + kBestMarginS)) {
      watch.best_lap = lap_s;
      best = true;
    }
  }

  if (armed && me.status != CarStatus::dq && me.status != CarStatus::dnf) {
    const std::optional<double> best_s = finish_lap_time(watch, me);
    const std::optional<std::string> best_text =
        best_s ? std::optional<std::string>(format_min_sec(*best_s)) : std::nullopt;
    const std::optional<std::string> last_text =
        new_time ? std::optional<std::string>(format_min_sec(*me.last_lap_s)) : std::nullopt;
    race_event_push(
        events, t, "checkered", at_once ? Priority::urgent : Priority::engineer,
        words_checkered_result(WordsContext{detector.language_pt, snapshot.multi_class},
                               me.class_place, watch.start_class_place.has_value(),
                               watch.start_class_place.value_or(0), best_text, last_text));
  }
  if (report) lap_report(detector, t, snapshot, me, pending.lap, *me.last_lap_s, best, events);
}

}  // namespace

std::optional<int> time_left_mark(float minutes, float longest_minutes) {
  struct Mark {
    int minutes;
    float longest_at_least;
  };
  static constexpr std::array<Mark, 4> kMarks{{{2, 4}, {5, 10}, {10, 20}, {30, 60}}};
  for (const Mark& mark : kMarks) {
    const auto m = static_cast<float>(mark.minutes);
    if (minutes > m - 0.5f && minutes <= m && longest_minutes >= mark.longest_at_least) {
      return mark.minutes;
    }
  }
  return std::nullopt;
}

bool car_beside_at_line(const GameSnapshot& snapshot, const CarSnapshot& me) {
  const double length = snapshot.session.track_length_m;
  if (!(length > 0) || me.class_place == 0) return false;
  for (const CarSnapshot& car : snapshot.cars) {
    if (car.is_player || car.class_ != me.class_ || car.class_place == 0) continue;
    if (car.class_place != me.class_place && car.class_place + 1 != me.class_place) continue;
    if (!(car.speed_kmh > 0)) continue;
    const double to_line_s = (length - car.lap_distance_m) / (car.speed_kmh / 3.6);
    if (to_line_s <= kFinishBesideWaitS) return true;
  }
  return false;
}

std::optional<double> class_pole_time(const GameSnapshot& snapshot, const CarSnapshot& me) {
  std::optional<double> pole;
  for (const CarSnapshot& car : snapshot.cars) {
    if (car.class_ != me.class_ || !car.best_lap_s) continue;
    if (!pole || *car.best_lap_s < *pole) pole = car.best_lap_s;
  }
  return pole;
}

std::optional<double> finish_lap_time(const SessionWatch& watch, const CarSnapshot& me) {
  if (me.best_lap_s && feature_on("s1.finish_facts")) return me.best_lap_s;
  return watch.best_lap;
}

std::optional<double> laps_to_go(const GameSnapshot& snapshot, std::int16_t laps_done,
                                 double lap_time_s) {
  if (!is_race(snapshot)) return std::nullopt;
  if (timed(snapshot)) {
    if (!(lap_time_s > 0)) return std::nullopt;
    return std::max(0.0, double{snapshot.session.time_left_s}) / lap_time_s + 1;
  }
  if (snapshot.session.max_laps && feature_on("rv.fuel_clause")) {
    return std::max(0.0, static_cast<double>(*snapshot.session.max_laps) - laps_done);
  }
  return std::nullopt;
}

void lap_fuel_tracking(EventDetector& detector, double /*t*/, const GameSnapshot& snapshot) {
  const CarSnapshot* me = player_car(snapshot);
  if (me == nullptr || !snapshot.player) return;
  SessionWatch& watch = detector.session;
  const PlayerSnapshot& player = *snapshot.player;
  const std::int16_t lap = me->laps;
  if (player.in_pit_lane) watch.pit_lane_this_lap = true;
  const bool new_lap = watch.fuel_use.lap_mark && lap > watch.fuel_use.lap_mark->lap;

  if (feature_on("pe.fuel_use")) {
    rolling_median_push(watch.fuel_use, lap, player.fuel, kMinFuelUse, watch.yellow_lap,
                        watch.pit_lane_this_lap);
    rolling_median_push(watch.energy_use, lap, player.virtual_energy, kMinEnergyUse,
                        watch.yellow_lap, watch.pit_lane_this_lap);
  } else {
    smoothed_use_push(watch.fuel_use.lap_mark, watch.fuel_use.use_per_lap, lap, player.fuel,
                      kMinFuelUse, watch.yellow_lap);
    smoothed_use_push(watch.energy_use.lap_mark, watch.energy_use.use_per_lap, lap,
                      player.virtual_energy, kMinEnergyUse, watch.yellow_lap);
  }
  if (new_lap) watch.pit_lane_this_lap = player.in_pit_lane;
  // Marked only after the lap just ended was measured: a yellow seen at the
  // line belongs to the new lap, and the ended one was left out by its own mark.
  if (snapshot.session.phase == SessionPhase::full_course_yellow) watch.yellow_lap = lap;
}

void lap_completion_calls(EventDetector& detector, double t, const GameSnapshot& snapshot,
                          std::vector<RaceEvent>& events) {
  const CarSnapshot* me = player_car(snapshot);
  if (me == nullptr) return;
  SessionWatch& watch = detector.session;
  const std::int16_t lap = me->laps;

  if (!watch.lap_seen) {
    // The first lap number seen (or the first after a rewind) is no lap change.
    watch.lap_seen = lap;
    watch.max_lap = std::max(watch.max_lap, lap);
    watch.prev_lap = last_lap_record(*me);
  } else if (lap > *watch.lap_seen) {
    if (lap <= watch.max_lap && feature_on("sx.session_identity")) {
      // A lap run again after a rewind: followed, never said twice.
      watch.lap_seen = lap;
      watch.prev_lap = last_lap_record(*me);
    } else {
      lap_change(detector, t, snapshot, *me, events);
    }
  }

  // F1 25 ends the session at the line without counting the lap: the lap
  // number stays on the lap just completed.
  if (snapshot.sim == Sim::f1 && watch.checkered_seen && !watch.finish_done &&
      me->status == CarStatus::finished && feature_on("sx.session_identity")) {
    watch.finish_done = true;
    watch.finish_armed = true;
    const bool yellow = watch.yellow_lap && *watch.yellow_lap == lap;
    watch.pending_lap = PendingLap{watch.prev_lap, t, yellow, static_cast<std::int16_t>(lap + 1)};
  }

  if (watch.pending_lap) completed_lap(detector, t, snapshot, *me, events);
}

void time_left_fuel_calls(EventDetector& detector, double t, const GameSnapshot& snapshot,
                          std::vector<RaceEvent>& events) {
  const CarSnapshot* me = player_car(snapshot);
  if (me == nullptr || !snapshot.player) return;
  SessionWatch& watch = detector.session;
  const bool green = snapshot.session.phase == SessionPhase::green;

  if (is_race(snapshot) && green && timed(snapshot) && snapshot.session.time_left_s > 0) {
    const float minutes = snapshot.session.time_left_s / 60.0f;
    watch.longest_time_left = std::max(watch.longest_time_left, minutes);
    const std::optional<int> mark = time_left_mark(minutes, watch.longest_time_left);
    if (mark && (!watch.time_left_said || static_cast<float>(*mark) < *watch.time_left_said)) {
      watch.time_left_said = static_cast<float>(*mark);
      race_event_push(events, t, "time_left", Priority::engineer,
                      words_time_left(WordsContext{detector.language_pt, snapshot.multi_class},
                                      static_cast<float>(*mark), me->class_place));
    }
  }

  if (watch.fuel_low_said || !green) return;
  const std::optional<double> fuel_laps = fuel_laps_of(watch, *snapshot.player);
  if (!fuel_laps || !(*fuel_laps < kFuelCriticalLaps)) return;
  const std::optional<double> to_flag = laps_to_flag(snapshot, *me);
  if (to_flag && *fuel_laps >= *to_flag + kFuelToFlagMargin && feature_on("s1.fuel_to_flag")) {
    return;  // enough to reach the flag
  }
  watch.fuel_low_said = true;
  race_event_push(events, t, "fuel_low", Priority::urgent,
                  words_fuel_critical(detector.language_pt, *fuel_laps));
}

}  // namespace wendivalo::engine
