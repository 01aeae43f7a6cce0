/*
 * Drives the spoken calls about the session one function at a time: the opening, the changes of
 * phase, the pit lane under a caution, and the driver getting in and out of the car. A test builds
 * a snapshot with moment(), changes what its case needs, runs the call on a detector and compares
 * the events added to the vector, wording included. What was said or seen before lives in the
 * detector, so tests either write that memory by hand or call several times with rising times. The
 * wording also depends on the detector's language and on the installed switches, which each test
 * sets before making the detector.
 */
#include "engine/events/session_calls.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/events/event_stream.h"
#include "engine/events/tests/event_lines.h"
#include "engine/events/tests/player_car.h"
#include "engine/features/tests/installed_switches.h"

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

// The default time of 1 is the one that most tests here pass to the call under test. Without a
// clip argument the event is expected to have none.
RaceEvent session_ev(const char* kind, Priority priority, std::string say,
                     std::optional<std::string> clip = std::nullopt, double t = 1) {
  return RaceEvent{t, kind, priority, std::move(say), std::move(clip)};
}

// A race at an unknown track, 300 s in with 40 minutes left, the player P4
// among a few other cars, in the car.
GameSnapshot moment(SessionKind kind = SessionKind::race,
                    SessionPhase phase = SessionPhase::green) {
  GameSnapshot snap;
  snap.sim = Sim::lmu;
  snap.session.track_name = "Brookvale Raceway";
  snap.session.session_kind = kind;
  snap.session.session_number = 1;
  snap.session.phase = phase;
  // 300 s gone and 2700 s in all leave the 2400 s below, which is where "40 minutes" in the
  // expected sentences comes from. A test that changes one of these has to keep the others in step
  // if its sentence uses them.
  snap.session.time_s = 300;
  snap.session.end_time_s = 2700;
  snap.session.time_left_s = 2400;
  snap.session.track_length_m = 4000;
  // Stands for the driver sitting in the car; the tests set it to false for the menus or for
  // getting out.
  snap.session.in_realtime = true;
  // Without player data session_driver_calls answers no_car, whatever the list of cars holds.
  snap.player.emplace();
  CarSnapshot me;
  me.car_id = 7;
  me.driver = "Me Myself";
  me.is_player = true;
  me.place = 4;
  me.class_place = 4;
  me.laps = 3;
  // The player goes in first because me_of takes the front of the list; tests add other cars
  // behind.
  snap.cars.push_back(me);
  return snap;
}

TEST(session_opening_call, says_the_session_or_the_return_to_a_running_race) {
  struct Row {
    const char* name;
    SessionKind kind;
    SessionPhase phase;
    std::string track;
    double elapsed_s;
    bool pt;
    std::vector<RaceEvent> want;
  };
  // In a race the time gone by decides: 200 s still opens the session, 300 s is a return to the
  // car, with place and time left. Practice at 300 s is opened as a session all the same. An
  // unknown kind or an empty track name gives no sentence.
  const std::vector<Row> rows{
      {"joined 300 s into the race",
       SessionKind::race,
       SessionPhase::green,
       "Brookvale Raceway",
       300,
       false,
       {session_ev("back_in_car", Priority::engineer, "Back in the car. P4, 40 minutes left.")}},
      {"joined under the caution, Portuguese",
       SessionKind::race,
       SessionPhase::full_course_yellow,
       "Brookvale Raceway",
       300,
       true,
       {session_ev("back_in_car", Priority::engineer,
                   "De volta ao carro. P4, faltam 40 minutos.")}},
      {"200 s is still the start",
       SessionKind::race,
       SessionPhase::green,
       "Brookvale Raceway",
       200,
       false,
       {session_ev("session_start", Priority::info, "40 minutes of racing at Brookvale Raceway.")}},
      {"the guide's name of the track",
       SessionKind::practice,
       SessionPhase::green,
       "Circuit de Spa-Francorchamps",
       300,
       false,
       {session_ev("session_start", Priority::info, "40 minutes of practice at Spa.")}},
      {"the guide's name, Portuguese",
       SessionKind::practice,
       SessionPhase::green,
       "Circuit de Spa-Francorchamps",
       300,
       true,
       {session_ev("session_start", Priority::info, "40 minutos de treino em Spa.")}},
      {"unknown kind",
       SessionKind::unknown,
       SessionPhase::green,
       "Brookvale Raceway",
       300,
       false,
       {}},
      {"no track name", SessionKind::practice, SessionPhase::green, "", 300, false, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The driver is already in the car in these rows, so start_in_car holds nothing back.
    InstalledSwitches switches{{"s1.start_in_car", true}, {"w2.start_words", true}};
    EventDetector detector = events_detector_new(row.pt);
    // Marks the opening as not yet dealt with.
    detector.fresh = true;
    GameSnapshot snap = moment(row.kind, row.phase);
    snap.session.track_name = row.track;
    snap.session.time_s = row.elapsed_s;
    std::vector<RaceEvent> events;
    session_opening_call(detector, 1, snap, events);
    EXPECT_EVENTS(events, row.want);
    // Holds for the silent rows too: an opening that cannot be worded is dropped, not tried again
    // on the next step.
    EXPECT_FALSE(detector.fresh);
  }
}

TEST(session_opening_call, waits_for_the_driver_with_start_in_car) {
  // The same minute is played with and without the switch; only the moment of speaking and the
  // minutes named may differ.
  for (const bool wait : {true, false}) {
    SCOPED_TRACE(wait);
    InstalledSwitches switches{{"s1.start_in_car", wait}, {"w2.start_words", true}};
    EventDetector detector = events_detector_new(false);
    detector.fresh = true;
    GameSnapshot snap = moment(SessionKind::practice);
    snap.session.time_s = 0;
    snap.session.time_left_s = 3600;
    std::vector<RaceEvent> events;
    // A minute in the menus, then into the car.
    snap.session.in_realtime = false;
    // 61 calls, at t 0 to 60. Without the switch the first one speaks and the other 60 must stay
    // silent.
    for (int i = 0; i <= 60; ++i) session_opening_call(detector, i, snap, events);
    snap.session.in_realtime = true;
    // 3540 s are 59 minutes. The sentence takes the time left when it is spoken, not when the
    // session was first seen.
    snap.session.time_left_s = 3540;
    session_opening_call(detector, 61, snap, events);
    const std::vector<RaceEvent> want =
        wait ? std::vector<RaceEvent>{session_ev("session_start", Priority::info,
                                                 "59 minutes of practice at Brookvale Raceway.",
                                                 std::nullopt, 61)}
             : std::vector<RaceEvent>{session_ev("session_start", Priority::info,
                                                 "60 minutes of practice at Brookvale Raceway.",
                                                 std::nullopt, 0)};
    EXPECT_EVENTS(events, want);
  }
}

TEST(session_phase_calls, calls_each_phase_change) {
  // The defaults describe a running car halfway round the lap in a race, with the phase green on
  // the very first step. A row names only what differs from that, and an empty want stands for
  // silence.
  struct Row {
    const char* name = "";
    SessionKind kind = SessionKind::race;
    // nullopt means that no phase has been seen yet.
    std::optional<SessionPhase> from = std::nullopt;
    SessionPhase to = SessionPhase::green;
    bool pt = false;
    std::optional<SafetyCar> safety_car = std::nullopt;
    YellowState state = YellowState::none;
    bool pits_from_data = true;
    bool last_lap_left = true;
    CarStatus status = CarStatus::running;
    double lap_fraction = 0.5;
    bool in_pits = false;
    std::vector<RaceEvent> want = {};
  };
  // Green is called in a race after a caution or a formation lap, but not after a pause or on the
  // first step. A caution says "pits closed" unless the data shows them open and is trusted; the
  // shorter sentence then has a clip of its own, fcy_plain. In the grid order, P4 is in row 2, as
  // two cars share a row.
  const std::vector<Row> rows{
      {.name = "green after the caution",
       .from = SessionPhase::full_course_yellow,
       .want = {session_ev("green_flag", Priority::urgent, "Green, green, green!", "green_flag")}},
      {.name = "green after the formation, Portuguese",
       .from = SessionPhase::formation,
       .pt = true,
       .want = {session_ev("green_flag", Priority::urgent, "Bandeira verde! Vai, vai, vai!",
                           "green_flag")}},
      {.name = "green after the countdown in practice",
       .kind = SessionKind::practice,
       .from = SessionPhase::countdown},
      {.name = "green on the first step"},
      {.name = "green after a pause", .from = SessionPhase::paused},
      {.name = "safety car",
       .from = SessionPhase::green,
       .to = SessionPhase::full_course_yellow,
       .safety_car = SafetyCar::full,
       .want = {session_ev("safety_car", Priority::urgent,
                           "Safety car, safety car. No overtaking, stay close behind it.",
                           "safety_car")}},
      {.name = "pace car",
       .from = SessionPhase::green,
       .to = SessionPhase::full_course_yellow,
       .safety_car = SafetyCar::pace,
       .want = {session_ev("pace_car", Priority::urgent,
                           "Caution, caution. Pace car's out, no overtaking.", "pace_car")}},
      {.name = "virtual safety car",
       .from = SessionPhase::green,
       .to = SessionPhase::full_course_yellow,
       .safety_car = SafetyCar::virtual_,
       .want = {session_ev("vsc", Priority::urgent,
                           "VSC, VSC. Keep the delta positive, no overtaking.", "vsc")}},
      {.name = "caution with the pits open by the data",
       .from = SessionPhase::green,
       .to = SessionPhase::full_course_yellow,
       .state = YellowState::pits_open,
       .want = {session_ev("fcy", Priority::urgent, "Full course yellow. Slow down, no overtaking.",
                           "fcy_plain")}},
      {.name = "caution, the data not trusted",
       .from = SessionPhase::green,
       .to = SessionPhase::full_course_yellow,
       .state = YellowState::pits_open,
       .pits_from_data = false,
       .want = {session_ev("fcy", Priority::urgent,
                           "Full course yellow. Slow down, no overtaking, pits closed.", "fcy")}},
      {.name = "caution with the pits closed, Portuguese",
       .from = SessionPhase::green,
       .to = SessionPhase::full_course_yellow,
       .pt = true,
       .state = YellowState::pits_closed,
       .want = {session_ev("fcy", Priority::urgent,
                           "Amarela em toda a pista! Reduz, sem ultrapassagem, box fechado.",
                           "fcy")}},
      {.name = "caution, the pits open, Portuguese",
       .from = SessionPhase::green,
       .to = SessionPhase::full_course_yellow,
       .pt = true,
       .state = YellowState::pits_open,
       .want = {session_ev("fcy", Priority::urgent,
                           "Amarela em toda a pista! Reduz, sem ultrapassagem.", "fcy_plain")}},
      {.name = "formation, Portuguese",
       .from = SessionPhase::countdown,
       .to = SessionPhase::formation,
       .pt = true,
       .want = {session_ev("formation", Priority::engineer,
                           "Volta de apresentação. Aquece os pneus e segura a posição.",
                           "formation"),
                session_ev("grid_order", Priority::engineer, "Fila 2, P4.")}},
      {.name = "practice flag on track",
       .kind = SessionKind::practice,
       .from = SessionPhase::green,
       .to = SessionPhase::checkered,
       .want = {session_ev("session_flag", Priority::engineer,
                           "Checkered flag. Finish this lap, then box.")}},
      {.name = "practice flag in the pits",
       .kind = SessionKind::practice,
       .from = SessionPhase::green,
       .to = SessionPhase::checkered,
       .in_pits = true,
       .want = {session_ev("session_flag", Priority::engineer, "Checkered flag. Session's over.")}},
      {.name = "leader's flag",
       .from = SessionPhase::green,
       .to = SessionPhase::checkered,
       .want = {session_ev("leader_flag", Priority::engineer,
                           "Leader has the flag. Last lap, bring it home.")}},
      // 90 s laps: 8 s from the line.
      {.name = "leader's flag with our line 8 s away",
       .from = SessionPhase::green,
       .to = SessionPhase::checkered,
       .lap_fraction = 82.0 / 90.0},
      {.name = "our line 8 s away, not waited for",
       .from = SessionPhase::green,
       .to = SessionPhase::checkered,
       .last_lap_left = false,
       .lap_fraction = 82.0 / 90.0,
       .want = {session_ev("leader_flag", Priority::engineer,
                           "Leader has the flag. Last lap, bring it home.")}},
      {.name = "retired",
       .from = SessionPhase::green,
       .to = SessionPhase::checkered,
       .status = CarStatus::dnf},
      {.name = "already finished",
       .from = SessionPhase::green,
       .to = SessionPhase::checkered,
       .status = CarStatus::finished,
       .want = {session_ev("checkered", Priority::engineer,
                           "Checkered flag! You finish P4, from P6. Best lap 1:29.5.")}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Set from the row, as the same snapshot is worded or kept silent depending on them.
    InstalledSwitches switches{{"s1.fcy_pits_from_data", row.pits_from_data},
                               {"s1.last_lap_left", row.last_lap_left},
                               {"s1.finish_facts", true}};
    EventDetector detector = events_detector_new(row.pt);
    // Takes the place of an earlier step: the call compares this phase with the one in the
    // snapshot.
    detector.session.last_phase = row.from;
    // The finish sentence sets this beside the current place: sixth at the start and fourth now
    // gives "P4, from P6".
    detector.session.start_class_place = 6;
    // Slower than the car's own best of 89.5 s set below, and it is 89.5 that the finish sentence
    // gives as 1:29.5.
    detector.session.best_lap = 89.9;
    GameSnapshot snap = moment(row.kind, row.to);
    snap.session.safety_car = row.safety_car;
    snap.session.yellow_state = row.state;
    CarSnapshot& me = me_of(snap);
    me.status = row.status;
    me.last_lap_s = 90.0;
    me.best_lap_s = 89.5;
    // With a last lap of 90 s, a fraction of 82/90 puts the car at about 3644 of 4000 m, some 8 s
    // from the line; the default of one half leaves about 45 s. The leader's flag is kept back in
    // the first case when last_lap_left is on.
    me.lap_distance_m = row.lap_fraction * snap.session.track_length_m;
    me.in_pits = row.in_pits;
    std::vector<RaceEvent> events;
    session_phase_calls(detector, 1, snap, events);
    EXPECT_EVENTS(events, row.want);
    // The phase is stored in the silent cases as well, or the change would come up again on the
    // next step.
    EXPECT_EQ(detector.session.last_phase, row.to);
    // The same phase again says nothing.
    events.clear();
    session_phase_calls(detector, 2, snap, events);
    EXPECT_TRUE(events.empty());
  }
}

TEST(session_phase_calls, green_from_the_start_keeps_the_class_place_and_the_race_flag_is_seen) {
  EventDetector detector = events_detector_new(false);
  // The green that follows a countdown is the start of the race, the moment at which the class
  // place is kept for the finish.
  detector.session.last_phase = SessionPhase::countdown;
  GameSnapshot snap = moment(SessionKind::race, SessionPhase::green);
  // Not the 4 that moment() gives, so a 5 in the detector must come from this car at this step.
  me_of(snap).class_place = 5;
  std::vector<RaceEvent> events;
  session_phase_calls(detector, 1, snap, events);
  EXPECT_EQ(detector.session.start_class_place, 5);

  // The same detector goes on, now with green as the phase it remembers.
  snap.session.phase = SessionPhase::checkered;
  session_phase_calls(detector, 2, snap, events);
  // The race's flag and the player's own finish are two separate marks; the first alone must not
  // set the second.
  EXPECT_TRUE(detector.session.checkered_seen);
  EXPECT_FALSE(detector.session.finish_done) << "our own line is still to come";
}

TEST(session_phase_calls, grid_slot_on_the_formation_lap) {
  // Overall: 1 Moss and 2 Lind in Hypercars, then GT3s Bexley 3, Reyes 5,
  // us 6, Ortiz 7; a Hypercar on 4.
  const auto grid = [](bool ortiz_in_pits) {
    GameSnapshot snap = moment(SessionKind::race, SessionPhase::formation);
    snap.multi_class = true;
    CarSnapshot& me = me_of(snap);
    me.class_ = "GT3";
    me.place = 6;
    me.class_place = 3;
    struct Other {
      const char* driver;
      const char* class_;
      std::uint8_t place;
    };
    for (const Other& o : {Other{"Ann Moss", "Hypercar", 1}, Other{"Bo Lind", "Hypercar", 2},
                           Other{"Ivo Bexley", "GT3", 3}, Other{"Eli Park", "Hypercar", 4},
                           Other{"Cal Reyes", "GT3", 5}, Other{"Dee Ortiz", "GT3", 7}}) {
      CarSnapshot car;
      car.car_id = o.place;
      car.driver = o.driver;
      car.class_ = o.class_;
      car.place = o.place;
      // Place 7 is Ortiz, the car beside the player on the class grid.
      car.in_pits = ortiz_in_pits && o.place == 7;
      snap.cars.push_back(car);
    }
    return snap;
  };
  struct Row {
    const char* name;
    bool by_class;
    bool on_grid_only;
    bool ortiz_in_pits;
    Sim sim;
    std::optional<std::string> want;
  };
  // Two cars share a row, so place p is in row (p + 1) / 2, rounded down. In class the player is
  // third of Bexley, Reyes, us, Ortiz: row 2, with Ortiz beside and Bexley two places up, directly
  // ahead. Overall sixth is row 3, with Reyes (5) beside and Park (4) ahead. A neighbour who is in
  // the pits is left out of the sentence when grid_cars_on_grid is on.
  const std::vector<Row> rows{
      {"class grid", true, true, false, Sim::lmu,
       "P3 in class, row 2, beside Ortiz, Bexley ahead."},
      {"class grid, the car beside in the pits", true, true, true, Sim::lmu,
       "P3 in class, row 2, Bexley ahead."},
      {"a car in the pits still counts with the switch off", true, false, true, Sim::lmu,
       "P3 in class, row 2, beside Ortiz, Bexley ahead."},
      {"overall grid", false, true, false, Sim::lmu,
       "Row 3, P6 overall, beside Reyes, Park ahead."},
      {"not Le Mans Ultimate", true, true, false, Sim::iracing, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The first two follow the row; the other two stay on, so that the sentence is there to be
    // compared.
    InstalledSwitches switches{{"s1.grid_by_class", row.by_class},
                               {"s1.grid_cars_on_grid", row.on_grid_only},
                               {"s1.grid_order_kept", true},
                               {"w2.start_words", true}};
    EventDetector detector = events_detector_new(false);
    // The change from countdown to formation is what sets off both calls.
    detector.session.last_phase = SessionPhase::countdown;
    GameSnapshot snap = grid(row.ortiz_in_pits);
    snap.sim = row.sim;
    std::vector<RaceEvent> events;
    session_phase_calls(detector, 1, snap, events);
    // The formation call comes in every row and comes first; the grid order is an extra event
    // behind it, which the row with another sim does not get.
    std::vector<RaceEvent> want{session_ev(
        "formation", Priority::engineer,
        "Formation lap. Get some heat in the tires and hold your position.", "formation")};
    if (row.want) want.push_back(session_ev("grid_order", Priority::engineer, *row.want));
    EXPECT_EVENTS(events, want);
  }
}

TEST(session_pit_state_calls, last_lap_of_the_caution_and_pits_open_for_us) {
  struct Row {
    const char* name;
    SessionKind kind;
    // The state of the step before; the call speaks on a change and not on a state that lasts.
    std::optional<YellowState> before;
    YellowState now;
    // 0 is a car on the lead lap.
    std::int32_t laps_behind;
    bool pt;
    std::vector<RaceEvent> want;
  };
  // lead_lap opens the pits to cars on the lead lap only, so a car one lap down hears nothing
  // until pits_open. A car on the lead lap was told a step earlier and is not told again when the
  // pits open to all. The last lap before green is announced once.
  const std::vector<Row> rows{
      {"pits open",
       SessionKind::race,
       YellowState::pits_closed,
       YellowState::pits_open,
       0,
       false,
       {session_ev("pits_open", Priority::engineer, "Pits open.", "pits_open")}},
      {"pits open, Portuguese",
       SessionKind::race,
       YellowState::pits_closed,
       YellowState::pits_open,
       0,
       true,
       {session_ev("pits_open", Priority::engineer, "Box aberto.", "pits_open")}},
      {"lead lap while on it",
       SessionKind::race,
       YellowState::pits_closed,
       YellowState::lead_lap,
       0,
       false,
       {session_ev("pits_open", Priority::engineer, "Pits open.", "pits_open")}},
      {"lead lap for a lapped car",
       SessionKind::race,
       YellowState::pits_closed,
       YellowState::lead_lap,
       1,
       false,
       {}},
      {"open for all after the lead lap we were on",
       SessionKind::race,
       YellowState::lead_lap,
       YellowState::pits_open,
       0,
       false,
       {}},
      {"open for all after the lead lap we were not on",
       SessionKind::race,
       YellowState::lead_lap,
       YellowState::pits_open,
       1,
       false,
       {session_ev("pits_open", Priority::engineer, "Pits open.", "pits_open")}},
      {"green at the end of the lap",
       SessionKind::race,
       YellowState::pits_open,
       YellowState::last_lap,
       0,
       false,
       {session_ev("fcy_last_lap", Priority::engineer,
                   "Green at the end of this lap. Warm the tires and brakes.", "fcy_last_lap")}},
      {"green at the end of the lap, Portuguese",
       SessionKind::race,
       YellowState::pits_open,
       YellowState::last_lap,
       0,
       true,
       {session_ev("fcy_last_lap", Priority::engineer,
                   "Verde no fim dessa volta. Aquece pneus e freios.", "fcy_last_lap")}},
      {"last lap already said",
       SessionKind::race,
       YellowState::last_lap,
       YellowState::last_lap,
       0,
       false,
       {}},
      {"not a race",
       SessionKind::practice,
       YellowState::pits_closed,
       YellowState::pits_open,
       0,
       false,
       {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EventDetector detector = events_detector_new(row.pt);
    // Written by hand, so one call is enough to see the change.
    detector.session.last_pit_state = row.before;
    GameSnapshot snap = moment(row.kind, SessionPhase::full_course_yellow);
    snap.session.yellow_state = row.now;
    me_of(snap).laps_behind_leader = row.laps_behind;
    std::vector<RaceEvent> events;
    session_pit_state_calls(detector, 1, snap, events);
    EXPECT_EVENTS(events, row.want);
    // Remembered in silence too, outside races as well, so the next step compares with the right
    // state.
    EXPECT_EQ(detector.session.last_pit_state, row.now);
  }
}

TEST(session_driver_calls, radio_check_then_back_in_the_car_after_20_s_out) {
  InstalledSwitches switches{{"w2.start_words", true}};
  EventDetector detector = events_detector_new(false);
  GameSnapshot snap = moment(SessionKind::race, SessionPhase::grid_walk);
  std::vector<RaceEvent> events;
  // Moves the driver and the clock together; the events of all calls gather in one list that is
  // compared at the end.
  const auto at = [&](double t, bool in_car) {
    snap.session.in_realtime = in_car;
    return session_driver_calls(detector, t, snap, events);
  };
  // The first time in the car, still on the grid walk, gives the radio check with the starting
  // place.
  EXPECT_EQ(at(0, true), DriverPresence::in_car);
  snap.session.phase = SessionPhase::green;
  EXPECT_EQ(at(10, false), DriverPresence::out_of_car);
  // 15 s out is under the limit of 20 s, so the return passes without a word.
  EXPECT_EQ(at(25, true), DriverPresence::in_car);  // out for 15 s
  EXPECT_EQ(at(30, false), DriverPresence::out_of_car);
  // A second look at the empty car must not restart the count: measured from 40, the return at 55
  // would be 15 s and stay silent, but from 30 it is 25 s.
  EXPECT_EQ(at(40, false), DriverPresence::out_of_car);
  EXPECT_EQ(at(55, true), DriverPresence::in_car);  // out for 25 s
  // Four of the six calls add nothing; just the ones at 0 and 55 speak.
  EXPECT_EVENTS(
      events,
      (std::vector<RaceEvent>{
          session_ev("in_car", Priority::info, "Radio check. Starting P4.", std::nullopt, 0),
          session_ev("back_in_car", Priority::engineer, "Back in the car. P4, 40 minutes left.",
                     std::nullopt, 55)}));

  // in_realtime is true in this call, but without player data there is no car to be in.
  snap.player.reset();
  EXPECT_EQ(at(60, true), DriverPresence::no_car);
  // A new snapshot brings the player data back, so the next check rests on the missing is_player
  // mark alone.
  snap = moment();
  snap.cars.front().is_player = false;
  EXPECT_EQ(at(61, true), DriverPresence::no_car);
}

TEST(session_driver_calls, radio_check_names_the_session_outside_races) {
  InstalledSwitches switches{{"w2.start_words", true}};
  EventDetector detector = events_detector_new(true);
  GameSnapshot snap = moment(SessionKind::practice, SessionPhase::green);
  // A number other than the 1 of moment(), so the "2" in the sentence must come from the session.
  snap.session.session_number = 2;
  std::vector<RaceEvent> events;
  session_driver_calls(detector, 1, snap, events);
  // Outside a race the radio check names the session and its number in place of the starting
  // position, then the current place.
  EXPECT_EVENTS(
      events,
      (std::vector<RaceEvent>{session_ev("in_car", Priority::info, "Rádio ok. Treino 2, P4.")}));
}

}  // namespace
}  // namespace wendivalo::engine
