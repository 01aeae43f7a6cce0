/*
 * Turns successive game snapshots into radio calls about the session: the opening line, phase
 * changes and flags, yellow and pit states, and the driver getting in or out. The call functions
 * compare the snapshot with what the detector kept from the step before, store the new value, and
 * push events on the change, so a repeated snapshot says nothing twice. The same detector must
 * therefore be passed from step to step. The start of a race also leaves the starting class place
 * in the session watch, where the checkered call later reads it for the result.
 */
#include "engine/events/session_calls.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/events/event_push.h"
#include "engine/features/feature_registry.h"
#include "engine/records/field_readings.h"
#include "engine/verdicts/format_min_sec.h"
#include "engine/verdicts/track_guides.h"
#include "engine/words/lap_words.h"
#include "engine/words/start_words.h"
#include "engine/words/words_conventions.h"

namespace wendivalo::engine {
namespace {

using snapshot::CarSnapshot;
using snapshot::CarStatus;
using snapshot::GameSnapshot;
using snapshot::SafetyCar;
using snapshot::SessionKind;
using snapshot::SessionPhase;
using snapshot::Sim;
using snapshot::YellowState;

// A race joined later than this is joined, not started.
constexpr double kJoinedLateS = 240;
// Out of the car for less than this is a short hop, not a return.
constexpr double kShortHopS = 20;
// The leader's flag is not said when our own line is this close.
constexpr double kOwnLineSoonS = 10;

WordsContext words_context(const EventDetector& detector, const GameSnapshot& snapshot) {
  return WordsContext{detector.language_pt, snapshot.multi_class};
}

bool is_race(const GameSnapshot& snapshot) {
  return snapshot.session.session_kind == SessionKind::race;
}

std::string kind_word(const GameSnapshot& snapshot) {
  return std::string(snapshot::session_kind_word(snapshot.session.session_kind));
}

// Rounds to the nearest whole minute, so 29 s gives 0, 30 s gives 1 and 89 s still gives 1.
float minutes_left_rounded(const GameSnapshot& snapshot) {
  return std::round(snapshot.session.time_left_s / 60.0f);
}

// "Back in the car" with the minutes when the session has a length and at
// least a minute is left.
std::string back_in_car_words(const EventDetector& detector, const GameSnapshot& snapshot,
                              const CarSnapshot& car) {
  const float minutes = minutes_left_rounded(snapshot);
  // The test is on the rounded value: from 30 s left the words carry one minute, below that no
  // time at all.
  const bool has_time = snapshot.session.end_time_s > 0 && minutes >= 1;
  return words_back_in_car(words_context(detector, snapshot), car.class_place, has_time, minutes);
}

// The phases in which the radio check says where the car starts.
bool before_the_start(SessionPhase phase) {
  return phase == SessionPhase::formation || events_before_green_phase(phase);
}

// Place 0 means the place is not known; turning it into an empty optional keeps it from being
// reported as a starting place.
std::optional<std::uint8_t> known_place(std::uint8_t place) {
  if (place == 0) return std::nullopt;
  return place;
}

// The class place the race starts from; Le Mans Ultimate's is counted from
// the start places.
std::optional<std::uint8_t> start_place_of(const GameSnapshot& snapshot, const CarSnapshot& car) {
  // When no place can be counted from the start places, the class place the game gives now is used
  // instead, as for the other sims.
  if (snapshot.sim == Sim::lmu) {
    if (const std::optional<std::uint8_t> place = snapshot_class_place(snapshot, car)) return place;
  }
  return known_place(car.class_place);
}

// Pushes exactly one event, whose kind and words follow the safety car kind. A missing kind, or
// one not tested here, ends in the plain full course yellow.
void fcy_call(const EventDetector& detector, double t, const GameSnapshot& snapshot,
              std::vector<RaceEvent>& events) {
  const bool pt = detector.language_pt;
  const std::optional<SafetyCar> kind = snapshot.session.safety_car;
  if (kind == SafetyCar::full) {
    race_event_push(events, t, "safety_car", Priority::urgent, words_safety_car(pt));
  } else if (kind == SafetyCar::pace) {
    race_event_push(events, t, "pace_car", Priority::urgent, words_pace_car(pt));
  } else if (kind == SafetyCar::virtual_) {
    race_event_push(events, t, "vsc", Priority::urgent, words_vsc(pt));
  } else {
    // With the feature off the pits are always announced as closed. With it on, the words mention
    // closed pits only while the yellow state says so.
    const bool pits_closed = !feature_on("s1.fcy_pits_from_data") ||
                             snapshot.session.yellow_state == YellowState::pits_closed;
    race_event_push(
        events, t, "fcy", Priority::urgent,
        pits_closed ? words_pick(pt, "Full course yellow. Slow down, no overtaking, pits closed.",
                                 "Amarela em toda a pista! Reduz, sem ultrapassagem, box fechado.")
                    : words_pick(pt, "Full course yellow. Slow down, no overtaking.",
                                 "Amarela em toda a pista! Reduz, sem ultrapassagem."));
  }
}

// The grid slot said after the formation call, Le Mans Ultimate only.
void grid_order_call(const EventDetector& detector, double t, const GameSnapshot& snapshot,
                     std::vector<RaceEvent>& events) {
  if (snapshot.sim != Sim::lmu) return;
  const CarSnapshot* me = player_car(snapshot);
  // Without a known place of our own there is nothing to count the row or the neighbours from.
  if (me == nullptr || me->place == 0) return;

  const bool class_grid = snapshot.multi_class && feature_on("s1.grid_by_class");
  int place = me->place;
  if (class_grid) {
    // The class slot is one more than the number of class cars with a better known overall place.
    // With class cars at 3, 5 and 9 overall and us at 9, two are ahead and the slot is 3.
    place = 1;
    for (const CarSnapshot& car : snapshot.cars) {
      if (car.class_ == me->class_ && car.place != 0 && car.place < me->place) ++place;
    }
  }
  // Rows are two cars wide, odd places paired with the next even one. Place 5 is in row 3 beside 6
  // and behind 3; place 6 is in row 3 beside 5 and behind 4.
  const int row = (place + 1) / 2;
  const int beside = place % 2 == 1 ? place + 1 : place - 1;
  const std::optional<std::string_view> class_of =
      class_grid ? std::optional<std::string_view>(me->class_) : std::nullopt;
  const std::optional<std::string_view> name_beside =
      grid_neighbour_name(snapshot, beside, class_of);
  // The first row has nobody ahead, and place - 2 would not be a grid place there. The class
  // filter must match the way place was counted above, or the name would come from another slot.
  const std::optional<std::string_view> name_ahead =
      place >= 3 ? grid_neighbour_name(snapshot, place - 2, class_of) : std::nullopt;

  const WordsContext context = words_context(detector, snapshot);
  // Caps before narrowing, because 256 would wrap round to 0 in a byte.
  const auto as_byte = [](int v) { return static_cast<std::uint8_t>(std::min(v, 255)); };
  // First overall is also first in class, so the plain wording is used there even when the grid is
  // counted by class.
  std::string say =
      class_grid && me->place != 1
          ? words_class_grid_slot(context, as_byte(place), as_byte(row), name_beside, name_ahead)
          : words_grid_slot(context, as_byte(place), as_byte(row), name_beside, name_ahead);
  race_event_push(events, t, "grid_order", Priority::engineer, std::move(say));
}

// The race's checkered phase: the leader's flag while we are still running,
// the finish line at once when we have finished already.
void race_checkered_call(EventDetector& detector, double t, const GameSnapshot& snapshot,
                         std::vector<RaceEvent>& events) {
  SessionWatch& watch = detector.session;
  // Set before the car is looked up, so the flag is remembered even when the snapshot has no
  // player car.
  watch.checkered_seen = true;
  const CarSnapshot* me = player_car(snapshot);
  if (me == nullptr) return;
  const WordsContext context = words_context(detector, snapshot);
  switch (me->status) {
    case CarStatus::dnf:
    case CarStatus::dq:
      return;
    case CarStatus::running: {
      // The last lap is the better guess at the pace of this one; the best lap stands in when
      // there is none. With neither, or without a track length, the leader's flag is said without
      // the check below.
      const std::optional<double> lap = me->last_lap_s ? me->last_lap_s : me->best_lap_s;
      const double length = snapshot.session.track_length_m;
      if (lap && length > 0 && feature_on("s1.last_lap_left")) {
        // The clamp keeps a distance slightly outside the lap from giving a negative or overlong
        // remainder. With a 90 s lap on 5000 m, at 4500 m about 9 s are left and nothing is said;
        // at 4000 m it is 18 s and the call goes out.
        const double done = std::clamp(me->lap_distance_m / length, 0.0, 1.0);
        if ((1 - done) * *lap < kOwnLineSoonS) return;  // our own line says it all
      }
      race_event_push(events, t, "leader_flag", Priority::engineer,
                      words_last_lap(context, me->class_place));
      return;
    }
    case CarStatus::finished: {
      // Our own count may lack a lap the game knows, so the faster of the two is taken: 92.4
      // counted and 91.8 from the game gives 91.8. With the feature off only our own count is
      // used.
      std::optional<double> best = watch.best_lap;
      if (me->best_lap_s && feature_on("s1.finish_facts")) {
        best = best ? std::min(*best, *me->best_lap_s) : *me->best_lap_s;
      }
      const std::optional<std::string> best_text =
          best ? std::optional<std::string>(format_min_sec(*best)) : std::nullopt;
      // The starting place goes in as a flag and a value; the 0 is only a filler for when the flag
      // is false.
      race_event_push(
          events, t, "checkered", Priority::engineer,
          words_checkered_result(context, me->class_place, watch.start_class_place.has_value(),
                                 watch.start_class_place.value_or(0), best_text, std::nullopt));
      // Said now: the lap count rising at the same line must not say it again.
      watch.finish_done = true;
      return;
    }
  }
}

}  // namespace

// Leaves the phase, driver flags, starting place and best lap as they are. Clearing last_phase
// here would make the next step look like a phase change and could repeat its call.
void session_watch_rewind(SessionWatch& watch) {
  watch.pending_lap.reset();
  watch.prev_lap = LastLapRecord{};
  watch.lap_seen.reset();
  watch.fuel_use = LapUseTracker{};
  watch.energy_use = LapUseTracker{};
}

// Works out each candidate's place in the same way as grid_order_call counts ours, and the two
// must stay in step. The player is never returned as a neighbour but is still counted when others
// are placed.
std::optional<std::string_view> grid_neighbour_name(const GameSnapshot& snapshot, int grid_place,
                                                    std::optional<std::string_view> class_of) {
  const bool on_grid_only = feature_on("s1.grid_cars_on_grid");
  for (const CarSnapshot& car : snapshot.cars) {
    if (car.is_player || car.place == 0) continue;
    if (class_of && car.class_ != *class_of) continue;
    int place = car.place;
    if (class_of) {
      // With class cars at 2, 4 and 7 overall, the one at 7 gets place 3, whether or not one of
      // the cars ahead is the player.
      place = 1;
      for (const CarSnapshot& other : snapshot.cars) {
        if (other.class_ == car.class_ && other.place != 0 && other.place < car.place) ++place;
      }
    }
    if (place != grid_place) continue;
    // Tested after the counting, so a car in the pits still holds its slot. The slot then goes
    // unnamed instead of the cars behind moving up.
    if (on_grid_only && (car.in_pits || car.in_garage)) continue;
    return car.driver;
  }
  return std::nullopt;
}

// Speaks at most once for each time the detector is marked fresh, either as a return to a running
// race or as the start of a session.
void session_opening_call(EventDetector& detector, double t, const GameSnapshot& snapshot,
                          std::vector<RaceEvent>& events) {
  if (!detector.fresh) return;
  // Returns with fresh still set, so the opening waits for the first step with the driver in the
  // car.
  if (feature_on("s1.start_in_car") && !snapshot.session.in_realtime) return;
  // The one chance is spent from here on, even when a missing session kind or track name below
  // means nothing is said.
  detector.fresh = false;

  const snapshot::SessionSnapshot& session = snapshot.session;
  const CarSnapshot* me = player_car(snapshot);
  const bool running =
      session.phase == SessionPhase::green || session.phase == SessionPhase::full_course_yellow;
  // At 300 s into a green race the driver is welcomed back; at 120 s the normal opening is used.
  // Without a player car there is no place to report, so a late join also goes on to the normal
  // opening.
  if (is_race(snapshot) && running && session.time_s > kJoinedLateS && me != nullptr) {
    race_event_push(events, t, "back_in_car", Priority::engineer,
                    back_in_car_words(detector, snapshot, *me));
    return;
  }
  if (session.session_kind == SessionKind::unknown || session.track_name.empty()) return;
  const TrackGuide* guide = track_guide_for(session.track_name);
  // A guide's name for the track is preferred to the one the game sends.
  const std::string& track = guide != nullptr ? guide->name : session.track_name;
  const float minutes = minutes_left_rounded(snapshot);
  race_event_push(
      events, t, "session_start", Priority::info,
      words_session_start(detector.language_pt, kind_word(snapshot), track, minutes > 0, minutes));
}

// Acts only on the step where the phase differs from the last one, so each phase is announced on
// entry and not while it lasts.
void session_phase_calls(EventDetector& detector, double t, const GameSnapshot& snapshot,
                         std::vector<RaceEvent>& events) {
  SessionWatch& watch = detector.session;
  const SessionPhase phase = snapshot.session.phase;
  if (watch.last_phase == phase) return;
  const std::optional<SessionPhase> from = watch.last_phase;
  // Stored for every phase, including those without a call, because green decides by the phase it
  // came from. The old value has to be copied out first.
  watch.last_phase = phase;
  const bool pt = detector.language_pt;

  switch (phase) {
    case SessionPhase::green: {
      // With no earlier phase the race was already green when watching began, so there was no
      // start to announce.
      if (!is_race(snapshot) || !from) return;
      // Only a real start records the starting place. Green after a full course yellow is
      // announced too but leaves that place alone, so the result still compares with the grid.
      if (*from == SessionPhase::before_start || *from == SessionPhase::formation ||
          *from == SessionPhase::countdown) {
        const CarSnapshot* me = player_car(snapshot);
        watch.start_class_place = me != nullptr ? start_place_of(snapshot, *me) : std::nullopt;
      } else if (*from != SessionPhase::full_course_yellow) {
        // Green from other phases, such as paused or stopped, is not announced.
        return;
      }
      race_event_push(events, t, "green_flag", Priority::urgent, words_green_flag(pt));
      return;
    }
    case SessionPhase::full_course_yellow:
      fcy_call(detector, t, snapshot, events);
      return;
    case SessionPhase::formation:
      race_event_push(
          events, t, "formation", Priority::engineer,
          words_pick(pt, "Formation lap. Get some heat in the tires and hold your position.",
                     "Volta de apresentação. Aquece os pneus e segura a posição."));
      grid_order_call(detector, t, snapshot, events);
      return;
    case SessionPhase::checkered: {
      if (is_race(snapshot)) {
        race_checkered_call(detector, t, snapshot, events);
        return;
      }
      // Outside a race the flag matters only to a driver in the car.
      if (!snapshot.session.in_realtime) return;
      const CarSnapshot* me = player_car(snapshot);
      // A car out on the track still has its lap to bring home, while one in the pits or garage
      // has not; the words differ accordingly.
      const bool lap_to_finish =
          snapshot.player.has_value() && me != nullptr && !me->in_pits && !me->in_garage;
      race_event_push(events, t, "session_flag", Priority::engineer,
                      words_checkered_flag(pt, lap_to_finish));
      return;
    }
    // Listed by name instead of under a default, so a compiler that warns about unhandled enum
    // values can point out a phase added later.
    case SessionPhase::before_start:
    case SessionPhase::reconnaissance:
    case SessionPhase::grid_walk:
    case SessionPhase::countdown:
    case SessionPhase::stopped:
    case SessionPhase::paused:
    case SessionPhase::unknown:
      return;
  }
}

void session_pit_state_calls(EventDetector& detector, double t, const GameSnapshot& snapshot,
                             std::vector<RaceEvent>& events) {
  SessionWatch& watch = detector.session;
  const YellowState state = snapshot.session.yellow_state;
  const std::optional<YellowState> before = watch.last_pit_state;
  // Stored before any return, so the comparison on the next step is always with the step just
  // before it.
  watch.last_pit_state = state;
  if (!is_race(snapshot)) return;

  // This call does not depend on the phase test below; the state itself says the yellow is about
  // to end.
  if (state == YellowState::last_lap && before != YellowState::last_lap) {
    race_event_push(
        events, t, "fcy_last_lap", Priority::engineer,
        words_pick(detector.language_pt, "Green at the end of this lap. Warm the tires and brakes.",
                   "Verde no fim dessa volta. Aquece pneus e freios."));
  }
  if (snapshot.session.phase != SessionPhase::full_course_yellow) return;
  const CarSnapshot* me = player_car(snapshot);
  // Without a player car we count as not on the lead lap, so only the state that opens the pits
  // for everyone counts.
  const bool on_lead_lap = me != nullptr && me->laps_behind_leader == 0;
  // Open for us: open for everyone, or open for the lead lap and we are on it.
  const auto open_for_us = [on_lead_lap](std::optional<YellowState> s) {
    return s == YellowState::pits_open || (s == YellowState::lead_lap && on_lead_lap);
  };
  // One lap down, a change from closed to lead_lap is silent and the later pits_open is called. On
  // the lead lap the call comes at lead_lap and pits_open adds nothing. Both states are judged by
  // our present lap, so gaining a lap back alone triggers no call.
  if (open_for_us(state) && !open_for_us(before)) {
    race_event_push(events, t, "pits_open", Priority::engineer,
                    words_pits_open(detector.language_pt));
  }
}

// Follows the driver in and out of the car and tells the caller which of the three conditions
// holds now. The first entry gets the radio check, later ones a welcome back if the absence was
// long enough.
DriverPresence session_driver_calls(EventDetector& detector, double t, const GameSnapshot& snapshot,
                                    std::vector<RaceEvent>& events) {
  const CarSnapshot* me = player_car(snapshot);
  // Leaves the watch untouched, so a step without car data does not count as getting out.
  if (me == nullptr || !snapshot.player) return DriverPresence::no_car;

  SessionWatch& watch = detector.session;
  const bool in_car = snapshot.session.in_realtime;
  if (in_car != watch.driver_in_car) {
    watch.driver_in_car = in_car;
    if (!in_car) {
      watch.out_of_car_since = t;
    } else if (watch.was_in_car) {
      const std::optional<double> out_since = watch.out_of_car_since;
      watch.out_of_car_since.reset();
      // Out at 100 s and back at 115 s is silent; back at 120 s is exactly 20 s and is called.
      if (out_since && t - *out_since >= kShortHopS) {
        race_event_push(events, t, "back_in_car", Priority::engineer,
                        back_in_car_words(detector, snapshot, *me));
      }
    } else {
      // Stays set for later entries, so the radio check is not given a second time on the same
      // watch.
      watch.was_in_car = true;
      watch.out_of_car_since.reset();
      race_event_push(events, t, "in_car", Priority::info,
                      words_radio_check(words_context(detector, snapshot), kind_word(snapshot),
                                        snapshot.session.session_number, me->class_place,
                                        before_the_start(snapshot.session.phase)));
    }
  }
  return in_car ? DriverPresence::in_car : DriverPresence::out_of_car;
}

}  // namespace wendivalo::engine
