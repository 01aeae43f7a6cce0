/*
 * Feeds hand-built snapshots to place_change_calls, traffic_calls and blue_flag_calls and compares
 * the complete event list of a step, so an extra, missing or reworded call fails. The builders
 * scene, places and with_hypercar make one moment of a session; place_step and traffic_step hand
 * it to the detector at a chosen time and return just that step's events. Waits, guards and
 * learned speeds live in the EventDetector, so steps on one detector must run in rising time, and
 * an unrelated case needs a fresh detector. Many limits are pinned from both sides, for example
 * silent at 4.9 s and spoken at 5 s.
 */
#include "engine/events/traffic_calls.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/events/event_detector.h"
#include "engine/features/tests/installed_switches.h"

namespace wendivalo::engine {

namespace {

using snapshot::CarSnapshot;
using snapshot::GameSnapshot;
using snapshot::SessionKind;
using snapshot::SessionPhase;

// The speed profile cuts a lap into 200 segments, so 5000 m gives 25 m each: 1000 m is segment 40
// and 1300 m is segment 52, the indexes used further down.
constexpr double kLap = 5000;

// Whatever is not passed here keeps its CarSnapshot default; tests that need a pit state, a flag,
// a place or a lateral offset set it afterwards.
CarSnapshot car(std::int32_t id, std::string driver, double lap_distance, double kmh,
                std::string class_ = "GT3") {
  CarSnapshot c;
  c.car_id = id;
  c.driver = std::move(driver);
  c.lap_distance_m = lap_distance;
  c.speed_kmh = kmh;
  c.class_ = std::move(class_);
  return c;
}

// A green race on a 5 km lap without a track guide; the player (car 0) at
// 1000 m in sector 1.
GameSnapshot scene(double our_kmh = 140, std::string our_class = "GT3") {
  GameSnapshot s;
  s.session.session_kind = SessionKind::race;
  s.session.phase = SessionPhase::green;
  s.session.track_name = "Testring";
  s.session.track_length_m = kLap;
  s.player.emplace();
  // Our speed is kept twice, here and in the player's own car entry. A test that changes only one
  // of them leaves the other at the value given to scene.
  s.player->speed_kmh = our_kmh;
  CarSnapshot me = car(0, "Sam Driver", 1000, our_kmh, std::move(our_class));
  me.is_player = true;
  me.sector = 1;
  me.heading = {0, 1};
  s.cars.push_back(me);
  return s;
}

// Relies on scene pushing the player first. The reference points into the vector, so it must not
// be kept across a push_back of another car.
CarSnapshot& me(GameSnapshot& s) { return s.cars[0]; }

// The clip takes part in the comparison: place calls are expected without a recording, while slow
// car and faster class calls pass the name of theirs.
RaceEvent event(double t, const char* kind, Priority priority, const char* say,
                std::optional<std::string> clip = std::nullopt) {
  return {t, kind, priority, say, std::move(clip)};
}

// ---- place changes --------------------------------------------------------

// The player at `place` in a class of eight; the cars keep their order but
// `order` says which driver holds each place (index 0 = P1).
GameSnapshot places(const std::vector<std::int32_t>& order, std::uint8_t place,
                    double our_kmh = 140) {
  GameSnapshot s = scene(our_kmh);
  me(s).class_place = place;
  for (std::size_t i = 0; i < order.size(); ++i) {
    const std::int32_t id = order[i];
    // The id picks the letter, so a spoken name tells which car was meant: car 4 is Ann Emoss, car
    // 5 is Ann Fmoss, and the calls use only the last word. Ids therefore have to stay below 26 to
    // give a letter.
    CarSnapshot c = car(id, "Ann " + std::string(1, static_cast<char>('A' + id)) + "moss",
                        1000 + 10.0 * id, 130);
    // Leaves the player's own place free. With place 5, index 3 becomes P4 and index 4 becomes P6;
    // without the shift two cars would share P5.
    c.class_place = static_cast<std::uint8_t>(i + 1 >= place ? i + 2 : i + 1);
    s.cars.push_back(c);
  }
  return s;
}

// The list is new on each call, so the result holds only what this update added. Everything
// remembered between updates sits in d, which is why even steps whose result is ignored matter.
std::vector<RaceEvent> place_step(EventDetector& d, double t, const GameSnapshot& s) {
  std::vector<RaceEvent> events;
  place_change_calls(d, t, s, events);
  return events;
}

// A change has to stand for 4 s: seen at 1 s, it is silent at 4.9 and called at 5. Between P5 and
// P6 only car 5 moves from behind to ahead, so it can be named. Between P6 and P8 both cars 6 and
// 7 do, so the call gives the place alone.
TEST(place_change_calls, a_held_loss_names_the_one_car_that_passed_and_not_two) {
  InstalledSwitches switches({});
  EventDetector d;
  // Cars 1-4 ahead, then us at P5, then cars 5-7.
  EXPECT_TRUE(place_step(d, 0, places({1, 2, 3, 4, 5, 6, 7}, 5)).empty());
  // Car 5 gets by: P6 with car 5 now ahead.
  const GameSnapshot one = places({1, 2, 3, 4, 5, 6, 7}, 6);
  EXPECT_TRUE(place_step(d, 1, one).empty());
  EXPECT_TRUE(place_step(d, 4.9, one).empty());
  EXPECT_EQ(
      place_step(d, 5, one),
      std::vector<RaceEvent>{event(5, "position_lost", Priority::engineer, "Fmoss got by. P6.")});

  // Two cars at once: P8, no name.
  const GameSnapshot two = places({1, 2, 3, 4, 5, 6, 7}, 8);
  EXPECT_TRUE(place_step(d, 10, two).empty());
  EXPECT_EQ(
      place_step(d, 14, two),
      std::vector<RaceEvent>{event(14, "position_lost", Priority::engineer, "Dropped to P8.")});
}

TEST(place_change_calls, a_change_that_reverts_inside_the_wait_says_nothing) {
  InstalledSwitches switches({});
  struct Row {
    const char* name;
    SessionPhase phase;
    // Seconds from the change at 1 s until the old place is back; both values lie just under the
    // wait of their phase, 4 s or 20 s.
    double back_at;
  };
  const Row rows[] = {
      {"green, back after 3.9 s", SessionPhase::green, 3.9},
      {"full-course yellow, back after 19 s", SessionPhase::full_course_yellow, 19},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EventDetector d;
    GameSnapshot before = places({1, 2, 3, 4, 5, 6}, 5);
    GameSnapshot after = places({1, 2, 3, 4, 5, 6}, 6);
    before.session.phase = after.session.phase = row.phase;
    std::vector<RaceEvent> all;
    // Runs on after the return to P5 so that this second change gets its chance to be called too:
    // under the yellow it is seen at 20 s, and a 20 s wait would end exactly on the last step.
    for (double t = 0; t <= 40; t += 0.5) {
      // In steps of half a second the green row shows P6 from 1 to 4.5 s and the yellow row from 1
      // to 19.5 s.
      const bool changed = t >= 1 && t < 1 + row.back_at;
      for (RaceEvent& e : place_step(d, t, changed ? after : before)) all.push_back(e);
    }
    EXPECT_TRUE(all.empty());
  }
}

// Both changes use the long wait: the loss seen at 1 s is called at 21, the gain seen at 30 s is
// called at 50. The place sentences name no driver even though a single car was involved; only the
// give_back event does.
TEST(place_change_calls, under_full_course_yellow_waits_20_s_and_names_no_one) {
  InstalledSwitches switches({});
  EventDetector d;
  GameSnapshot before = places({1, 2, 3, 4, 5, 6}, 5);
  GameSnapshot lost = places({1, 2, 3, 4, 5, 6}, 6);
  // Car 5 was P5 in the lost snapshot and is P7 here, while car 6 stays behind us in all three.
  // That makes car 5, Fmoss, the one to whom the place is owed.
  GameSnapshot regained = places({1, 2, 3, 4, 6, 5}, 5);
  for (GameSnapshot* s : {&before, &lost, &regained})
    s->session.phase = SessionPhase::full_course_yellow;
  place_step(d, 0, before);
  EXPECT_TRUE(place_step(d, 1, lost).empty());
  EXPECT_TRUE(place_step(d, 20.9, lost).empty());
  EXPECT_EQ(place_step(d, 21, lost),
            std::vector<RaceEvent>{event(21, "position_lost", Priority::engineer, "Down to P6.")});
  // Regained under the yellow: the plain words, and the place is owed back.
  place_step(d, 30, regained);
  EXPECT_EQ(place_step(d, 50, regained),
            (std::vector<RaceEvent>{
                event(50, "position_gained", Priority::engineer, "P5 now, moving up."),
                event(50, "give_back", Priority::urgent, "Yellow! Give the place back to Fmoss."),
            }));
}

TEST(place_change_calls, a_gain_names_the_passed_car_unless_it_was_in_trouble) {
  struct Row {
    const char* name;
    double passed_kmh;             // the passed car's speed when the change was seen
    bool passed_in_pits;           // at the call
    std::optional<double> hit_at;  // the last hit of a pending contact
    bool running_switch;
    const char* want;
  };
  const Row rows[] = {
      {"clean pass", 130, false, std::nullopt, true, "Passed Emoss. Nice move, P4."},
      {"contact 10 s before", 130, false, 4, true, "Moved up, P4."},
      {"contact 31 s before", 130, false, -17, true, "Passed Emoss. Nice move, P4."},
      {"passed car now in the pits", 130, true, std::nullopt, true, "Moved up, P4."},
      {"passed car crawling", 35, false, std::nullopt, true, "Moved up, P4."},
      {"crawling, switch off", 35, false, std::nullopt, false, "Passed Emoss. Nice move, P4."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    InstalledSwitches switches({{"s1.give_back_running", row.running_switch}});
    EventDetector d;
    place_step(d, 0, places({1, 2, 3, 4, 5}, 5));
    // Car 4 drops from P4 to P6 and car 5 moves from P6 to P5, so car 4 is the only one that was
    // ahead and is now behind. It is listed last, which makes cars.back() the passed car.
    GameSnapshot gained = places({1, 2, 3, 5, 4}, 4);
    gained.cars.back().speed_kmh = row.passed_kmh;
    place_step(d, 10, gained);
    // Set only after the change was seen, so this row shows that the pit state at the moment of
    // the call decides.
    gained.cars.back().in_pits = row.passed_in_pits;
    // The ages count back from the call at 14 s: a hit at 4 is 10 s old and turns the sentence
    // into the plain one, a hit at -17 is 31 s old and no longer matters. The contact is written
    // straight into the detector, without playing a collision.
    if (row.hit_at) {
      d.contact.contact.emplace();
      d.contact.contact->start = d.contact.contact->last_hit = *row.hit_at;
    }
    EXPECT_EQ(place_step(d, 14, gained),
              std::vector<RaceEvent>{event(14, "position_gained", Priority::engineer, row.want)});
  }
}

TEST(place_change_calls, a_place_taken_under_a_sector_yellow_is_given_back_only_when_proven) {
  struct Row {
    const char* name;
    double yellow_from;  // the player's sector turns yellow
    double passed_kmh;   // at the change
    double trail_dip;    // the passed car's speed 2 s before the change
    bool proven_switch;
    bool want_give_back;
  };
  const Row rows[] = {
      {"racing car, yellow held 3 s", 7, 120, 120, true, true},
      {"yellow only 1 s old", 9, 120, 120, true, false},
      {"car slowed to 50 km/h just before", 7, 120, 50, true, false},
      {"car at 75 km/h", 7, 75, 75, true, false},
      {"car at 75 km/h, proof switched off", 7, 75, 75, false, true},
      // A crawling car is in trouble: never owed back, proof or not.
      {"car at 35 km/h, proof switched off", 7, 35, 35, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    InstalledSwitches switches({{"s1.give_back_proven", row.proven_switch}});
    EventDetector d;
    // Ten one-second steps build the history that the proof looks at. A yellow from 7 s has stood
    // for 3 s when the place changes at 10 s; one from 9 s has stood for 1 s, which is too short
    // for a give_back.
    for (double t = 0; t < 10; t += 1) {
      GameSnapshot s = places({1, 2, 3, 4, 5}, 5, 130);
      // The player is cars[0], so cars[4] is car 4. The dip comes at 8 s, 2 s before the change: a
      // car at 50 km/h then is not proven to have been racing, even though it is back at 120 when
      // we pass.
      s.cars[4].speed_kmh = t == 8 ? row.trail_dip : row.passed_kmh;  // car 4, P4
      if (t >= row.yellow_from) s.session.sector_flags[0] = 1;
      place_step(d, t, s);
    }
    GameSnapshot gained = places({1, 2, 3, 5, 4}, 4, 130);
    gained.session.sector_flags[0] = 1;
    gained.cars.back().speed_kmh = row.passed_kmh;
    place_step(d, 10, gained);
    // The gain is spoken in every row; the yellow decides only about the second event. The 40
    // merely separates this table's 35 km/h row, where the passed car is in trouble and loses its
    // name, from the rows at 75 and above.
    std::vector<RaceEvent> want{
        event(14, "position_gained", Priority::engineer,
              row.passed_kmh < 40 ? "Moved up, P4." : "Passed Emoss. Nice move, P4.")};
    if (row.want_give_back)
      want.push_back(
          event(14, "give_back", Priority::urgent, "Yellow! Give the place back to Emoss."));
    EXPECT_EQ(place_step(d, 14, gained), want);
  }
}

// The multi_class flag adds "na classe" to both sentences. Car 4 falls from P4 to P6 at 1 s and
// returns to P4 at 6 s, so Emoss is named both times, each after the usual 4 s.
TEST(place_change_calls, portuguese_in_a_multiclass_field) {
  InstalledSwitches switches({});
  EventDetector d;
  d.language_pt = true;
  GameSnapshot before = places({1, 2, 3, 4, 5}, 5);
  GameSnapshot gained = places({1, 2, 3, 5, 4}, 4);
  GameSnapshot lost = places({1, 2, 3, 4, 5}, 5);
  for (GameSnapshot* s : {&before, &gained, &lost}) s->multi_class = true;
  place_step(d, 0, before);
  place_step(d, 1, gained);
  EXPECT_EQ(place_step(d, 5, gained),
            std::vector<RaceEvent>{event(5, "position_gained", Priority::engineer,
                                         "Você passou o Emoss. Boa, P4 na classe.")});
  place_step(d, 6, lost);
  EXPECT_EQ(place_step(d, 10, lost),
            std::vector<RaceEvent>{event(10, "position_lost", Priority::engineer,
                                         "O Emoss nos passou. P5 na classe.")});
}

// After the rewind at 100 s a new place simply becomes the one to compare with. P6 at 103.9 is
// taken that way, so it stays unspoken at 110, more than 4 s later. P7 at 111 is then judged
// against P6 and names car 6, which went from P7 to P6.
TEST(place_change_calls, the_rewind_takes_places_as_they_are_for_4_s) {
  InstalledSwitches switches({});
  EventDetector d;
  const GameSnapshot p5 = places({1, 2, 3, 4, 5, 6}, 5);
  place_step(d, 90, p5);
  traffic_watch_rewind(d.traffic, 100);
  place_step(d, 101, p5);
  // Seen 3.9 s after the rewind: taken as it is, never called.
  const GameSnapshot p6 = places({1, 2, 3, 4, 5, 6}, 6);
  EXPECT_TRUE(place_step(d, 103.9, p6).empty());
  EXPECT_TRUE(place_step(d, 110, p6).empty());
  // A change after that is judged again.
  const GameSnapshot p7 = places({1, 2, 3, 4, 5, 6}, 7);
  place_step(d, 111, p7);
  EXPECT_EQ(
      place_step(d, 115, p7),
      std::vector<RaceEvent>{event(115, "position_lost", Priority::engineer, "Gmoss got by. P7.")});
}

TEST(place_change_calls, silent_in_the_pit_lane_and_outside_races) {
  InstalledSwitches switches({});
  struct Row {
    const char* name;
    bool pit_lane;
    SessionKind kind;
  };
  const Row rows[] = {
      {"pit lane", true, SessionKind::race},
      {"practice", false, SessionKind::practice},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EventDetector d;
    std::vector<RaceEvent> all;
    for (double t = 0; t <= 20; t += 1) {
      // The place drops at 5 s and the run goes on to 20 s, well past the 4 s wait, so the silence
      // cannot be a call that is merely still pending.
      GameSnapshot s = places({1, 2, 3, 4, 5, 6}, t < 5 ? 5 : 6);
      s.player->in_pit_lane = row.pit_lane;
      s.session.session_kind = row.kind;
      for (RaceEvent& e : place_step(d, t, s)) all.push_back(e);
    }
    EXPECT_TRUE(all.empty());
  }
}

// ---- speed profile, offs and spins ---------------------------------------

std::vector<RaceEvent> traffic_step(EventDetector& d, double t, const GameSnapshot& s) {
  std::vector<RaceEvent> events;
  traffic_calls(d, t, s, events);
  return events;
}

TEST(traffic_calls, learns_the_field_speeds_from_30_s_after_the_green) {
  InstalledSwitches switches({});
  EventDetector d;
  GameSnapshot s = scene(40);               // us: segment 40, bin 4
  s.cars.push_back(car(1, "A", -10, 420));  // wraps to 4990: segment 199, bin 39
  s.cars.push_back(car(2, "B", 5025, 95));  // wraps to 25: segment 1, bin 9
  s.cars.push_back(car(3, "C", 2000, 100));
  // Cars in the pits or out of the race must not pull down the usual speed of a spot. Cars 3 and 4
  // both stand in segment 80, where the expected profile has no sample.
  s.cars.back().in_pits = true;
  s.cars.push_back(car(4, "D", 2000, 100));
  s.cars.back().status = snapshot::CarStatus::dnf;

  traffic_step(d, 0, s);
  traffic_step(d, 29.9, s);
  // Still a tenth of a second inside the wait. Comparing with an empty profile also shows that
  // track name and lap length are not filled in before learning starts.
  EXPECT_EQ(d.speed_profile, SpeedProfile{});
  traffic_step(d, 30, s);
  SpeedProfile want;
  want.track = "Testring";
  want.lap_length_m = kLap;
  // One update adds one sample for each running car, the player included. Bins are 10 km/h wide,
  // so 40 goes to bin 4 and 95 to bin 9; 420 would be bin 42 and is put into the last one, 39.
  want.segments[40][4] = 1;
  want.segments[199][39] = 1;
  want.segments[1][9] = 1;
  EXPECT_EQ(d.speed_profile, want);

  // Leaving the green starts the wait again.
  s.session.phase = SessionPhase::full_course_yellow;
  traffic_step(d, 31, s);
  s.session.phase = SessionPhase::green;
  traffic_step(d, 32, s);
  traffic_step(d, 61.9, s);
  // The wait counts from the green at 32 s, so 61.9 is 29.9 s into it. Counted from the first
  // green at 0 s, this step would have added samples.
  EXPECT_EQ(d.speed_profile, want);
}

// The heading is given as x and z and the car moves along +z, so the second component is the
// cosine of the angle between them: -0.3420 is 110 degrees and counts as backwards, -0.0872 is 95
// degrees and does not. A zero heading has no direction, and 0.4 m of movement is too little to
// judge.
TEST(traffic_calls, spins_are_moving_against_the_heading_at_8_to_130_kmh) {
  InstalledSwitches switches({});
  struct Row {
    const char* name;
    double kmh;
    std::array<double, 2> heading;
    double step_m;  // movement along +z between the two updates
    bool want_backwards;
  };
  const Row rows[] = {
      {"110 degrees at 50 km/h", 50, {0.9397, -0.3420}, 1, true},
      {"95 degrees", 50, {0.9962, -0.0872}, 1, false},
      {"straight back at 7 km/h", 7, {0, -1}, 1, false},
      {"straight back at 131 km/h", 131, {0, -1}, 1, false},
      {"no heading known", 50, {0, 0}, 1, false},
      {"moved only 0.4 m", 50, {0, -1}, 0.4, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EventDetector d;
    GameSnapshot s = scene(row.kmh);
    s.session.phase = SessionPhase::formation;  // no traffic, no learning
    me(s).heading = row.heading;
    me(s).position = {10, 0, 100};
    // Supplies the earlier position. The direction of travel comes from two positions, so the spin
    // can only be noted by the second update, at 1 s.
    traffic_step(d, 0, s);
    me(s).position = {10, 0, 100 + row.step_m};
    traffic_step(d, 1, s);
    EXPECT_EQ(d.traffic.backwards, row.want_backwards);
    EXPECT_EQ(d.traffic.off_or_spin_at,
              row.want_backwards ? std::optional<double>(1) : std::nullopt);
  }
}

TEST(traffic_calls, off_is_4_m_beyond_the_edge) {
  InstalledSwitches switches({});
  struct Row {
    double lateral;
    double edge;
    bool off;
  };
  // The limit is the edge plus 4 m on either side: with the edge at 5 m, 9.1 m to the left is off
  // and 8.9 m to the right is not. With an edge of 0 there is nothing to measure from, so even 50
  // m is not off.
  const Row rows[] = {{-9.1, 5, true}, {8.9, 5, false}, {50, 0, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.lateral);
    EventDetector d;
    GameSnapshot s = scene(60);
    me(s).path_lateral_m = row.lateral;
    me(s).track_edge_m = row.edge;
    traffic_step(d, 3, s);
    EXPECT_EQ(d.traffic.off_or_spin_at.has_value(), row.off);
  }
}

// ---- slow cars ahead -----------------------------------------------------

TEST(traffic_calls, a_stopped_car_300_m_ahead_is_called_after_half_a_second) {
  InstalledSwitches switches({});
  EventDetector d;
  GameSnapshot s = scene(140);
  s.cars.push_back(car(7, "Lee Stone", 1300, 0));
  EXPECT_TRUE(traffic_step(d, 0, s).empty());
  EXPECT_TRUE(traffic_step(d, 0.4, s).empty());
  EXPECT_EQ(traffic_step(d, 0.5, s),
            std::vector<RaceEvent>{event(0.5, "slow_car_ahead", Priority::urgent,
                                         "Car stopped ahead, 300 meters.", "slow_car_ahead")});
  // The time is stored under the car's id. The yellow calls use the same map to leave out a cause
  // that was called as a slow car shortly before.
  EXPECT_EQ(d.traffic.slow_called_when, (std::map<std::int32_t, double>{{7, 0.5}}));
  EXPECT_TRUE(traffic_step(d, 1, s).empty());
}

TEST(traffic_calls, the_same_slow_car_is_called_again_only_150_m_from_where_it_was_called) {
  struct Row {
    double moved_m;
    bool called_again;
  };
  const Row rows[] = {{100, false}, {200, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.moved_m);
    // With this switch off the sentence says "Slow car ahead" even for a car standing still.
    InstalledSwitches switches({{"s1.incident_place", false}});
    EventDetector d;
    GameSnapshot s = scene(140);
    s.cars.push_back(car(7, "Lee Stone", 1300, 0));
    traffic_step(d, 0, s);
    // Ends the row if the first call is missing, because the step at 40 s would then test a first
    // call and not a repeat.
    ASSERT_EQ(traffic_step(d, 0.5, s).size(), 1u);
    // 40 s later the car has crept on; we are 300 m behind it again.
    s.cars[1].lap_distance_m = 1300 + row.moved_m;
    // Both cars shift by the same amount, so the gap stays 300 m and only the car's spot differs:
    // 100 m is short of the 150 m needed, 200 m is beyond it. At 40 s the 10 s pause between slow
    // car calls is long over.
    me(s).lap_distance_m = 1000 + row.moved_m;
    std::vector<RaceEvent> want;
    if (row.called_again)
      want.push_back(event(40, "slow_car_ahead", Priority::urgent, "Slow car ahead, 300 meters!",
                           "slow_car_ahead"));
    EXPECT_EQ(traffic_step(d, 40, s), want);
  }
}

TEST(traffic_calls, slow_means_under_half_the_usual_speed_of_the_spot) {
  struct Row {
    const char* name;
    std::uint32_t samples;  // at 200 km/h in the car's segment
    double kmh;
    bool called;
  };
  // Twenty samples in bin 20 give a median of 205 km/h, the middle of 200 to 210, so slow is under
  // 102.5. With 19 there is no median and a fixed 15 km/h decides. In the last row 90 is under
  // 102.5 but still not called, as the car must also be below 0.6 of our 140, which is 84.
  const Row rows[] = {
      {"19 samples: no median, 12 km/h is under 15", 19, 12, true},
      {"19 samples: 20 km/h is not", 19, 20, false},
      {"20 samples: under half of 205", 20, 20, true},
      {"20 samples: 90 km/h is over 0.6 x ours", 20, 90, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    InstalledSwitches switches({{"s1.incident_place", false}});
    EventDetector d;
    d.speed_profile.segments[52][20] = row.samples;  // 1300 m of 5000
    GameSnapshot s = scene(140);
    s.cars.push_back(car(7, "Lee Stone", 1300, row.kmh));
    traffic_step(d, 0, s);
    std::vector<RaceEvent> want;
    if (row.called)
      want.push_back(event(2, "slow_car_ahead", Priority::urgent, "Slow car ahead, 300 meters!",
                           "slow_car_ahead"));
    EXPECT_EQ(traffic_step(d, 2, s), want);
  }
}

TEST(traffic_calls, a_slow_car_is_held_back_by_recent_calls) {
  struct Row {
    const char* name;
    double kmh;
    double second_step;
    bool held_switch;
    bool yellow_cause;  // the car caused a yellow call 10 s before the second step
    bool once_a_corner;
    bool called;
  };
  // A moving car must stay slow for 2 s, a stopped one for half a second; with the held switch off
  // half a second does for both. The last two rows use a stopped car at 1 s, which is long enough,
  // so only the earlier yellow call can hold it back.
  const Row rows[] = {
      {"moving car: 2 s needed", 20, 1.9, true, false, true, false},
      {"moving car after 2 s", 20, 2, true, false, true, true},
      {"moving car, held switch off", 20, 0.5, false, false, true, true},
      {"cause of a yellow", 0, 1, true, true, true, false},
      {"cause of a yellow, once-a-corner off", 0, 1, true, true, false, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    InstalledSwitches switches({{"s1.incident_place", false},
                                {"s1.slow_car_held", row.held_switch},
                                {"s1.yellow_once_a_corner", row.once_a_corner}});
    EventDetector d;
    d.speed_profile.segments[52][20] = 20;  // usual 205 km/h at 1300 m: 20 km/h is slow
    // Fills in found, car id and time by hand. For a second step at 1 s the yellow call is dated
    // -9 s.
    if (row.yellow_cause) d.yellow.last_cause = {true, 7, row.second_step - 10};
    GameSnapshot s = scene(140);
    s.cars.push_back(car(7, "Lee Stone", 1300, row.kmh));
    traffic_step(d, 0, s);
    std::vector<RaceEvent> want;
    if (row.called)
      want.push_back(event(row.second_step, "slow_car_ahead", Priority::urgent,
                           "Slow car ahead, 300 meters!", "slow_car_ahead"));
    EXPECT_EQ(traffic_step(d, row.second_step, s), want);
  }
}

TEST(traffic_calls, only_one_slow_car_call_in_10_s_and_portuguese_words) {
  InstalledSwitches switches({});
  EventDetector d;
  d.language_pt = true;
  GameSnapshot s = scene(140);
  s.cars.push_back(car(7, "Lee Stone", 1300, 0));
  s.cars.push_back(car(8, "Kim Rock", 1100, 0));
  // Negative is left of the centre line, spoken as "à esquerda". Car 7 is called first although
  // this car is nearer, and this one then waits for the 10 s between slow car calls to pass.
  s.cars.back().path_lateral_m = -6;
  traffic_step(d, 0, s);
  EXPECT_EQ(traffic_step(d, 0.5, s),
            std::vector<RaceEvent>{event(0.5, "slow_car_ahead", Priority::urgent,
                                         "Carro parado à frente, 300 metros.", "slow_car_ahead")});
  EXPECT_TRUE(traffic_step(d, 10.4, s).empty());
  EXPECT_EQ(traffic_step(d, 10.5, s),
            std::vector<RaceEvent>{event(10.5, "slow_car_ahead", Priority::urgent,
                                         "Carro parado à frente, à esquerda, 100 metros.",
                                         "slow_car_ahead")});
}

// ---- faster classes behind and the blue flag -----------------------------

// An LMP2 player at 150 km/h (best 210 s) and a Hypercar (best 195 s) behind.
GameSnapshot with_hypercar(double behind_m, double kmh = 170) {
  GameSnapshot s = scene(150, "LMP2");
  me(s).best_lap_s = 210;
  CarSnapshot h = car(9, "Rui Fast", 1000 - behind_m, kmh, "Hypercar");
  // 195 of our 210 s is a ratio of about 0.93, which is under the 0.95 a car has to beat to count
  // as faster.
  h.best_lap_s = 195;
  s.cars.push_back(h);
  return s;
}

RaceEvent hypercar_call(double t) {
  return event(t, "faster_class_behind", Priority::urgent, "Hypercar behind. Hold your line.",
               "faster_hypercar_behind");
}

TEST(traffic_calls, a_faster_class_car_close_behind_must_be_seen_closing) {
  {
    SCOPED_TRACE("closing on");
    InstalledSwitches switches({});
    EventDetector d;
    EXPECT_TRUE(traffic_step(d, 0, with_hypercar(15)).empty());  // no entry yet
    // Throws away what the step above remembered, so that the 30 m at 10 s is the first sighting.
    // The gap then shrinks by 15 m in 2 s, which counts as closing.
    d = EventDetector{};
    EXPECT_TRUE(traffic_step(d, 10, with_hypercar(30)).empty());
    EXPECT_EQ(traffic_step(d, 12, with_hypercar(15)), std::vector<RaceEvent>{hypercar_call(12)});
  }
  {
    SCOPED_TRACE("closing off");
    InstalledSwitches switches({{"s1.faster_closing", false}});
    EventDetector d;
    EXPECT_EQ(traffic_step(d, 0, with_hypercar(15)), std::vector<RaceEvent>{hypercar_call(0)});
    // The car's own guard holds 30 s.
    EXPECT_TRUE(traffic_step(d, 29.9, with_hypercar(15)).empty());
    EXPECT_EQ(traffic_step(d, 30, with_hypercar(15)), std::vector<RaceEvent>{hypercar_call(30)});
  }
}

TEST(traffic_calls, a_faster_car_not_quite_faster_or_too_far_is_no_candidate) {
  // With the closing check off a single step is enough for a call, so silence here comes from the
  // lap time or the distance alone.
  InstalledSwitches switches({{"s1.faster_closing", false}});
  struct Row {
    const char* name;
    double best;
    double behind;
  };
  // 199.5 is exactly 0.95 of 210, so a car right on the limit is not faster. The other row keeps
  // the quick lap and only moves the car out to 21 m.
  const Row rows[] = {{"best lap 0.95 of ours", 199.5, 15}, {"21 m behind", 195, 21}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EventDetector d;
    GameSnapshot s = with_hypercar(row.behind);
    s.cars[1].best_lap_s = row.best;
    EXPECT_TRUE(traffic_step(d, 0, s).empty());
  }
}

// The spin noted at 1 s still counts at 5 s. It replaces the hypercar sentence and its recording,
// although the same car is 15 m behind as in the tests above.
TEST(traffic_calls, after_a_spin_the_faster_car_is_a_rejoin_call) {
  InstalledSwitches switches({{"s1.faster_closing", false}});
  EventDetector d;
  GameSnapshot s = with_hypercar(15);
  me(s).position = {0, 0, 0};
  me(s).heading = {0, -1};
  s.player->speed_kmh = 60;  // backwards on the track, no traffic while under 100
  traffic_step(d, 0, s);
  me(s).position = {0, 0, 1};
  traffic_step(d, 1, s);
  ASSERT_TRUE(d.traffic.backwards);
  // Pointing the right way again and back up to speed.
  s.player->speed_kmh = 110;
  me(s).heading = {0, 1};
  // Moving on along +z with the heading turned to +z, so this update is no longer a backwards one.
  me(s).position = {0, 0, 30};
  EXPECT_EQ(
      traffic_step(d, 5, s),
      std::vector<RaceEvent>{event(5, "faster_rejoin", Priority::urgent,
                                   "Faster car coming. Rejoin when it's clear.", "faster_rejoin")});
}

TEST(traffic_calls, a_train_is_announced_as_one_group_with_trains_on) {
  InstalledSwitches switches({{"s1.faster_closing", false}, {"s1.faster_trains", true}});
  EventDetector d;
  d.language_pt = true;
  GameSnapshot s = with_hypercar(15);
  CarSnapshot second = s.cars[1];
  // The copy keeps class and best lap, and the new id makes it a second car. At 50 m it is too far
  // back to cause a call of its own; it only turns the one call into that for two cars.
  second.car_id = 10;
  second.lap_distance_m = 1000 - 50;  // in the train, not a candidate
  s.cars.push_back(second);
  EXPECT_EQ(traffic_step(d, 0, s),
            std::vector<RaceEvent>{event(0, "faster_class_behind", Priority::urgent,
                                         "Dois Hypercars atrás. Mantém a linha.",
                                         "faster_two_hypercar")});
}

TEST(blue_flag_calls, not_within_60_s_of_a_faster_class_call_and_once_in_30_s) {
  InstalledSwitches switches({{"s1.faster_closing", false}});
  EventDetector d;
  // The two functions share the detector: this class call, made by traffic_calls, is what keeps
  // blue_flag_calls quiet for the next 60 s.
  traffic_step(d, 0, with_hypercar(15));
  GameSnapshot s = scene(150);
  me(s).flag = snapshot::CarFlag::blue;
  const auto blue = [&](double t) {
    std::vector<RaceEvent> events;
    blue_flag_calls(d, t, s, events);
    return events;
  };
  // The flag is already out here, so the silence at 40 and 59.9 s comes from the class call alone.
  // Its 60 s are over exactly at 60; the blue flag's own 30 s then run to 90.
  EXPECT_TRUE(blue(40).empty());
  EXPECT_TRUE(blue(59.9).empty());
  EXPECT_EQ(blue(60), std::vector<RaceEvent>{event(60, "blue_flag", Priority::engineer,
                                                   "Blue flag. Faster car behind.", "blue_flag")});
  EXPECT_TRUE(blue(89.9).empty());
  EXPECT_EQ(blue(90).size(), 1u);
}

}  // namespace
}  // namespace wendivalo::engine
