/*
 * Plays scenes through local_yellow_calls and compares all spoken lines of a run, with their
 * times, against a list. A test describes a moment as a Scene, snapshot_of turns it into a
 * snapshot, and drive asks for the scene of each quarter second and writes every event as one line
 * of text. The test owns the detector, so it can prepare it, for example with an earlier slow car
 * call or learned speeds, and read its yellow state afterwards. A flag counts after 1 s and its
 * end after 3 s, so the expected times lag behind the changes in the scene.
 */
#include "engine/events/yellow_calls.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/events/event_stream.h"
#include "engine/events/tests/update_step.h"
#include "engine/features/tests/installed_switches.h"

namespace wendivalo::engine {
namespace {

using snapshot::GameSnapshot;
using snapshot::SessionPhase;
using snapshot::Sim;

// The tests fill this by position, so a new or moved member would change their scenes. The sector
// is not worked out from the distance: both must be set to agree, as the calls use the two
// separately.
struct Car {
  std::int32_t id = 7;
  std::uint8_t sector = 1;
  double distance_m = 1800;
  double kmh = 0;
  double lateral_m = 0;
  bool in_pits = false;
};

// The player runs at 150 km/h in sector 1, 1500 m into a 6 km lap; car 7 is
// stopped 300 m ahead in the same sector, car 8 800 m ahead in sector 2.
struct Scene {
  std::string track = "Testring";
  double lap_m = 6000;
  Sim sim = Sim::lmu;
  SessionPhase phase = SessionPhase::green;
  // Index 0 is sector 1, while the sector numbers elsewhere in the scene start at 1.
  std::array<bool, 3> flags{};
  std::int32_t my_sector = 1;
  double my_distance_m = 1500;
  double my_kmh = 150;
  bool in_pit_lane = false;
  // A test that assigns cars replaces both of these, so car 8 is then gone as well.
  std::vector<Car> cars{Car{7, 1, 1800}, Car{8, 2, 2300}};
};

GameSnapshot snapshot_of(const Scene& scene) {
  GameSnapshot snap;
  snap.sim = scene.sim;
  snap.session.track_name = scene.track;
  snap.session.track_length_m = scene.lap_m;
  snap.session.session_kind = snapshot::SessionKind::race;
  snap.session.phase = scene.phase;
  for (std::size_t i = 0; i < 3; ++i) snap.session.sector_flags[i] = scene.flags[i] ? 1 : 0;
  snap.player.emplace();
  // Sector and speed are written both here and into the player's own car entry below, so the two
  // never disagree in these tests. The lap distance goes only into the car entry.
  snap.player->sector = scene.my_sector;
  snap.player->speed_kmh = scene.my_kmh;
  snap.player->in_pit_lane = scene.in_pit_lane;
  snapshot::CarSnapshot me;
  me.car_id = 0;
  me.is_player = true;
  me.sector = static_cast<std::uint8_t>(scene.my_sector);
  me.lap_distance_m = scene.my_distance_m;
  me.speed_kmh = scene.my_kmh;
  snap.cars.push_back(me);
  for (const Car& c : scene.cars) {
    snapshot::CarSnapshot car;
    car.car_id = c.id;
    car.sector = c.sector;
    car.lap_distance_m = c.distance_m;
    car.speed_kmh = c.kmh;
    car.path_lateral_m = c.lateral_m;
    car.in_pits = c.in_pits;
    snap.cars.push_back(car);
  }
  return snap;
}

// One line per event: time, kind, priority, clip and sentence.
std::string line_of(const RaceEvent& e) {
  std::ostringstream out;
  // Default stream output drops needless decimals, so 1.0 is written as 1 and 11.75 stays as it
  // is. An event without a recording shows a dash, which keeps it distinct from one with the
  // expected clip.
  out << e.t_s << " " << e.kind << " p" << static_cast<int>(e.priority) << " "
      << e.clip.value_or("-") << " | " << e.say;
  return out.str();
}

// Every yellow call is urgent and played with the recording of its kind.
std::string call(double t, const std::string& kind, const std::string& say) {
  return line_of(RaceEvent{t, kind, Priority::urgent, say, kind});
}

// Steps the family every quarter second from 0 to `until`, with the scene of
// each moment.
std::vector<std::string> drive(EventDetector& detector, double until,
                               const std::function<Scene(double)>& scene_at) {
  std::vector<std::string> lines;
  // Time is worked out from a whole number of steps and not summed up, so a condition such as t <
  // 20 in a scene changes on exactly the intended update. The update at the end time itself is
  // included.
  for (int i = 0; i * kDt <= until; ++i) {
    const double t = i * kDt;
    std::vector<RaceEvent> events;
    local_yellow_calls(detector, t, snapshot_of(scene_at(t)), events);
    for (const RaceEvent& e : events) lines.push_back(line_of(e));
  }
  return lines;
}

// Sectors are 1 to 3 here; 0 would index outside the array. The scene is taken by value, so the
// caller's own copy stays without the flag.
Scene flag_on(std::uint8_t sector, Scene scene = {}) {
  scene.flags[sector - 1] = true;
  return scene;
}

TEST(local_yellow_calls, calls_the_own_sector_with_its_cause_then_its_clear) {
  struct Row {
    bool pt;
    std::string yellow;
    std::string clear;
  };
  const Row rows[] = {
      {false, "Yellow, sector 1. Car stopped, 300 meters ahead. Careful.", "Sector 1 is green."},
      {true, "Amarela no setor 1. Carro parado, 300 metros à frente. Cuidado.",
       "Acabou a amarela no setor 1."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.pt);
    EventDetector detector = events_detector_new(row.pt);
    // The flag shows from 0 to 20 s; it counts after a second, and its end
    // after 3 s.
    const auto lines = drive(detector, 40, [](double t) { return t < 20 ? flag_on(1) : Scene{}; });
    EXPECT_EQ(lines, (std::vector<std::string>{call(1, "local_yellow", row.yellow),
                                               call(23, "local_yellow_clear", row.clear)}));
    // Holds found, car id and time of the call. It outlives the yellow: the clear at 23 s does not
    // wipe it.
    EXPECT_EQ(detector.yellow.last_cause, (YellowCause{true, 7, 1}));
  }
}

TEST(local_yellow_calls, says_where_the_cause_is) {
  Scene spa;  // the cause sits in Pouhon, 3 m right of the centre line
  // Track name and position give the corner, which takes the place of the sector in the sentence.
  // The side comes from the lateral offset, positive being right.
  spa.track = "Circuit de Spa-Francorchamps";
  spa.lap_m = 6982;
  spa.my_sector = 2;
  spa.my_distance_m = 3300;
  spa.cars = {Car{7, 2, 3600, 0, 3.0}};
  Scene slow;
  slow.cars = {Car{7, 1, 1800, 30}};

  struct Row {
    const char* name;
    bool pt;
    // When off, the sentence has the distance only and says "Slow car" even for car 7, which
    // stands still.
    bool incident_place;
    std::uint8_t flag;
    Scene scene;
    std::string kind;
    std::string say;
  };
  const Row rows[] = {
      {"corner", false, true, 2, spa, "local_yellow",
       "Yellow, Pouhon. Car stopped on the right, 300 meters ahead. Careful."},
      {"corner", true, true, 2, spa, "local_yellow",
       "Amarela, Pouhon. Carro parado à direita, 300 metros à frente. Cuidado."},
      {"slow", false, true, 1, slow, "local_yellow",
       "Yellow, sector 1. Slow car, 300 meters ahead. Careful."},
      {"distance only",
       false,
       false,
       1,
       {},
       "local_yellow",
       "Yellow, sector 1. Slow car 300 meters ahead. Careful."},
      {"distance only",
       true,
       false,
       1,
       {},
       "local_yellow",
       "Amarela no setor 1. Carro lento a 300 metros. Cuidado."},
      {"next sector",
       false,
       true,
       2,
       {},
       "local_yellow_ahead",
       "Yellow ahead, sector 2. Car stopped, 800 meters up the road. Careful."},
      {"next sector",
       true,
       true,
       2,
       {},
       "local_yellow_ahead",
       "Amarela à frente, setor 2. Carro parado, a 800 metros. Cuidado."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.name) + (row.pt ? " pt" : " en"));
    const InstalledSwitches switches{{"s1.incident_place", row.incident_place}};
    EventDetector detector = events_detector_new(row.pt);
    // The cause has to be in the flagged sector. A flag in sector 1 finds car 7; a flag in sector
    // 2 finds car 8 at 2300 - 1500 = 800 m, although car 7 is stopped much nearer.
    const Scene scene = flag_on(row.flag, row.scene);
    EXPECT_EQ(drive(detector, 5, [&](double) { return scene; }),
              (std::vector<std::string>{call(1, row.kind, row.say)}));
  }
}

TEST(local_yellow_calls, looks_ahead_1500_m_at_most_and_six_tenths_of_the_lap) {
  struct Row {
    double lap_m;
    double ahead_m;
    std::vector<std::string> want;
  };
  // The smaller of the two limits applies. On a 13 km lap six tenths are 7800 m, so 1500 m
  // decides: 1700 is out, 1200 is in. On a 2 km lap six tenths are 1200 m: 1300 is out, 1100 is
  // in.
  const Row rows[] = {
      {13000, 1700, {}},
      {13000,
       1200,
       {call(1, "local_yellow", "Yellow, sector 1. Car stopped, 1,200 meters ahead. Careful.")}},
      {2000, 1300, {}},
      {2000,
       1100,
       {call(1, "local_yellow", "Yellow, sector 1. Car stopped, 1,100 meters ahead. Careful.")}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.lap_m << " " << row.ahead_m);
    Scene scene = flag_on(1);
    scene.lap_m = row.lap_m;
    scene.my_distance_m = 100;
    scene.cars = {Car{7, 1, 100 + row.ahead_m}};
    EventDetector detector = events_detector_new(false);
    EXPECT_EQ(drive(detector, 5, [&](double) { return scene; }), row.want);
  }
}

TEST(local_yellow_calls, a_flag_shown_for_one_update_is_said_only_unsettled) {
  struct Row {
    bool settled;
    std::vector<std::string> want;
  };
  const Row rows[] = {
      {true, {}},
      {false,
       {call(0, "local_yellow", "Yellow, sector 1. Car stopped, 300 meters ahead. Careful.")}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.settled);
    const InstalledSwitches switches{{"s1.yellow_settled", row.settled}};
    EventDetector detector = events_detector_new(false);
    // The flag shows on the update at 0 s alone. It needs 1 s to settle and so never counts; with
    // the switch off it is called on that very update, and no clear follows in the remaining 10 s.
    EXPECT_EQ(drive(detector, 10, [](double t) { return t == 0 ? flag_on(1) : Scene{}; }),
              row.want);
  }
}

// Own-sector yellows at 1, 41 and 91 s with clears after the first two, and a
// next-sector yellow from 75 s.
Scene busy_lobby(double t) {
  Scene scene;
  scene.flags[0] = t < 20 || (t >= 40 && t < 60) || t >= 90;
  scene.flags[1] = t >= 75;
  return scene;
}

TEST(local_yellow_calls, a_busy_lobby_hears_only_its_own_sector_and_clears_are_not_repeated) {
  const std::string own = "Yellow, sector 1. Car stopped, 300 meters ahead. Careful.";
  const std::string ahead = "Yellow ahead, sector 2. Car stopped, 800 meters up the road. Careful.";
  const std::string clear = "Sector 1 is green.";
  struct Row {
    const char* name;
    bool thin;
    bool clear_once;
    std::vector<std::string> want;
  };
  // The ends at 20 and 60 s make clears due at 23 and 63 s. In the first row three lines have been
  // heard by 41 s, so the clear at 63 and the sector 2 yellow at 76 are left out, while the own
  // sector is still called at 91. In the last row only the clear at 63 is missing, coming 40 s
  // after the one at 23.
  const Row rows[] = {
      {"thinned after three calls",
       true,
       false,
       {call(1, "local_yellow", own), call(23, "local_yellow_clear", clear),
        call(41, "local_yellow", own), call(91, "local_yellow", own)}},
      {"not thinned",
       false,
       false,
       {call(1, "local_yellow", own), call(23, "local_yellow_clear", clear),
        call(41, "local_yellow", own), call(63, "local_yellow_clear", clear),
        call(76, "local_yellow_ahead", ahead), call(91, "local_yellow", own)}},
      {"second clear within two minutes",
       false,
       true,
       {call(1, "local_yellow", own), call(23, "local_yellow_clear", clear),
        call(41, "local_yellow", own), call(76, "local_yellow_ahead", ahead),
        call(91, "local_yellow", own)}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Both switches are set in each row, so a row shows the effect of one rule without the other.
    const InstalledSwitches switches{{"ra.yellow_thin", row.thin},
                                     {"s1.yellow_clear_once", row.clear_once}};
    EventDetector detector = events_detector_new(false);
    EXPECT_EQ(drive(detector, 120, busy_lobby), row.want);
  }
}

TEST(local_yellow_calls, a_yellow_ending_soon_after_its_call_gets_no_clear) {
  const std::string yellow =
      call(1, "local_yellow", "Yellow, sector 1. Car stopped, 300 meters ahead. Careful.");
  struct Row {
    bool clear_once;
    std::vector<std::string> want;
  };
  // The yellow ends 6 s after its call. Its clear would be due at 7 + 3 = 10 s and is spoken only
  // with the switch off.
  const Row rows[] = {
      {true, {yellow}},
      {false, {yellow, call(10, "local_yellow_clear", "Sector 1 is green.")}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.clear_once);
    const InstalledSwitches switches{{"s1.yellow_clear_once", row.clear_once}};
    EventDetector detector = events_detector_new(false);
    // Called at 1 s, over at 7 s.
    EXPECT_EQ(drive(detector, 30, [](double t) { return t < 7 ? flag_on(1) : Scene{}; }), row.want);
    // The sector's mark is taken back in both rows, so leaving out the clear affects only what is
    // said.
    EXPECT_FALSE(detector.yellow.sector_called[0]);
  }
}

TEST(local_yellow_calls, a_cause_already_called_slow_is_registered_but_not_said) {
  struct Row {
    double slow_call_before_s;
    std::vector<std::string> want;
  };
  const Row rows[] = {
      {12, {}},
      {31, {call(1, "local_yellow", "Yellow, sector 1. Car stopped, 300 meters ahead. Careful.")}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.slow_call_before_s);
    EventDetector detector = events_detector_new(false);
    // Puts an earlier slow car call into the detector, dated back from the yellow's call time of 1
    // s. At -11 s it is 12 s old and silences the yellow; at -30 s it is 31 s old and does not.
    detector.traffic.slow_called_when[7] = 1 - row.slow_call_before_s;
    // The flag stays on: a registered yellow is not said later either.
    EXPECT_EQ(drive(detector, 60, [](double) { return flag_on(1); }), row.want);
    // The unspoken yellow is marked exactly like a spoken one. That mark keeps the sector quiet
    // for the rest of the 60 s, even after the slow car call has grown too old to count.
    EXPECT_TRUE(detector.yellow.sector_called[0]);
    EXPECT_EQ(detector.yellow.last_cause, (YellowCause{true, 7, 1}));
  }
}

TEST(local_yellow_calls, f1_calls_a_flagged_sector_without_a_cause) {
  struct Row {
    const char* name;
    Sim sim;
    bool f1_flag;
    bool ahead;
    bool pt;
    std::vector<std::string> want;
  };
  // With no cause to name, f1 gets the short sentence as long as its switch is on, while lmu stays
  // silent. The last row shows that it is the ahead rule that silences lmu: without that rule it
  // gets the same short sentence.
  const Row rows[] = {
      {"f1",
       Sim::f1,
       true,
       true,
       false,
       {call(1, "local_yellow", "Yellow flag, sector 1. Careful.")}},
      {"f1", Sim::f1, true, true, true, {call(1, "local_yellow", "Amarela no setor 1! Cuidado.")}},
      {"f1 switch off", Sim::f1, false, true, false, {}},
      {"lmu", Sim::lmu, true, true, false, {}},
      {"lmu without the ahead rule",
       Sim::lmu,
       true,
       false,
       false,
       {call(1, "local_yellow", "Yellow flag, sector 1. Careful.")}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const InstalledSwitches switches{{"s14.f1_yellow_flag", row.f1_flag},
                                     {"s1.yellow_ahead", row.ahead}};
    Scene scene = flag_on(1);
    scene.sim = row.sim;
    // Takes away cars 7 and 8, so the flagged sector has nothing that could be its cause.
    scene.cars.clear();
    EventDetector detector = events_detector_new(row.pt);
    EXPECT_EQ(drive(detector, 5, [&](double) { return scene; }), row.want);
    // A call without a cause records no car, so it gives the slow car calls nothing to hold back.
    EXPECT_EQ(detector.yellow.last_cause.found, false);
  }
}

TEST(local_yellow_calls, the_sector_behind_is_forgotten_so_the_next_lap_hears_it_again) {
  // Sector 1 stays yellow with car 7 stopped 200 m into the lap while the
  // player goes round from 400 m short of it: sectors 1, 2 and 3 again.
  EventDetector detector = events_detector_new(false);
  const auto lines = drive(detector, 35, [](double t) {
    Scene scene = flag_on(1);
    scene.cars = {Car{7, 1, 200}};
    scene.my_sector = 3;
    // From here the car is 200 m to the line plus 200 m beyond it, so the 400 m in the sentence
    // need the distance to wrap at the 6000 m lap.
    scene.my_distance_m = 5800;
    if (t >= 5 && t < 10) {
      // The same yellow is now in the player's own sector, but it was already called as the one
      // ahead and is not said a second time.
      scene.my_sector = 1;
      scene.my_distance_m = 100;
    } else if (t >= 10 && t < 20) {
      // Sector 1 is now behind, and its mark is dropped although the flag never goes out. If the
      // mark stayed, the call at 26 s would be missing, as a marked sector is not called again
      // while its flag lasts.
      scene.my_sector = 2;
      scene.my_distance_m = 2500;
    }
    return scene;
  });
  const std::string ahead = "Yellow ahead, sector 1. Car stopped, 400 meters up the road. Careful.";
  // Called again once the sector's 25 s hold is over.
  EXPECT_EQ(lines, (std::vector<std::string>{call(1, "local_yellow_ahead", ahead),
                                             call(26, "local_yellow_ahead", ahead)}));
}

TEST(local_yellow_calls, a_corner_is_called_once_in_30_s) {
  const std::string yellow = "Yellow, Pouhon. Car stopped, 300 meters ahead. Careful.";
  const std::string clear = call(13, "local_yellow_clear", "Sector 2 is green.");
  struct Row {
    bool once_a_corner;
    std::vector<std::string> want;
  };
  const Row rows[] = {
      // The sector may be called again from 26 s, the corner from 31 s.
      {true, {call(1, "local_yellow", yellow), clear, call(31, "local_yellow", yellow)}},
      {false, {call(1, "local_yellow", yellow), clear, call(26, "local_yellow", yellow)}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.once_a_corner);
    const InstalledSwitches switches{{"s1.yellow_once_a_corner", row.once_a_corner}};
    EventDetector detector = events_detector_new(false);
    EXPECT_EQ(drive(detector, 40,
                    [](double t) {
                      Scene scene;
                      scene.track = "Circuit de Spa-Francorchamps";
                      scene.lap_m = 6982;
                      scene.my_sector = 2;
                      scene.my_distance_m = 3300;
                      scene.cars = {Car{7, 2, 3600}};
                      // The flag ends at 10 s, giving the clear at 13, and returns at 20 s. It has
                      // settled by 21 s, so what delays the second call is the hold: 1 + 25 = 26 s
                      // for the sector, 1 + 30 = 31 s for the corner.
                      scene.flags[1] = t < 10 || t >= 20;
                      return scene;
                    }),
              row.want);
  }
}

TEST(local_yellow_calls, a_car_just_out_of_the_pits_is_no_cause_for_10_s) {
  struct Row {
    bool not_pit_exit;
    double call_at;
  };
  // The last update in the pits is at 1.75 s, so the 10 s are over at 11.75. Without the rule the
  // car counts from its first update outside, at 2 s. The flag had settled at 1 s but stayed
  // unspoken until there was a cause.
  const Row rows[] = {{true, 11.75}, {false, 2}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.not_pit_exit);
    const InstalledSwitches switches{{"s1.yellow_not_pit_exit", row.not_pit_exit}};
    EventDetector detector = events_detector_new(false);
    // Car 7 sits in the pits until 1.75 s, then stands 300 m ahead.
    EXPECT_EQ(drive(detector, 15,
                    [](double t) {
                      Scene scene = flag_on(1);
                      scene.cars = {Car{7, 1, 1800, 0, 0, t < 2}};
                      return scene;
                    }),
              (std::vector<std::string>{
                  call(row.call_at, "local_yellow",
                       "Yellow, sector 1. Car stopped, 300 meters ahead. Careful.")}));
  }
}

TEST(local_yellow_calls, a_car_slow_only_for_a_slow_spot_is_no_cause) {
  struct Row {
    bool for_the_spot;
    std::vector<std::string> want;
  };
  const Row rows[] = {
      {true, {}},
      {false, {call(1, "local_yellow", "Yellow, sector 1. Slow car, 300 meters ahead. Careful.")}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.for_the_spot);
    const InstalledSwitches switches{{"s1.yellow_cause_for_the_spot", row.for_the_spot}};
    EventDetector detector = events_detector_new(false);
    // The field usually takes car 7's spot (segment 60 of 200) at 90-100 km/h.
    detector.speed_profile.segments[60][9] = 20;
    Scene scene = flag_on(1);
    // 60 km/h is slow next to our 150 but not next to a usual speed of about 95. With the rule on
    // the car is therefore no cause, and a flag without a cause is not called here.
    scene.cars = {Car{7, 1, 1800, 60}};
    EXPECT_EQ(drive(detector, 5, [&](double) { return scene; }), row.want);
  }
}

TEST(local_yellow_calls, changes_nothing_off_the_racing_line) {
  struct Row {
    const char* name;
    // Spoils one condition of a flagged scene that would otherwise be called at 1 s.
    std::function<void(Scene&)> change;
  };
  const Row rows[] = {
      {"full-course yellow", [](Scene& s) { s.phase = SessionPhase::full_course_yellow; }},
      {"pit lane", [](Scene& s) { s.in_pit_lane = true; }},
      {"under 40 km/h", [](Scene& s) { s.my_kmh = 39.9; }},
      {"no sector", [](Scene& s) { s.my_sector = 0; }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EventDetector detector = events_detector_new(false);
    Scene scene = flag_on(1);
    row.change(scene);
    EXPECT_EQ(drive(detector, 5, [&](double) { return scene; }), std::vector<std::string>{});
    // Silence alone is not enough: the watch must be as good as new. Otherwise time spent behind
    // the full-course yellow or in the pit lane could count towards the 1 s a flag needs to
    // settle.
    EXPECT_EQ(detector.yellow, YellowWatch{});
  }
}

}  // namespace
}  // namespace wendivalo::engine
