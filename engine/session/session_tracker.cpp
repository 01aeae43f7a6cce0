#include "engine/session/session_tracker.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace wendivalo::engine {
namespace {

using snapshot::CarSnapshot;
using snapshot::GameSnapshot;
using snapshot::PlayerSnapshot;
using snapshot::SessionKind;
using snapshot::SessionPhase;

constexpr double kSampleEvery_s = 0.1;
constexpr double kSaveEvery_s = 30;
// How far the game's clock may read before the end of a lap that began one
// last-lap time ago, for that lap to count as the one just completed.
constexpr double kLapEndSlack_s = 0.5;

// A game reading out of float range becomes an infinity rather than an
// undefined conversion; the saved form writes it as null.
float to_f32(double v) {
  constexpr double kMax = std::numeric_limits<float>::max();
  if (v > kMax) return std::numeric_limits<float>::infinity();
  if (v < -kMax) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(v);
}

// Whole seconds of t; a negative, NaN or out-of-range t gives 0 or the largest.
std::int64_t whole_seconds(double t) {
  if (!(t > 0)) return 0;
  if (t >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
  return static_cast<std::int64_t>(t);
}

bool game_end_signal(const GameSnapshot& snapshot) {
  return std::any_of(snapshot.events.begin(), snapshot.events.end(), [](snapshot::GameEvent e) {
    return e == snapshot::GameEvent::exit || e == snapshot::GameEvent::shutdown ||
           e == snapshot::GameEvent::unload;
  });
}

bool driving_phase(SessionPhase phase) {
  return phase == SessionPhase::green || phase == SessionPhase::full_course_yellow ||
         phase == SessionPhase::formation || phase == SessionPhase::checkered;
}

bool is(const std::optional<SessionChange>& change, SessionChangeKind kind) {
  return change && change->change == kind;
}

void recompute_best_lap(SessionRecord& record) {
  record.best_lap_s.reset();
  for (const Attempt& attempt : record.attempts) {
    for (const LapRecord& lap : attempt.laps) {
      if (lap.time_s && (!record.best_lap_s || *lap.time_s < *record.best_lap_s)) {
        record.best_lap_s = lap.time_s;
      }
    }
  }
}

void start_timing(OpenSession& open, std::int32_t lap, const PlayerSnapshot& player) {
  open.lap = lap;
  open.lap_started_at = player.lap_start_s;
  open.lap_fuel = player.fuel;
}

// A completed lap's time: the game's own when its last-lap time changed at
// the line, else the game's lap start now less where the lap's start last
// stood.
double completed_lap_time(const OpenSession& open, const PlayerSnapshot& player,
                          const CarSnapshot& me) {
  if (me.last_lap_s && *me.last_lap_s > 0 && me.last_lap_s != open.last_lap_before) {
    return *me.last_lap_s;
  }
  return player.lap_start_s - open.lap_started_at;
}

// Closes a completed lap with its time (a lap numbered 0 or below, or a time
// not above 0, gives none), the place at the line and the fuel it used.
void lap_close(OpenSession& open, LapRecord& done, double time, const PlayerSnapshot& player,
               const CarSnapshot& me) {
  if (done.lap > 0 && time > 0) {
    done.time_s = time;
    if (!open.record.best_lap_s || time < *open.record.best_lap_s) open.record.best_lap_s = time;
  }
  done.class_place = me.class_place;
  if (open.lap_fuel) {
    const double used = *open.lap_fuel - player.fuel;
    if (used > 0) done.fuel_used_l = used;  // a refuel gives none
  }
}

LapRecord lap_record(std::int32_t lap, std::uint64_t sample_count, std::uint8_t class_place) {
  LapRecord record;
  record.lap = lap;
  record.class_place = class_place;
  record.first_sample = sample_count;
  record.last_sample = sample_count;
  return record;
}

void session_attempt_start(OpenSession& open, double t, std::uint64_t cars) {
  Attempt attempt;
  attempt.started_unix = t;
  attempt.cars = cars;
  open.record.attempts.push_back(std::move(attempt));
  open.record.status = SessionStatus::in_progress;
  open.samples.emplace_back();
  open.attempt_started_at = t;
  open.has_driven = false;
  open.lap.reset();
  open.lap_fuel.reset();
}

OpenSession session_open(double t, const GameSnapshot& snapshot, const CarSnapshot& me) {
  const snapshot::SessionSnapshot& session = snapshot.session;
  OpenSession open;
  SessionRecord& record = open.record;
  const std::string_view kind = snapshot::session_kind_word(session.session_kind);
  record.id = fmt::format("{}-{}{}", whole_seconds(t), kind, session.session_number);
  record.sim = std::string(snapshot::sim_word(snapshot.sim));
  record.kind = std::string(kind);
  record.number = session.session_number;
  record.track = session.track_name;
  record.vehicle = me.vehicle;
  record.model = snapshot.player->car_model;
  record.class_ = me.class_;
  record.driver = me.driver;
  record.started_unix = t;
  open.track = session.track_name;
  open.kind = session.session_kind;
  open.number = session.session_number;
  open.phase = session.phase;
  open.last_sample_at = std::numeric_limits<double>::lowest();
  open.last_step_at = t;
  open.last_saved_at = t;
  session_attempt_start(open, t, snapshot.cars.size());
  return open;
}

// Takes up a session the game left and went back to, in its last attempt.
OpenSession session_reopen(ClosedSession closed, double t, const GameSnapshot& snapshot) {
  const PlayerSnapshot& player = *snapshot.player;
  OpenSession open;
  open.record = std::move(closed.record);
  open.samples = std::move(closed.samples);
  SessionRecord& record = open.record;
  open.track = record.track;
  open.number = record.number;
  open.kind = snapshot.session.session_kind;
  open.phase = snapshot.session.phase;
  open.last_sample_at = std::numeric_limits<double>::lowest();
  open.last_step_at = t;
  open.last_saved_at = t;
  if (record.attempts.empty()) {
    // Only a damaged record lacks one; the session goes on in a fresh attempt.
    open.samples.clear();
    session_attempt_start(open, t, snapshot.cars.size());
    return open;
  }
  open.samples.resize(record.attempts.size());
  Attempt& last = record.attempts.back();
  last.outcome = SessionStatus::in_progress;
  last.ended_unix.reset();
  record.status = SessionStatus::in_progress;
  record.ended_unix.reset();
  // A lap taken up mid-way keeps its time but not its fuel: the fuel now is
  // not what it started with.
  if (!last.laps.empty() && last.laps.back().lap == player.lap_number) {
    open.lap = player.lap_number;
    open.lap_started_at = player.lap_start_s;
  }
  open.attempt_started_at = last.started_unix;
  open.has_driven = !last.laps.empty();
  return open;
}

// The last attempt's rows from `count` on are gone or will be written anew.
void samples_cut(OpenSession& open, std::uint64_t count) {
  const std::size_t attempt = open.samples.size() - 1;
  if (attempt < open.samples_unchanged.size()) {
    open.samples_unchanged[attempt] = std::min(open.samples_unchanged[attempt], count);
  }
}

// Forgets what happened after the point the game went back to.
void rewind_attempt(OpenSession& open, double t, const SessionChange& change) {
  const double cut =
      std::max(0.0, (t - open.attempt_started_at) - std::max(0.0, change.from_s - change.to_s));
  Attempt& attempt = open.record.attempts.back();
  const auto forgotten = [cut](const RaceEvent& e) { return e.t_s > cut; };
  const std::size_t attempt_index = open.record.attempts.size() - 1;
  if (attempt_index < open.events_unchanged.size()) {
    const auto first = std::find_if(attempt.events.begin(), attempt.events.end(), forgotten);
    open.events_unchanged[attempt_index] =
        std::min<std::uint64_t>(open.events_unchanged[attempt_index],
                                static_cast<std::uint64_t>(first - attempt.events.begin()));
  }
  std::erase_if(attempt.events, forgotten);
  SampleRows& samples = open.samples.back();
  samples.resize(samples.count_not_after(cut));
  const std::uint64_t count = samples.size();
  samples_cut(open, count);
  std::erase_if(attempt.laps, [count](const LapRecord& lap) {
    return !(lap.first_sample == 0 || lap.first_sample < count);
  });
  for (LapRecord& lap : attempt.laps) {
    lap.last_sample = std::min(lap.last_sample, count == 0 ? 0 : count - 1);
  }
  if (!attempt.laps.empty()) {
    attempt.laps.back().time_s.reset();  // it is being driven again
    attempt.laps.back().fuel_used_l.reset();
  }
  open.lap_fuel.reset();
  recompute_best_lap(open.record);
}

// A game may hold the lap number at the finish, so no next lap ever comes to
// time the last one: it takes the game's last-lap time. A lap begun less than
// that time ago is the next one, begun at the line, and stays untimed.
void finish_last_lap(OpenSession& open, const PlayerSnapshot& player, const CarSnapshot& me) {
  std::vector<LapRecord>& laps = open.record.attempts.back().laps;
  if (!open.lap || !me.last_lap_s || laps.empty()) return;
  LapRecord& last = laps.back();
  if (last.lap != *open.lap || last.lap <= 0 || last.time_s) return;
  const double time = *me.last_lap_s;
  if (!(time > 0) || open.lap_started_at + time > player.elapsed_s + kLapEndSlack_s) return;
  lap_close(open, last, time, player, me);
}

TrackerSample sample_row(const OpenSession& open, double t, const PlayerSnapshot& player) {
  const std::size_t lap_index = open.record.attempts.back().laps.size() - 1;
  return TrackerSample{
      to_f32(t - open.attempt_started_at),
      static_cast<float>(lap_index),
      to_f32(player.elapsed_s - player.lap_start_s),
      to_f32(player.speed_kmh),
      to_f32(player.throttle),
      to_f32(player.brake),
      to_f32(player.steering),
      static_cast<float>(player.gear),
      to_f32(player.engine_rpm),
      to_f32(player.position[0]),
      to_f32(player.position[2]),
  };
}

void step_laps(OpenSession& open, TrackerStep& out, double t, const GameSnapshot& snapshot,
               const CarSnapshot& me, const std::optional<SessionChange>& change) {
  const PlayerSnapshot& player = *snapshot.player;
  Attempt& attempt = open.record.attempts.back();
  std::vector<LapRecord>& laps = attempt.laps;
  SampleRows& samples = open.samples.back();
  const std::int32_t lap = player.lap_number;

  // A rewind can cut away the record of the lap still being timed; the lap
  // goes on in a fresh record, its start fuel unknown.
  const bool record_cut = open.lap && lap == *open.lap && (laps.empty() || laps.back().lap != lap);
  if (!open.lap || record_cut) {
    laps.push_back(lap_record(lap, samples.size(), me.class_place));
    start_timing(open, lap, player);
    if (record_cut) open.lap_fuel.reset();
  } else if (lap != *open.lap) {
    const auto again = std::find_if(laps.rbegin(), laps.rend(),
                                    [lap](const LapRecord& r) { return r.lap == lap; });
    if (change && again != laps.rend()) {
      // The game went back to a lap already recorded: it is driven again.
      laps.erase(again.base(), laps.end());
      LapRecord& redo = laps.back();
      redo.time_s.reset();
      redo.fuel_used_l.reset();
      if (samples.size() > redo.last_sample + 1) {
        samples.resize(redo.last_sample + 1);
        samples_cut(open, samples.size());
      }
      start_timing(open, lap, player);
      open.lap_fuel.reset();            // taken up mid-lap: the fuel now is not its start fuel
      recompute_best_lap(open.record);  // the best may have been a dropped lap
    } else {
      if (!laps.empty() && laps.back().lap == *open.lap &&
          std::int64_t{lap} == std::int64_t{*open.lap} + 1) {
        lap_close(open, laps.back(), completed_lap_time(open, player, me), player, me);
      }
      laps.push_back(lap_record(lap, samples.size(), me.class_place));
      start_timing(open, lap, player);
    }
    out.save_open = true;
  } else if (player.elapsed_s > player.lap_start_s &&
             snapshot.session.phase != SessionPhase::checkered) {
    // The game's lap clock may start well after the lap does (on the grid it
    // waits for the lights), so the lap's start is where it stands now. Under
    // the flag a lap's clock already runs; a game holding the lap number at
    // the line starts it afresh there.
    open.lap_started_at = player.lap_start_s;
  }
  open.last_lap_before = me.last_lap_s;

  if (t - open.last_sample_at >= kSampleEvery_s && !laps.empty()) {
    open.last_sample_at = t;
    laps.back().last_sample = samples.size();
    samples.push_back(sample_row(open, t, player));
  }
}

}  // namespace

TrackerStep session_tracker_step(SessionTracker& tracker, double t, const GameSnapshot& snapshot,
                                 std::span<const RaceEvent> events,
                                 std::optional<SessionChange> change) {
  TrackerStep out;
  const snapshot::SessionSnapshot& session = snapshot.session;

  if (tracker.open &&
      (tracker.open->track != session.track_name || tracker.open->kind != session.session_kind ||
       tracker.open->number != session.session_number || game_end_signal(snapshot) ||
       is(change, SessionChangeKind::new_))) {
    if (std::optional<ClosedSession> closed = session_close(tracker, t)) {
      out.closed.push_back(std::move(*closed));
    }
  }

  const CarSnapshot* me = player_car(snapshot);
  if (me == nullptr || !snapshot.player) return out;

  if (!tracker.open) {
    if (!session.in_realtime || session.session_kind == SessionKind::unknown ||
        session.track_name.empty()) {
      return out;
    }
    bool take_up = false;
    if ((is(change, SessionChangeKind::same) || is(change, SessionChangeKind::restarted)) &&
        tracker.last_closed) {
      const SessionRecord& last = tracker.last_closed->record;
      take_up = last.sim == snapshot::sim_word(snapshot.sim) && last.track == session.track_name &&
                last.kind == snapshot::session_kind_word(session.session_kind) &&
                last.number == session.session_number;
      // A finished race is never taken up; only a restart begins it anew.
      if (take_up && last.kind == "race" && !last.attempts.empty() &&
          last.attempts.back().outcome == SessionStatus::finished) {
        if (is(change, SessionChangeKind::same)) return out;
        take_up = false;
      }
    }
    if (take_up) {
      tracker.open = session_reopen(std::move(*tracker.last_closed), t, snapshot);
      tracker.last_closed.reset();
    } else {
      tracker.open = session_open(t, snapshot, *me);
      out.save_open = true;
    }
  }

  OpenSession& open = *tracker.open;
  SessionRecord& record = open.record;

  const bool restart = change ? change->change == SessionChangeKind::restarted && open.has_driven
                              : session.phase == SessionPhase::before_start &&
                                    open.phase != SessionPhase::before_start && open.has_driven;
  if (restart) {
    Attempt& last = record.attempts.back();
    last.outcome = SessionStatus::restarted;
    last.ended_unix = t;
    ++record.restarts;
    session_attempt_start(open, t, snapshot.cars.size());
    out.save_open = true;
  }

  if (is(change, SessionChangeKind::rewound)) rewind_attempt(open, t, *change);

  open.phase = session.phase;
  if (session.in_realtime && driving_phase(session.phase)) {
    record.driving_s += std::min(1.0, std::max(0.0, t - open.last_step_at));
    open.has_driven = true;
  }
  open.last_step_at = t;

  Attempt& attempt = record.attempts.back();
  for (const RaceEvent& event : events) {
    RaceEvent copy = event;
    copy.t_s = std::max(0.0, t - open.attempt_started_at);
    attempt.events.push_back(std::move(copy));
  }
  attempt.cars = snapshot.cars.size();
  attempt.cars_in_class = static_cast<std::uint64_t>(
      std::count_if(snapshot.cars.begin(), snapshot.cars.end(),
                    [me](const CarSnapshot& car) { return car.class_ == me->class_; }));
  const bool race = session.session_kind == SessionKind::race;
  if (me->class_place != 0) {
    // Places shuffle on the grid until the first lap is under way.
    if (!attempt.start_class_place ||
        (race && session.phase == SessionPhase::green && attempt.laps.empty())) {
      attempt.start_class_place = me->class_place;
    }
    attempt.class_place = me->class_place;
    attempt.place = me->place;
  }
  if (race && me->status == snapshot::CarStatus::finished &&
      attempt.outcome == SessionStatus::in_progress) {
    attempt.outcome = SessionStatus::finished;
    record.status = SessionStatus::finished;
    if (session.in_realtime) finish_last_lap(open, *snapshot.player, *me);
    out.save_open = true;
  }

  if (session.in_realtime) step_laps(open, out, t, snapshot, *me, change);

  if (t - open.last_saved_at >= kSaveEvery_s) {
    out.save_open = true;
    open.last_saved_at = t;
  } else if (out.save_open) {
    open.last_saved_at = t;
  }
  return out;
}

TrackerStep session_tracker_step_no_event(SessionTracker& tracker, double t,
                                          const GameSnapshot& snapshot,
                                          std::span<const RaceEvent> events) {
  return session_tracker_step(tracker, t, snapshot, events, std::nullopt);
}

std::optional<ClosedSession> session_close(SessionTracker& tracker, double t) {
  if (!tracker.open) return std::nullopt;
  OpenSession open = std::move(*tracker.open);
  tracker.open.reset();
  ClosedSession closed{std::move(open.record), std::move(open.samples)};
  SessionRecord& record = closed.record;
  if (!record.attempts.empty()) {
    Attempt& last = record.attempts.back();
    if (last.outcome == SessionStatus::in_progress) {
      last.outcome =
          open.kind == SessionKind::race ? SessionStatus::abandoned : SessionStatus::finished;
    }
    if (!last.ended_unix) last.ended_unix = t;
    record.status = last.outcome;
  }
  record.ended_unix = t;
  tracker.last_closed = closed;
  return closed;
}

}  // namespace wendivalo::engine
