/*
 * Checks the calls made at the end of a lap, for time left and for low fuel, plus the fuel use per
 * lap they rest on. Whole-race tests run a scenario through race_events_step and filter the events
 * with step_into; the others change a snapshot by hand and call the function under test directly.
 * State between calls lives in the EventDetector, so many tests first show it a starting snapshot
 * and then the one that matters. Expected calls are mostly built with ev and compared as text
 * lines.
 */
#include "engine/events/lap_calls.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/events/event_stream.h"
#include "engine/events/tests/event_lines.h"
#include "engine/events/tests/player_car.h"
#include "engine/features/tests/installed_switches.h"
#include "snapshot/testing/scenario_builder.h"

namespace wendivalo::engine {
namespace {

using snapshot::CarSnapshot;
using snapshot::GameSnapshot;
using snapshot::SessionKind;
using snapshot::SessionPhase;
using snapshot::Sim;
using snapshot::testing::ScenarioBuilder;
using snapshot::testing::ScenarioFrame;

// The time defaults to 0 to match step_into, which clears times. Tests that call one function
// directly pass the time they expect.
RaceEvent ev(const char* kind, Priority priority, std::string say,
             std::optional<std::string> clip = std::nullopt, double t = 0) {
  return RaceEvent{t, kind, priority, std::move(say), std::move(clip)};
}

// A race at lap 3 on a 4000 m track, the player P3 with a 90.0 s best.
GameSnapshot lap_moment(SessionKind kind = SessionKind::race) {
  GameSnapshot snap;
  snap.sim = Sim::lmu;
  snap.session.track_name = "Brookvale Raceway";
  snap.session.session_kind = kind;
  snap.session.phase = SessionPhase::green;
  // No lap count or end time is set here, so the race has no known end until a test gives it one.
  snap.session.track_length_m = 4000;
  snap.session.in_realtime = true;
  snap.player.emplace();
  snap.player->fuel = 50;
  CarSnapshot me;
  me.car_id = 3;
  me.driver = "Me Myself";
  me.class_ = "GT3";
  me.is_player = true;
  me.place = 3;
  me.class_place = 3;
  me.laps = 3;
  me.last_lap_s = 90.5;
  me.best_lap_s = 90.0;
  snap.cars.push_back(me);
  return snap;
}

// The snapshot after crossing the line into `laps` with a lap of `lap_s`.
GameSnapshot after_lap(GameSnapshot snap, std::int16_t laps, std::optional<double> lap_s) {
  // snap is a copy, so one base snapshot can serve for many laps.
  me_of(snap).laps = laps;
  me_of(snap).last_lap_s = lap_s;
  return snap;
}

// The list is new on each call, so what comes back was said at this t alone. A lap still waiting
// for its time is kept in the detector, not here.
std::vector<RaceEvent> completion(EventDetector& detector, double t, const GameSnapshot& snap) {
  std::vector<RaceEvent> events;
  lap_completion_calls(detector, t, snap, events);
  return events;
}

// race_events_step also returns calls of other families, such as blue_flag. A kind missing from
// this list silently drops out of the whole-race tests, and the array size has to match the number
// of names.
bool is_ours(std::string_view kind) {
  static constexpr std::array<std::string_view, 19> kKinds{
      "session_start", "back_in_car", "in_car",    "green_flag",   "safety_car",
      "pace_car",      "vsc",         "fcy",       "formation",    "grid_order",
      "session_flag",  "leader_flag", "checkered", "fcy_last_lap", "pits_open",
      "last_lap",      "lap",         "time_left", "fuel_low"};
  return std::find(kKinds.begin(), kKinds.end(), kind) != kKinds.end();
}

// Runs one step and keeps this family's calls, their times cleared.
void step_into(EventDetector& detector, const ScenarioFrame& frame, std::vector<RaceEvent>& said) {
  for (RaceEvent& e : race_events_step(detector, frame.t, frame.snapshot)) {
    if (!is_ours(e.kind)) continue;
    e.t_s = 0;
    said.push_back(std::move(e));
  }
}

// The id must belong to a car in the snapshot, as the search result is dereferenced directly.
const CarSnapshot& car_of(const GameSnapshot& snap, std::int32_t id) {
  return *std::find_if(snap.cars.begin(), snap.cars.end(),
                       [id](const CarSnapshot& c) { return c.car_id == id; });
}

TEST(lap_completion_calls, ten_lap_race_from_the_grid_to_the_flag) {
  InstalledSwitches switches{{"sx.session_identity", true}, {"s1.last_lap_count", true},
                             {"s1.last_lap_left", true},    {"s1.finish_facts", true},
                             {"s1.start_in_car", true},     {"w2.start_words", true},
                             {"w2.no_labels", true},        {"rv.fuel_clause", true}};
  ScenarioBuilder race(Sim::lmu);
  race.track("Brookvale Raceway", 4000);
  race.session(SessionKind::race, 1);
  // Kim laps in 89 s and is done after 890 s, while the player needs 821.1 s for nine laps and
  // 912.8 s for ten. So the leader's flag falls inside the player's tenth lap, which is what
  // brings the leader_flag call.
  const int kim = race.add_car("Kim Alder", {89.0});
  const int me =
      race.add_player("Me Myself", {92.0, 90.0, 91.0, 91.5, 91.2, 91.4, 91.3, 91.6, 91.1, 91.7});
  race.add_car("Ivo Bexley", {93.0});
  EventDetector detector = events_detector_new(false);
  std::vector<RaceEvent> said;
  const auto step = [&] {
    ScenarioFrame frame = race.step(0.5);
    // Written into the frame before the detector sees it, so every step shows a ten-lap race.
    frame.snapshot.session.max_laps = 10;
    step_into(detector, frame, said);
    return frame;
  };

  // One step ahead of the formation phase, so the detector meets the session before the phase
  // changes start.
  step();
  race.phase(SessionPhase::formation);
  for (int i = 0; i < 4; ++i) step();
  race.phase(SessionPhase::green);
  // The leader takes the flag on the step in which he crosses the line.
  for (int i = 0; i < 4000; ++i) {
    const ScenarioFrame frame = step();
    const CarSnapshot& leader = car_of(frame.snapshot, kim);
    // At 89 s for 4000 m the leader covers about 22.5 m in a 0.5 s step, so the 30 m window before
    // the line can't be stepped over. The frame in hand has already been fed; the new phase shows
    // in the frames built after it.
    if (leader.laps == 9 && leader.lap_distance_m > 4000 - 30) race.phase(SessionPhase::checkered);
    // The player needs 912.8 s, about 1830 steps, so the 4000-step limit matters only if he is
    // never marked finished.
    if (car_of(frame.snapshot, me).status == snapshot::CarStatus::finished) break;
  }
  // Five more seconds, longer than the 3 s a lap report may wait for its time, so the report of
  // lap 10 still gets into the list.
  for (int i = 0; i < 10; ++i) step();

  // The plain report changes its wording with the lap number: 1, 4, 7 and 10 put the time first, 5
  // and 8 say "in", and 3, 6 and 9 put the lap first with a comma. A personal best has a wording
  // of its own. At the end of laps 9 and 10, last_lap and checkered come before the lap report.
  EXPECT_EVENTS(
      said,
      (std::vector<RaceEvent>{
          ev("session_start", Priority::info, "Race at Brookvale Raceway."),
          ev("in_car", Priority::info, "Radio check. Starting P2."),
          ev("formation", Priority::engineer,
             "Formation lap. Get some heat in the tires and hold your position.", "formation"),
          ev("grid_order", Priority::engineer, "Row 1, P2, beside Alder."),
          ev("green_flag", Priority::urgent, "Green, green, green!", "green_flag"),
          ev("lap", Priority::info, "1:32.0, lap 1. P2."),
          ev("lap", Priority::engineer, "Personal best! 1:30.0, lap 2. P2."),
          ev("lap", Priority::info, "Lap 3, 1:31.0. P2."),
          ev("lap", Priority::info, "1:31.5, lap 4. P2."),
          ev("lap", Priority::info, "Lap 5 in 1:31.2. P2."),
          ev("lap", Priority::info, "Lap 6, 1:31.4. P2."),
          ev("lap", Priority::info, "1:31.3, lap 7. P2."),
          ev("lap", Priority::info, "Lap 8 in 1:31.6. P2."),
          ev("last_lap", Priority::engineer, "Last lap, P2. Bring it home."),
          ev("lap", Priority::info, "Lap 9, 1:31.1. P2."),
          ev("leader_flag", Priority::engineer, "Leader has the flag. Last lap, bring it home."),
          ev("checkered", Priority::engineer, "Checkered flag! You finish P2. Best lap 1:30.0."),
          ev("lap", Priority::info, "1:31.7, lap 10. P2."),
      }));
}

// F1 25 holds the player's lap number on the last lap at the flag and marks
// the car finished with the new last-lap time: the report names lap 3.
TEST(lap_completion_calls, a_finish_with_the_lap_number_held_reports_the_last_lap) {
  InstalledSwitches switches{
      {"sx.session_identity", true}, {"s1.finish_facts", true}, {"w2.no_labels", true}};
  ScenarioBuilder race(Sim::f1);
  race.track("Brookvale Raceway", 4000);
  race.session(SessionKind::race, 1);
  const int kim = race.add_car("Kim Alder", {80.0});
  // The last lap, 85.5, differs from the 82.1 before it, so a new time shows up even though the
  // lap number does not move.
  race.add_player("Me Myself", {85.5, 82.1, 85.5});
  race.phase(SessionPhase::green);
  EventDetector detector = events_detector_new(false);
  std::vector<RaceEvent> said;
  // Past the line the game still shows the last lap under way.
  const auto hold_lap = [](ScenarioFrame& frame) {
    // Acts only on the player's car once it is finished: laps goes back to 2 and the lap under way
    // to 3. The return value tells the loop that this frame was held.
    for (CarSnapshot& car : frame.snapshot.cars) {
      if (!car.is_player || car.status != snapshot::CarStatus::finished) continue;
      car.laps = 2;
      frame.snapshot.player->lap_number = 3;
      return true;
    }
    return false;
  };
  int after_line = 0;
  for (int i = 0; i < 2000 && after_line < 10; ++i) {
    ScenarioFrame frame = race.step(0.5);
    frame.snapshot.session.max_laps = 3;
    const CarSnapshot& leader = car_of(frame.snapshot, kim);
    if (leader.laps == 2 && leader.lap_distance_m > 4000 - 30) race.phase(SessionPhase::checkered);
    // Held before step_into, so the detector never sees the raised lap number. Ten held frames are
    // 5 s, past the 3 s a report may wait.
    if (hold_lap(frame)) ++after_line;
    step_into(detector, frame, said);
  }
  // Stops here when the player did not finish within the 2000 steps, as the comparison below would
  // then be about a race cut short.
  ASSERT_EQ(after_line, 10);
  std::erase_if(said, [](const RaceEvent& e) { return e.kind != "lap" && e.kind != "checkered"; });
  EXPECT_EVENTS(
      said,
      (std::vector<RaceEvent>{
          ev("lap", Priority::info, "1:25.5, lap 1. P2."),
          ev("lap", Priority::engineer, "Personal best! 1:22.1, lap 2. P2."),
          ev("checkered", Priority::engineer, "Checkered flag! You finish P2. Best lap 1:22.1."),
          ev("lap", Priority::info, "Lap 3, 1:25.5. P2."),
      }));
}

TEST(time_left_fuel_calls, timed_race_counts_the_clock_down_and_has_no_last_lap) {
  InstalledSwitches switches{
      {"sx.session_identity", true}, {"s1.last_lap_count", true}, {"nr.speak_recheck", false}};
  ScenarioBuilder race(Sim::f1);
  race.track("Brookvale Raceway", 4000);
  race.session(SessionKind::race, 1).phase(SessionPhase::green);
  race.add_car("Kim Alder", {89.0});
  race.add_player("Me Myself", {90.0, 90.4});
  EventDetector detector = events_detector_new(false);
  std::vector<RaceEvent> said;
  for (int i = 0; i < 2700; ++i) {
    ScenarioFrame frame = race.step(1.0);
    frame.snapshot.session.end_time_s = 2700;
    // Derived from the session clock, so time left falls by 1 s a step and passes each mark once.
    frame.snapshot.session.time_left_s = static_cast<float>(2700 - frame.snapshot.session.time_s);
    step_into(detector, frame, said);
  }
  std::erase_if(said,
                [](const RaceEvent& e) { return e.kind != "time_left" && e.kind != "last_lap"; });
  // No 30-minute call: that mark needs a session of 60 minutes and this one has 45. The filter
  // lets last_lap through to show that it does not come in a timed race.
  EXPECT_EVENTS(said, (std::vector<RaceEvent>{
                          ev("time_left", Priority::engineer, "10 minutes left. P2."),
                          ev("time_left", Priority::engineer, "5 minutes left. P2."),
                          ev("time_left", Priority::engineer, "2 minutes left. P2."),
                      }));
}

TEST(lap_completion_calls, lap_waits_for_the_game_time_at_most_3_s) {
  InstalledSwitches switches{{"w2.no_labels", true}};
  EventDetector detector = events_detector_new(false);
  const GameSnapshot start = lap_moment(SessionKind::practice);
  // The first snapshot only gives the detector a lap and a time to start from; no lap has been
  // completed yet.
  EXPECT_TRUE(completion(detector, 0, start).empty());

  // The new time comes a second after the line.
  EXPECT_TRUE(completion(detector, 100, after_lap(start, 4, 90.5)).empty());
  // 90.5 is still the time of the lap before, so lap 4 waits. At 101 the value changes to 91.2 and
  // is taken as the time of lap 4.
  EXPECT_TRUE(completion(detector, 100.5, after_lap(start, 4, 90.5)).empty());
  EXPECT_EVENTS(
      completion(detector, 101, after_lap(start, 4, 91.2)),
      (std::vector<RaceEvent>{ev("lap", Priority::info, "1:31.2, lap 4.", std::nullopt, 101)}));

  // A time that never changes: dropped after 3 s, and a late change says nothing.
  EXPECT_TRUE(completion(detector, 200, after_lap(start, 5, 91.2)).empty());
  EXPECT_TRUE(completion(detector, 202.9, after_lap(start, 5, 91.2)).empty());
  // At exactly 3 s the lap is given up and pending_lap is cleared, so the new time at 204 finds
  // nothing left to report.
  EXPECT_TRUE(completion(detector, 203, after_lap(start, 5, 91.2)).empty());
  EXPECT_FALSE(detector.session.pending_lap.has_value());
  EXPECT_TRUE(completion(detector, 204, after_lap(start, 5, 91.6)).empty());

  // A lap whose time is there at the line is said at once.
  EXPECT_EVENTS(
      completion(detector, 300, after_lap(start, 6, 90.8)),
      (std::vector<RaceEvent>{ev("lap", Priority::info, "Lap 6, 1:30.8.", std::nullopt, 300)}));
}

TEST(lap_completion_calls, report_rhythm_of_a_long_race) {
  InstalledSwitches switches{{"rv.short_lap_reports", true}, {"w2.no_labels", true}};
  struct Row {
    const char* name;
    float time_left_s;
    double lap_s;
    std::optional<std::int16_t> new_place_on;  // P4 from this lap on
    std::vector<std::string> want;
  };
  // Time left stays fixed through a row, so the rhythm does not change half way. A new place adds
  // a report on lap 6 without shifting the rhythm: lap 7 stays silent and lap 8 is said as before.
  // With 60 s laps, lap 4 is said as well as lap 6.
  const std::vector<Row> rows{
      {"40 minutes left: every 4th lap",
       2400,
       90,
       std::nullopt,
       {"1:30.4, lap 4. P3.", "Lap 8 in 1:30.8. P3."}},
      {"a new place is news",
       2400,
       90,
       6,
       {"1:30.4, lap 4. P3.", "Lap 6, 1:30.6. P4.", "Lap 8 in 1:30.8. P4."}},
      {"20 minutes left: every lap",
       1200,
       90,
       std::nullopt,
       {"1:30.4, lap 4. P3.", "Lap 5 in 1:30.5. P3.", "Lap 6, 1:30.6. P3.", "1:30.7, lap 7. P3.",
        "Lap 8 in 1:30.8. P3."}},
      {"20 minutes left, short laps: every 3rd lap",
       1200,
       60,
       std::nullopt,
       {"1:00.4, lap 4. P3.", "Lap 6, 1:00.6. P3."}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EventDetector detector = events_detector_new(false);
    GameSnapshot snap = lap_moment();
    snap.session.end_time_s = 2700;
    snap.session.time_left_s = row.time_left_s;
    me_of(snap).best_lap_s = row.lap_s;
    // Lap 3 is the starting point, so lap 4 in the loop is the first one the detector sees
    // completed.
    completion(detector, 0, snap);
    std::vector<std::string> said;
    for (std::int16_t lap = 4; lap <= 8; ++lap) {
      // Each lap a tenth slower: never a best.
      GameSnapshot now = after_lap(snap, lap, row.lap_s + lap / 10.0);
      if (row.new_place_on && lap >= *row.new_place_on) me_of(now).class_place = 4;
      // One call per lap is enough: 90.4, 90.5 and so on each differ from the time before, so no
      // report has to wait.
      for (const RaceEvent& e : completion(detector, lap * 100.0, now)) said.push_back(e.say);
    }
    EXPECT_EQ(said, row.want);
  }
}

TEST(lap_completion_calls, a_best_is_news_from_lap_2_without_a_contact_inside_it) {
  struct Row {
    const char* name;
    std::int16_t lap;
    std::optional<double> last_hit_before_line_s;
    double game_best_s;
    RaceEvent want;
  };
  // A lap is called a best only when it is not the first, no contact falls inside it and the
  // game's own best is not quicker: 89.0 against 88.5 stays a plain report with info priority.
  const std::vector<Row> rows{
      {"best on lap 1", 1, std::nullopt, 89.0,
       ev("lap", Priority::info, "1:29.0, lap 1. P3.", std::nullopt, 200)},
      {"contact inside the lap", 5, 30.0, 89.0,
       ev("lap", Priority::info, "Lap 5 in 1:29.0. P3.", std::nullopt, 200)},
      {"contact before the lap", 5, 120.0, 89.0,
       ev("lap", Priority::engineer, "Personal best! 1:29.0, lap 5. P3.", std::nullopt, 200)},
      {"clean best", 5, std::nullopt, 89.0,
       ev("lap", Priority::engineer, "Personal best! 1:29.0, lap 5. P3.", std::nullopt, 200)},
      {"slower than the game's own best", 5, std::nullopt, 88.5,
       ev("lap", Priority::info, "Lap 5 in 1:29.0. P3.", std::nullopt, 200)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EventDetector detector = events_detector_new(false);
    GameSnapshot snap = lap_moment();
    snap.session.max_laps = 30;
    me_of(snap).best_lap_s = row.game_best_s;
    // The lap before ended with 90.0, so 89.0 is seen as a new time at the line and the report
    // comes at once.
    completion(detector, 0, after_lap(snap, static_cast<std::int16_t>(row.lap - 1), 90.0));
    if (row.last_hit_before_line_s) {
      PendingContact contact;
      contact.start = 150;
      // The lap runs from 111 to 200. A hit 30 s before the line is at 170, inside it; one 120 s
      // before is at 80, in an earlier lap. start is 150 in both rows, so last_hit makes the
      // difference.
      contact.last_hit = 200 - *row.last_hit_before_line_s;
      detector.contact.contact = contact;
    }
    EXPECT_EVENTS(completion(detector, 200, after_lap(snap, row.lap, 89.0)),
                  (std::vector<RaceEvent>{row.want}));
  }
}

TEST(lap_completion_calls, fuel_clause_once_when_comfortable_and_every_lap_when_tight) {
  InstalledSwitches switches{{"rv.fuel_clause", true}, {"w2.no_labels", true}};
  EventDetector detector = events_detector_new(false);
  // Planted, so the fuel divided by 2 gives the laps it lasts without any laps being tracked
  // first.
  detector.session.fuel_use.use_per_lap = 2.0;
  GameSnapshot snap = lap_moment();
  snap.session.max_laps = 20;
  me_of(snap).best_lap_s = 89.0;
  completion(detector, 0, after_lap(snap, 9, 90.0));
  std::vector<std::string> said;
  // Laps to go 10, 9, 8, 7 with 12, 11, 8.2 and 2.8 laps of fuel.
  const std::array<double, 4> fuel{24, 22, 16.4, 5.6};
  // Two laps to spare is comfortable and said once, on lap 10; lap 11 is just as comfortable and
  // stays silent. On lap 12 only 0.2 laps are spare and on lap 13 the fuel is short, so the clause
  // comes back each time.
  for (std::int16_t lap = 10; lap <= 13; ++lap) {
    snap.player->fuel = fuel[static_cast<std::size_t>(lap - 10)];
    for (const RaceEvent& e :
         completion(detector, lap * 100.0, after_lap(snap, lap, 90.0 + lap / 10.0)))
      said.push_back(e.say);
  }
  // Laps of fuel are rounded to the nearest whole lap: 8.2 is said as 8 and 2.8 as 3.
  EXPECT_EQ(said, (std::vector<std::string>{
                      "1:31.0, lap 10. P3. Fuel's good for 12 laps.",
                      "Lap 11 in 1:31.1. P3.",
                      "Lap 12, 1:31.2. P3. Fuel's good for 8 laps.",
                      "1:31.3, lap 13. P3. Fuel's good for 3 laps.",
                  }));
}

TEST(lap_completion_calls, qualifying_lap_against_the_class_pole) {
  struct Row {
    const char* name;
    double lap_s;
    bool pt;
    std::string want;
  };
  // The gap is taken to the quickest GT3, at 90.0. A lap of 90.03 is only 0.03 s off, 0.0 in
  // tenths, and counts as provisional pole though the place is P2; 90.4 gives 0.4 off pole.
  const std::vector<Row> rows{
      {"provisional pole", 90.03, false, "Personal best! 1:30.0, lap 5. P2. Provisional pole!"},
      {"provisional pole, Portuguese", 90.03, true,
       "Melhor volta pessoal! 1:30.0 na volta 5. P2. Pole provisória!"},
      {"off pole", 90.4, false, "Personal best! 1:30.4, lap 5. P2. 0.4 off pole."},
      {"off pole, Portuguese", 90.4, true,
       "Melhor volta pessoal! 1:30.4 na volta 5. P2. 0,4 da pole."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    InstalledSwitches switches{{"s1.quali_pole_gap", true}};
    EventDetector detector = events_detector_new(row.pt);
    GameSnapshot snap = lap_moment(SessionKind::qualifying);
    me_of(snap).class_place = 2;
    // The game's best already includes the new lap, so a time equal to it must still count as a
    // personal best.
    me_of(snap).best_lap_s = row.lap_s;
    CarSnapshot pole;
    pole.car_id = 1;
    pole.class_ = "GT3";
    pole.best_lap_s = 90.0;
    CarSnapshot faster_class;
    faster_class.car_id = 2;
    faster_class.class_ = "Hypercar";
    // Quicker than the pole car but in another class. Were the classes mixed, a lap of 90.4 would
    // be 6.4 off pole.
    faster_class.best_lap_s = 84.0;
    snap.cars.push_back(pole);
    snap.cars.push_back(faster_class);
    completion(detector, 0, after_lap(snap, 4, 92.0));
    const std::vector<RaceEvent> events = completion(detector, 100, after_lap(snap, 5, row.lap_s));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].say, row.want);
    EXPECT_EQ(events[0].priority, Priority::engineer);
  }
}

TEST(lap_completion_calls, laps_run_again_after_a_rewind_are_said_once) {
  InstalledSwitches switches{{"sx.session_identity", true}, {"w2.no_labels", true}};
  ScenarioBuilder race(Sim::f1);
  race.track("Brookvale Raceway", 4000);
  race.session(SessionKind::race, 1).phase(SessionPhase::green);
  // Each lap is slower than the one before, so none is a personal best and the wording stays
  // plain.
  race.add_player("Me Myself", {90.0, 90.5, 91.0, 91.5, 92.0, 92.5});
  race.add_car("Kim Alder", {95.0});
  EventDetector detector = events_detector_new(false);
  std::vector<RaceEvent> said;
  // The player's first four laps end at 90, 180.5, 271.5 and 363 s, so 400 s of running completes
  // four. Going back 60 s to 340 s undoes lap 4, which ends a second time at 363 s and must not be
  // said again. Another 260 s takes the race to 600 s, past the ends of laps 5 and 6.
  for (const ScenarioFrame& f : race.run(400, 0.5)) step_into(detector, f, said);
  ASSERT_EQ(race.laps(0), 4);
  race.flashback(60);
  ASSERT_EQ(race.laps(0), 3);
  for (const ScenarioFrame& f : race.run(260, 0.5)) step_into(detector, f, said);
  ASSERT_EQ(race.laps(0), 6);
  std::erase_if(said, [](const RaceEvent& e) { return e.kind != "lap"; });
  EXPECT_EVENTS(said, (std::vector<RaceEvent>{
                          ev("lap", Priority::info, "1:30.0, lap 1. P1."),
                          ev("lap", Priority::info, "Lap 2 in 1:30.5. P1."),
                          // The one standing clause of a race without a known end.
                          ev("lap", Priority::info, "Lap 3, 1:31.0. P1. Fuel's good for 21 laps."),
                          ev("lap", Priority::info, "1:31.5, lap 4. P1."),
                          ev("lap", Priority::info, "Lap 5 in 1:32.0. P1."),
                          ev("lap", Priority::info, "Lap 6, 1:32.5. P1."),
                      }));
}

TEST(time_left_mark, marks_need_the_half_minute_and_a_long_enough_session) {
  struct Row {
    float minutes;
    float longest;
    std::optional<int> want;
  };
  // A mark holds from half a minute below it, not included, up to the mark itself: 9.6 and 10.0
  // give 10, while 9.5 and 10.1 give nothing. The longest time must also be at least twice the
  // mark: 10 is given at 20 but not at 19.9, and 30 at 60 but not at 59.
  const Row rows[] = {
      {9.6f, 25, 10},
      {10.0f, 20, 10},
      {9.5f, 25, std::nullopt},
      {10.1f, 25, std::nullopt},
      {9.6f, 19.9f, std::nullopt},
      {4.7f, 25, 5},
      {4.7f, 8, std::nullopt},
      {1.9f, 8, 2},
      {1.9f, 3.9f, std::nullopt},
      {30.0f, 60, 30},
      {29.6f, 59, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.minutes << " of " << row.longest);
    EXPECT_EQ(time_left_mark(row.minutes, row.longest), row.want);
  }
}

TEST(time_left_fuel_calls, each_mark_once_and_only_downwards) {
  struct Row {
    const char* name;
    std::vector<float> minutes;
    bool pt;
    std::vector<std::string> want;
  };
  const std::vector<Row> rows{
      {"25-minute race",
       {25, 9.6f, 9.55f, 4.7f, 4.6f},
       false,
       {"10 minutes left. P3.", "5 minutes left. P3."}},
      {"Portuguese", {25, 9.6f, 4.7f}, true, {"Faltam 10 minutos. P3.", "Faltam 5 minutos. P3."}},
      {"8-minute race", {8, 7.9f, 4.7f, 1.9f}, false, {"2 minutes left. P3."}},
      {"the clock going up again says no mark twice",
       {25, 9.6f, 12, 9.6f, 4.7f},
       false,
       {"10 minutes left. P3.", "5 minutes left. P3."}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    InstalledSwitches switches{{"nr.speak_recheck", false}};
    EventDetector detector = events_detector_new(row.pt);
    GameSnapshot snap = lap_moment();
    // Stays at 25 minutes in the 8-minute row too. That row has no 5-minute call, so the length
    // that counts is the most time left seen so far, 8 minutes there, and not this field.
    snap.session.end_time_s = 1500;
    std::vector<std::string> said;
    double t = 0;
    // One detector serves the whole row, so a mark already said stays said: 9.55 after 9.6, or 9.6
    // again after the clock went up to 12, adds nothing.
    for (const float minutes : row.minutes) {
      snap.session.time_left_s = minutes * 60;
      std::vector<RaceEvent> events;
      time_left_fuel_calls(detector, ++t, snap, events);
      for (const RaceEvent& e : events) said.push_back(e.say);
    }
    EXPECT_EQ(said, row.want);
  }
}

TEST(time_left_fuel_calls, time_left_keeps_the_minutes_for_the_recheck) {
  InstalledSwitches switches{{"nr.speak_recheck", true}};
  EventDetector detector = events_detector_new(false);
  GameSnapshot snap = lap_moment();
  snap.session.end_time_s = 1500;
  snap.session.time_left_s = 1500;
  std::vector<RaceEvent> events;
  // Shows the full 25 minutes first. Without this call the longest time seen would be 5 minutes,
  // too short a session for the 5-minute mark.
  time_left_fuel_calls(detector, 1, snap, events);
  snap.session.time_left_s = 300;
  time_left_fuel_calls(detector, 2, snap, events);
  // With nr.speak_recheck on, the text keeps a {time_left_min} placeholder where the finished text
  // would say 5.
  EXPECT_EVENTS(events,
                (std::vector<RaceEvent>{ev("time_left", Priority::engineer,
                                           "{time_left_min} minutes left. P3.", std::nullopt, 2)}));
}

TEST(time_left_fuel_calls, fuel_critical_unless_the_tank_reaches_the_flag) {
  struct Row {
    const char* name;
    SessionKind kind;
    double lap_fraction;
    bool to_flag;
    bool in_sessions;
    bool want_call;
  };
  // 1.9 laps of fuel; in a 10-lap race on lap 8.
  const std::vector<Row> rows{
      {"1.6 laps to go", SessionKind::race, 0.4, true, true, false},
      {"1.8 laps to go", SessionKind::race, 0.2, true, true, true},
      {"1.6 laps to go, not counted", SessionKind::race, 0.4, false, true, true},
      {"practice with the flag counted", SessionKind::practice, 0.4, true, true, false},
      {"practice, the flag not counted", SessionKind::practice, 0.4, true, false, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    InstalledSwitches switches{{"s1.fuel_to_flag", row.to_flag},
                               {"s1.fuel_to_flag_sessions", row.in_sessions}};
    EventDetector detector = events_detector_new(false);
    detector.session.fuel_use.use_per_lap = 2.0;
    GameSnapshot snap = lap_moment(row.kind);
    snap.session.max_laps = 10;
    snap.player->fuel = 3.8;
    me_of(snap).laps = 8;
    me_of(snap).lap_distance_m = row.lap_fraction * 4000;
    std::vector<RaceEvent> events;
    time_left_fuel_calls(detector, 1, snap, events);
    // The same snapshot again must add nothing: the warning is given once, at t 1.
    time_left_fuel_calls(detector, 2, snap, events);
    std::vector<RaceEvent> want;
    if (row.want_call) {
      want.push_back(ev("fuel_low", Priority::urgent,
                        "Fuel critical. 2 laps of fuel left. Box this lap.", "fuel_critical", 1));
    }
    EXPECT_EVENTS(events, want);
  }
}

TEST(time_left_fuel_calls, fuel_critical_by_the_clock_in_portuguese) {
  InstalledSwitches switches{{"s1.fuel_to_flag", true}};
  EventDetector detector = events_detector_new(true);
  detector.session.fuel_use.use_per_lap = 2.0;
  GameSnapshot snap = lap_moment();
  snap.session.end_time_s = 2700;
  snap.player->fuel = 3.8;
  // This time sets the pace. Half a lap takes 50 s, which leaves 90 s at the line and one more
  // lap: 1.5 in all against 1.9 laps of fuel. At the pace of the 90 s best, 95 s would be left and
  // two more laps needed, so the first step would already warn.
  me_of(snap).last_lap_s = 100;
  me_of(snap).lap_distance_m = 2000;
  std::vector<RaceEvent> events;
  // Half a lap to the line, then 90 s left: one more lap after this one.
  snap.session.time_left_s = 140;
  time_left_fuel_calls(detector, 1, snap, events);
  EXPECT_TRUE(events.empty());
  // 200 s left: two more, 2.5 in all.
  snap.session.time_left_s = 200;
  time_left_fuel_calls(detector, 2, snap, events);
  EXPECT_EVENTS(events,
                (std::vector<RaceEvent>{ev("fuel_low", Priority::urgent,
                                           "Combustível no limite. 2 voltas de combustível. "
                                           "Box nessa volta.",
                                           "fuel_critical", 2)}));
}

TEST(lap_fuel_tracking, lap_use_from_the_laps_that_count) {
  // Both settings of the switch must leave the caution lap out and reach the same figure.
  for (const bool median : {true, false}) {
    SCOPED_TRACE(median);
    InstalledSwitches switches{{"pe.fuel_use", median}};
    EventDetector detector = events_detector_new(false);
    GameSnapshot snap = lap_moment();
    // Lap 4 uses 2.5, lap 5 under the caution 1.0, lap 6 2.5 again.
    const std::array<double, 5> fuel_at_start{50, 47.5, 45, 44, 41.5};
    for (std::int16_t lap = 3; lap <= 7; ++lap) {
      snap.player->fuel = fuel_at_start[static_cast<std::size_t>(lap - 3)];
      me_of(snap).laps = lap;
      snap.session.phase = lap == 5 ? SessionPhase::full_course_yellow : SessionPhase::green;
      lap_fuel_tracking(detector, lap, snap);
    }
    ASSERT_TRUE(detector.session.fuel_use.use_per_lap.has_value());
    // Counted in, the caution lap would pull a mean down to (2.5 + 2.5 + 1.0 + 2.5) / 4 = 2.125.
    EXPECT_DOUBLE_EQ(*detector.session.fuel_use.use_per_lap, 2.5);
    EXPECT_EQ(detector.session.yellow_lap, 5);
  }
}

// Green laps use 3.0 l and laps under the yellow 1.6 l; the yellow is out from
// half way round lap 3 to half way round lap 6, so laps 3 to 6 are all touched
// by it and only the green laps may count.
TEST(lap_fuel_tracking, laps_touched_by_a_full_course_yellow_are_left_out) {
  for (const bool median : {true, false}) {
    SCOPED_TRACE(median);
    InstalledSwitches switches{{"pe.fuel_use", median}, {"s1.fuel_to_flag", false}};
    EventDetector detector = events_detector_new(false);
    GameSnapshot snap = lap_moment();
    constexpr int kSteps = 20;  // a step every twentieth of a lap
    double fuel = 40;
    std::optional<double> fuel_at_call;
    for (int i = 0; i < 14 * kSteps && !fuel_at_call; ++i) {
      const double at = static_cast<double>(i) / kSteps;
      // Laps 3 and 6 are half green and half yellow and use 1.5 + 0.8 = 2.3 l each. Two laps at
      // that rate are the 4.6 l named further down, where a warning based on them would come too
      // late.
      const bool yellow = at >= 3.5 && at < 6.5;
      me_of(snap).laps = static_cast<std::int16_t>(i / kSteps);
      me_of(snap).lap_distance_m = (at - std::floor(at)) * 4000;
      snap.session.phase = yellow ? SessionPhase::full_course_yellow : SessionPhase::green;
      snap.player->fuel = fuel;
      // Tracking comes first because time_left_fuel_calls works from the use_per_lap it records.
      lap_fuel_tracking(detector, i, snap);
      std::vector<RaceEvent> events;
      time_left_fuel_calls(detector, i, snap, events);
      for (const RaceEvent& e : events)
        if (e.kind == "fuel_low") fuel_at_call = fuel;
      // Taken off after the calls, so fuel_at_call is the level the detector was shown on that
      // step.
      fuel -= (yellow ? 1.6 : 3.0) / kSteps;
    }
    ASSERT_TRUE(detector.session.fuel_use.use_per_lap.has_value());
    // Twenty subtractions a lap leave small rounding errors, hence the tolerance.
    EXPECT_NEAR(*detector.session.fuel_use.use_per_lap, 3.0, 1e-9);
    // Under two laps of fuel at 3.0 l a lap: said below 6 l, not at 4.6 l.
    ASSERT_TRUE(fuel_at_call.has_value());
    // The tank holds 24.7 l when the yellow ends at 6.5 laps and then loses 0.15 l a step: 6.10 at
    // 12.7 laps and 5.95 at 12.75, the first step below 6. The lower bound catches a warning that
    // comes late.
    EXPECT_LT(*fuel_at_call, 6.0);
    EXPECT_GT(*fuel_at_call, 5.8);
  }
}

}  // namespace
}  // namespace wendivalo::engine
