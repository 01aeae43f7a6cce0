/*
 * Drives the contact and car condition calls through a hand-built race, a quarter second per step,
 * and compares the calls that come out with the expected ones. A test changes the snapshot between
 * steps through a Rig, so a change made at 10 s is first seen at 10.25. A contact is judged after
 * a wait counted from its last hit, in the plain cases 1 s with new dents and 3 s without, which
 * is why 11.25 and 13.25 recur in the expectations. Table tests build a fresh Rig for each row,
 * because the detector carries its memory from step to step.
 */
#include "engine/events/contact_calls.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/events/event_stream.h"
#include "engine/events/tests/update_step.h"
#include "engine/features/tests/installed_switches.h"

namespace wendivalo::engine {

// Internal linkage: other test files may print events their own way.
namespace {

using snapshot::GameSnapshot;
using snapshot::SessionPhase;

constexpr auto info = Priority::info;
constexpr auto engineer = Priority::engineer;
constexpr auto urgent = Priority::urgent;

// Builds an expected event. Leaving the clip out expects a call that has only its sentence, and
// since whole events are compared, a clip that turns up there fails the test.
RaceEvent call(double t, std::string kind, Priority priority, std::string say,
               std::optional<std::string> clip = std::nullopt) {
  return {t, std::move(kind), priority, std::move(say), std::move(clip)};
}

// An incident line in which the player reports the contact. The value is written by std::to_string
// with six decimals, so 300 becomes "300.000000". The number after the other driver's name is
// fixed and differs from that car's car_id in the Rig.
std::string incident_with(const std::string& other, double value) {
  return "<Incident et=\"1.0\">Ana Souza(4) reported contact (" + std::to_string(value) +
         ") with another vehicle " + other + "(18)</Incident>";
}

// The player, Ana Souza, at 150 km/h in a green race, with Rui Lima 100 m
// away. Each step runs the family's three entry points, as the detector does.
struct Rig {
  EventDetector detector;
  GameSnapshot snap;
  double t = 0;

  // The starting values keep the other calls quiet: 85 degrees and a wear of 1 on all four wheels
  // raise no tyre call, so a test hears only what it sets up itself.
  explicit Rig(bool pt = false) : detector(events_detector_new(pt)) {
    snap.session.phase = SessionPhase::green;
    snap.player.emplace();
    snap.player->speed_kmh = 150;
    for (auto& wheel : snap.player->wheels) {
      wheel.carcass_temp_c = 85;
      wheel.wear = 1;
    }
    snapshot::CarSnapshot me;
    me.driver = "Ana Souza";
    me.is_player = true;
    snapshot::CarSnapshot other;
    other.car_id = 1;
    other.driver = "Rui Lima";
    other.position = {100, 0, 0};
    // The order matters: other_at() moves the car at index 1.
    snap.cars = {me, other};
  }

  snapshot::PlayerSnapshot& player() { return *snap.player; }
  void other_at(double metres) { snap.cars[1].position = {metres, 0, 0}; }

  // The game's impact, seen at the next step.
  void impact(double magnitude) {
    // Dated to the next step, so that step's clock equals the impact time. There is one time and
    // one magnitude, so a second impact() before a step replaces the first.
    player().last_impact_time_s = t + kDt;
    player().last_impact_magnitude = magnitude;
  }

  std::vector<RaceEvent> step() {
    // The clock moves before the calls run, so the first step of a new Rig is at 0.25 and not at
    // 0.
    t += kDt;
    std::vector<RaceEvent> events;
    contact_calls(detector, t, snap, events);
    car_condition_calls(detector, t, snap, events);
    // Runs last because it works on the events the two calls above have pushed in this step.
    contact_clip_rule(detector, events);
    return events;
  }

  // Steps up to `until` inclusive, collecting every call.
  std::vector<RaceEvent> run_to(double until) {
    std::vector<RaceEvent> all;
    // The small margin keeps the step that lands on `until` from being lost to rounding. When
    // `until` is not ahead of t no step is taken and the result is empty.
    while (t + kDt <= until + 1e-9)
      for (RaceEvent& e : step()) all.push_back(std::move(e));
    return all;
  }
};

// Hit and dents are both seen at 10.25 and the call follows at 11.25. The panel then stays at 2,
// so the hit at 13.25 brings no rise in damage and, with nobody named, passes in silence.
TEST(contact_calls, a_heavy_hit_that_dents_badly_is_said_once_a_second_later) {
  InstalledSwitches switches{};
  Rig rig;
  rig.run_to(10);
  rig.impact(4500);
  rig.player().dents[2] = 2;
  auto calls = rig.run_to(13);
  rig.impact(2000);  // adds nothing new
  for (RaceEvent& e : rig.run_to(25)) calls.push_back(std::move(e));
  EXPECT_EQ(calls,
            std::vector<RaceEvent>{call(11.25, "contact_heavy", urgent, "Big hit, heavy damage.")});
}

// What the first step finds is taken as the starting state, so even 9000 with three panels at 2
// raises no call. In the pit lane a new hit comes together with a new dent, a pair that would be
// called out on track.
TEST(contact_calls, hits_before_we_watched_and_hits_in_the_pit_lane_are_no_contacts) {
  InstalledSwitches switches{};
  Rig rig;
  rig.player().last_impact_time_s = 3;  // long before the first step
  rig.player().last_impact_magnitude = 9000;
  rig.player().dents = {2, 2, 2, 0, 0, 0, 0, 0};
  EXPECT_EQ(rig.run_to(10), std::vector<RaceEvent>{});
  rig.player().in_pit_lane = true;
  rig.impact(6000);
  rig.player().dents[4] = 2;
  EXPECT_EQ(rig.run_to(20), std::vector<RaceEvent>{});
}

// The first two rows differ only in the switch: one panel going to 1 under a force of 4500 is
// contact_damage when graded by dents and contact_heavy when graded by force. The third shows the
// other side, where 800 is light but three new dents make it heavy. With no dent the call waits
// until 13.25, and a light hit that names nobody is dropped.
TEST(contact_calls, the_level_follows_the_new_dents_and_the_force) {
  struct Row {
    const char* name;
    bool heavy_by_dents;
    double magnitude;
    std::vector<std::size_t> dented;  // panels going to 1
    std::vector<RaceEvent> want;
  };
  const std::vector<Row> rows = {
      {"heavy force, one light dent, graded by dents",
       true,
       4500,
       {0},
       {call(11.25, "contact_damage", urgent, "Contact! We have damage. How's the car?",
             "contact_damage")}},
      {"heavy force, one light dent, graded by force",
       false,
       4500,
       {0},
       {call(11.25, "contact_heavy", urgent, "Big hit, heavy damage.")}},
      {"light force, three new dents",
       true,
       800,
       {0, 1, 5},
       {call(11.25, "contact_heavy", urgent, "Big hit, heavy damage.")}},
      {"light force, one light dent",
       true,
       800,
       {3},
       {call(11.25, "contact_damage", urgent, "Contact! We have damage. How's the car?",
             "contact_damage")}},
      {"heavy force, no dent",
       true,
       4500,
       {},
       {call(13.25, "contact", urgent, "Big hit. No damage showing.")}},
      {"light force, no dent, nobody named", true, 800, {}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    InstalledSwitches switches{{"s4.heavy_by_dents", row.heavy_by_dents}};
    Rig rig;
    rig.run_to(10);
    rig.impact(row.magnitude);
    for (std::size_t panel : row.dented) rig.player().dents[panel] = 1;
    EXPECT_EQ(rig.run_to(25), row.want);
  }
}

// The panel is at 2 from the first step, so it belongs to the starting state and only new dents
// count for the level. The old damage still changes the words: "no new damage" here, "No damage
// showing" on an undented car.
TEST(contact_calls, a_badly_dented_panel_from_before_does_not_make_a_touch_heavy) {
  InstalledSwitches switches{};
  Rig rig;
  rig.player().dents[6] = 2;
  rig.run_to(10);
  rig.impact(900);
  rig.snap.incidents.push_back(incident_with("Rui Lima", 300));
  EXPECT_EQ(rig.run_to(25), std::vector<RaceEvent>{call(13.25, "contact", engineer,
                                                        "Touch with Lima, no new damage.")});
}

// With the ladder on, hits close together are added up: five of 1400 make 7000 and are felt, four
// make 5600 and are not. The sentence is the same in every row; only the kind tells a felt touch
// from a plain one.
TEST(contact_calls, a_burst_of_hits_makes_a_named_touch_felt) {
  struct Row {
    const char* name;
    std::vector<double> hits;  // a quarter second apart
    bool ladder;
    bool contact_felt;
    std::string want_kind;
  };
  const std::vector<Row> rows = {
      {"three of 2500", {2500, 2500, 2500}, true, true, "contact_felt"},
      {"five of 1400 add up to 7000", {1400, 1400, 1400, 1400, 1400}, true, true, "contact_felt"},
      {"four of 1400 stay under 6000", {1400, 1400, 1400, 1400}, true, true, "contact"},
      {"felt words switched off", {2500, 2500, 2500}, true, false, "contact"},
      {"without the ladder 1400 alone is felt", {1400}, false, true, "contact_felt"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    InstalledSwitches switches{{"pe.impact_ladder", row.ladder},
                               {"w2.contact_felt", row.contact_felt}};
    Rig rig;
    rig.run_to(10);
    // The line is added once, before the first hit, and still names the partner when the contact
    // is judged after the last one.
    rig.snap.incidents.push_back(incident_with("Rui Lima", 300));
    std::vector<RaceEvent> calls;
    // Running to rig.t + kDt takes exactly one step, so the hits land at 10.25, 10.5 and so on,
    // and each is seen before the next one overwrites it.
    for (double magnitude : row.hits) {
      rig.impact(magnitude);
      for (RaceEvent& e : rig.run_to(rig.t + kDt)) calls.push_back(std::move(e));
    }
    for (RaceEvent& e : rig.run_to(25)) calls.push_back(std::move(e));
    // The 3 s wait starts again with each hit: three hits end at 10.75, so the call is due at
    // 13.75.
    const double last_hit = 10 + kDt * static_cast<double>(row.hits.size());
    EXPECT_EQ(calls, std::vector<RaceEvent>{call(last_hit + 3, row.want_kind, engineer,
                                                 "Touch with Lima. No damage showing.")});
  }
}

// Nobody is named and the other car stays 100 m away, which leaves a wall. The dent is there from
// the first step, so the hit adds no damage. The same 1200 counts as felt without the ladder and
// not with it, and a felt one also needs its own switch.
TEST(contact_calls, a_wall_touch_on_a_damaged_car_is_said_only_when_felt_and_wanted) {
  struct Row {
    bool ladder;
    bool wall_hit_said;
    std::vector<RaceEvent> want;
  };
  const std::vector<Row> rows = {
      {false, true, {call(13.25, "contact", engineer, "Wall touch, no new damage.")}},
      {false, false, {}},
      {true, true, {}},  // 1200 is under the ladder's felt step
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.ladder << row.wall_hit_said);
    InstalledSwitches switches{{"pe.impact_ladder", row.ladder},
                               {"s1.wall_hit_said", row.wall_hit_said}};
    Rig rig;
    rig.player().dents[1] = 1;
    rig.run_to(10);
    rig.impact(1200);
    EXPECT_EQ(rig.run_to(25), row.want);
  }
}

// Each source is tried on both sides of its limit. A collision event counts at half its value, so
// 600 becomes 300 and names the driver, while 400 becomes 200, under the 250 needed. The Rig's
// usual 100 m keeps the car alongside from naming anyone in the rows for the other two sources.
TEST(contact_calls, the_partner_comes_from_the_stream_the_collisions_or_a_car_alongside) {
  struct Row {
    const char* name;
    std::function<void(Rig&)> set_up;
    std::string want_say;
  };
  const std::vector<Row> rows = {
      {"incident line", [](Rig& r) { r.snap.incidents.push_back(incident_with("Rui Lima", 300)); },
       "Contact with Lima! We have damage."},
      {"incident line too light to name",
       [](Rig& r) { r.snap.incidents.push_back(incident_with("Rui Lima", 200)); },
       "Contact! We have damage. How's the car?"},
      {"collision event at half value",
       [](Rig& r) {
         r.snap.contacts.push_back({"f1c:10.25:3", "Max Verano", 600});
       },
       "Contact with Verano! We have damage."},
      {"collision event under 250 at half value",
       [](Rig& r) {
         r.snap.contacts.push_back({"f1c:10.25:3", "Max Verano", 400});
       },
       "Contact! We have damage. How's the car?"},
      {"car within 8 m", [](Rig& r) { r.other_at(6); }, "Contact with Lima! We have damage."},
      {"car 9 m away", [](Rig& r) { r.other_at(9); }, "Contact! We have damage. How's the car?"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    InstalledSwitches switches{};
    Rig rig;
    rig.run_to(10);
    rig.impact(800);
    rig.player().dents[0] = 1;
    row.set_up(rig);
    const auto calls = rig.run_to(25);
    // This has to stop the test on failure, since the next line reads calls[0].
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].say, row.want_say);
  }
}

// The same 600 that names a driver in the table above now gives the unnamed sentence. That one is
// fixed text, so it comes with its clip, which the named calls do not have.
TEST(contact_calls, collisions_name_nobody_with_the_partner_switch_off) {
  InstalledSwitches switches{{"s14.contact_partner", false}};
  Rig rig;
  rig.run_to(10);
  rig.impact(800);
  rig.player().dents[0] = 1;
  rig.snap.contacts.push_back({"f1c:10.25:3", "Max Verano", 600});
  EXPECT_EQ(rig.run_to(25), std::vector<RaceEvent>{call(11.25, "contact_damage", urgent,
                                                        "Contact! We have damage. How's the car?",
                                                        "contact_damage")});
}

// The named contact is expected without a clip, while the track limits call pushed in the same
// step keeps its own. Running to 11 first makes both fall on 11.25.
TEST(contact_calls, a_named_call_is_spoken_and_its_step_keeps_other_clips) {
  InstalledSwitches switches{};
  Rig rig(true);
  rig.run_to(10);
  rig.impact(800);
  rig.player().dents[0] = 1;
  rig.snap.incidents.push_back(incident_with("Rui Lima", 300));
  auto calls = rig.run_to(11);
  rig.player().track_limit_points = 1;  // said in the same step as the contact
  for (RaceEvent& e : rig.run_to(25)) calls.push_back(std::move(e));
  EXPECT_EQ(calls, (std::vector<RaceEvent>{
                       call(11.25, "contact_damage", urgent, "Contato com o Lima! Temos dano."),
                       call(11.25, "track_limits", engineer,
                            "Limite de pista. Mantém dentro das linhas brancas.", "track_limits"),
                   }));
}

// The question is part of the heavy call when the car has already stopped at the moment of
// judging. The second contact is judged at 31.25, 20 s after the check at 11.25, so it gets the
// plain damage sentence although the car is just as slow.
TEST(contact_calls, the_driver_is_checked_once_when_the_car_stops) {
  InstalledSwitches switches{};
  // Stopped before the hit is judged: the check replaces the damage call.
  Rig rig;
  // The hit is seen at 150 km/h at 10.25 and the speed drops only afterwards, before the judging
  // at 11.25.
  rig.run_to(10);
  rig.impact(4500);
  rig.player().dents[2] = 2;
  rig.run_to(10.25);
  rig.player().speed_kmh = 10;
  auto calls = rig.run_to(20);
  // A second contact within 60 s gets its damage call but no check.
  rig.player().speed_kmh = 150;
  rig.run_to(30);
  rig.impact(4500);
  rig.player().dents[3] = 2;
  rig.run_to(30.25);
  rig.player().speed_kmh = 10;
  for (RaceEvent& e : rig.run_to(40)) calls.push_back(std::move(e));
  EXPECT_EQ(calls, (std::vector<RaceEvent>{
                       call(11.25, "contact_heavy", urgent, "Big hit. You OK? Can you keep going?"),
                       call(31.25, "contact_heavy", urgent, "Big hit, heavy damage."),
                   }));
}

// The second hit, at 10.5, moves the judging from 11.25 to 11.5. The damage call is out before the
// car slows, so the check follows as a call of its own at the first slow step, 12.25, and holds
// only the question.
TEST(contact_calls, stopping_soon_after_several_hits_asks_to_keep_going) {
  InstalledSwitches switches{};
  Rig rig(true);
  rig.run_to(10);
  rig.impact(4500);
  rig.player().dents[2] = 2;
  rig.run_to(10.25);
  rig.impact(700);
  auto calls = rig.run_to(12);  // judged at 11.5 while still rolling
  rig.player().speed_kmh = 20;
  for (RaceEvent& e : rig.run_to(20)) calls.push_back(std::move(e));
  EXPECT_EQ(calls, (std::vector<RaceEvent>{
                       call(11.5, "contact_heavy", urgent, "Pancada forte, dano sério."),
                       call(12.25, "contact_heavy", urgent, "Tudo bem? Dá pra continuar?"),
                   }));
}

// At speed, 800 with no dent and nobody named is silent. At 5 km/h the same hit gets the full
// check, and after 1 s rather than the 3 s of an undented contact.
TEST(contact_calls, a_slow_light_touch_is_checked_at_once) {
  InstalledSwitches switches{};
  Rig rig;
  rig.run_to(10);
  rig.impact(800);
  rig.run_to(10.25);
  rig.player().speed_kmh = 5;
  EXPECT_EQ(rig.run_to(20), std::vector<RaceEvent>{call(11.25, "contact_heavy", urgent,
                                                        "Big hit. You OK? Can you keep going?")});
}

// The same hit of 800 is dropped with the other car 20 m away and called with it at 5 m. The call
// still waits the usual 3 s, as there are no dents.
TEST(contact_calls, on_the_formation_lap_only_a_car_alongside_makes_a_contact) {
  struct Row {
    double other_m;
    std::vector<RaceEvent> want;
  };
  const std::vector<Row> rows = {
      {20, {}},
      {5, {call(13.25, "contact", engineer, "Touch with Lima. No damage showing.", std::nullopt)}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.other_m);
    InstalledSwitches switches{};
    Rig rig;
    rig.snap.session.phase = SessionPhase::formation;
    rig.other_at(row.other_m);
    rig.run_to(10);
    rig.impact(800);
    EXPECT_EQ(rig.run_to(25), row.want);
  }
}

// The hits land at 10.25, 110.25 and 410.25. The second is 100 s after the first and stays silent;
// the third is 400 s after it and is asked about again. The question comes after 1 s although no
// panel is dented.
TEST(contact_calls, after_our_finish_a_felt_hit_is_asked_about_once_in_five_minutes) {
  struct Row {
    const char* name;
    bool cooldown_hit_said;
    bool finish_done;
    std::vector<RaceEvent> want;
  };
  const std::vector<Row> rows = {
      {"after our finish",
       true,
       true,
       {call(11.25, "contact", engineer, "You OK? A hit after the flag, no damage."),
        call(411.25, "contact", engineer, "You OK? A hit after the flag, no damage.")}},
      {"switched off", false, true, {}},
      // Still racing to our own line: a plain contact, nobody named, silent.
      {"leader finished, we have not", true, false, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    InstalledSwitches switches{{"s1.cooldown_hit_said", row.cooldown_hit_said}};
    Rig rig;
    rig.snap.session.phase = SessionPhase::checkered;
    // The flags are set on the detector directly. The phase is checkered in every row, so the last
    // row shows that finish_done, and not the phase, decides whether the question is asked.
    rig.detector.session.checkered_seen = true;
    rig.detector.session.finish_done = row.finish_done;
    std::vector<RaceEvent> calls;
    for (double at : {10.0, 110.0, 410.0}) {  // the second is under 300 s after the first
      rig.run_to(at);
      rig.impact(1600);
      for (RaceEvent& e : rig.run_to(at + 20)) calls.push_back(std::move(e));
    }
    EXPECT_EQ(calls, row.want);
  }
}

// The rewind comes at 10.25, with the contact open and not yet judged. The impact time and the
// dent stay in the snapshot, so the silence up to 25 s also shows that the next step takes them as
// a starting state and not as a new hit.
TEST(contact_calls, a_rewind_forgets_the_pending_contact_and_the_damage_seen) {
  InstalledSwitches switches{};
  Rig rig;
  rig.run_to(10);
  rig.impact(4500);
  rig.player().dents[2] = 2;
  rig.run_to(10.25);
  contact_watch_rewind(rig.detector.contact);
  EXPECT_FALSE(rig.detector.contact.contact);
  EXPECT_EQ(rig.run_to(25), std::vector<RaceEvent>{});
}

// Each condition is called on the step it turns on, stays quiet while it lasts, and can be called
// again once it has been off.
TEST(car_condition_calls, flags_and_faults_are_said_as_they_come_on) {
  using Set = std::function<void(snapshot::PlayerSnapshot&, bool)>;
  struct Row {
    const char* name;
    Set set;
    RaceEvent want_en;  // at 0 s; said again at 1 s after going off
    std::string want_pt;
  };
  auto flags = [](bool black, bool repair) {
    // Captured by copy because the returned function outlives the parameters. emplace() rebuilds
    // the block on each step, so only the flag under test can be set.
    return Set([=](snapshot::PlayerSnapshot& p, bool on) {
      p.race_state.emplace();
      p.race_state->black_flag = black && on;
      p.race_state->repair_flag = repair && on;
    });
  };
  // The index picks one fault: 0 for DRS, 1 for ERS, 2 for a blown engine and 3 for a seized one.
  // The last two lead to the same call.
  auto faults = [](int which) {
    return Set([=](snapshot::PlayerSnapshot& p, bool on) {
      p.f1_car.emplace();
      p.f1_car->drs_fault = which == 0 && on;
      p.f1_car->ers_fault = which == 1 && on;
      p.f1_car->engine_blown = which == 2 && on;
      p.f1_car->engine_seized = which == 3 && on;
    });
  };
  const std::vector<Row> rows = {
      {"lap invalid", [](auto& p, bool on) { p.lap_invalid = on; },
       call(0, "lap_invalid", info, "That lap's been deleted.", "lap_invalid"),
       "Essa volta foi anulada."},
      {"black flag", flags(true, false),
       call(0, "black_flag", engineer, "Black flag. Box this lap, serve the penalty."),
       "Bandeira preta. Box nessa volta, cumpre a punição."},
      {"repair flag", flags(false, true),
       call(0, "repair_flag", engineer, "Meatball flag. Box for repairs."),
       "Bandeira de reparo. Entra no box pra consertar."},
      {"drs", faults(0), call(0, "drs_fault", engineer, "DRS fault. No DRS until the stop."),
       "Falha no DRS. Sem DRS até a parada."},
      {"ers", faults(1),
       call(0, "ers_fault", engineer, "ERS fault. Less deployment on the straights."),
       "Falha no ERS. Menos potência nas retas."},
      {"engine blown", faults(2),
       call(0, "engine_failed", urgent, "Engine failure. Get it off the racing line."),
       "Falha no motor. Tira o carro da linha."},
      {"engine seized", faults(3),
       call(0, "engine_failed", urgent, "Engine failure. Get it off the racing line."),
       "Falha no motor. Tira o carro da linha."},
  };
  for (const Row& row : rows) {
    for (bool pt : {false, true}) {
      SCOPED_TRACE(::testing::Message() << row.name << (pt ? " pt" : " en"));
      Rig rig(pt);
      std::vector<RaceEvent> calls;
      // The steps fall at 0.25, 0.5 and so on up to 1.75. The condition turns on at the third,
      // 0.75, and after one step off turns on again at the sixth, 1.5.
      for (bool on : {false, false, true, true, false, true, true}) {
        row.set(rig.player(), on);
        for (RaceEvent& e : rig.step()) calls.push_back(std::move(e));
      }
      // The language changes only the sentence; kind, priority and clip are the same in both.
      RaceEvent first = row.want_en;
      if (pt) first.say = row.want_pt;
      first.t_s = 0.75;
      RaceEvent again = first;
      again.t_s = 1.5;
      EXPECT_EQ(calls, (std::vector<RaceEvent>{first, again}));
    }
  }
}

// A count of 2 on the very first step is already a rise and is called at 0.25, unlike dents, which
// the first step takes as given. The step to 3 is called at 0.75, and an unchanged count stays
// quiet.
TEST(car_condition_calls, track_limits_are_said_when_the_count_rises) {
  Rig rig;
  std::vector<RaceEvent> calls;
  for (std::uint8_t count : {2, 2, 3, 3, 3}) {
    rig.player().track_limit_points = count;
    for (RaceEvent& e : rig.step()) calls.push_back(std::move(e));
  }
  const RaceEvent said = call(0, "track_limits", engineer,
                              "Track limits. Keep it inside the white lines.", "track_limits");
  RaceEvent first = said;
  first.t_s = 0.25;
  RaceEvent second = said;
  second.t_s = 0.75;
  EXPECT_EQ(calls, (std::vector<RaceEvent>{first, second}));
}

TEST(car_condition_calls, hot_tyres_at_speed_after_10_s_and_again_after_180_s) {
  InstalledSwitches switches{};
  Rig rig;
  rig.run_to(1);
  auto& wheels = rig.player().wheels;
  wheels[0].carcass_temp_c = -273.15;  // not given
  wheels[2].carcass_temp_c = 110;      // 18 over the unknown optimum of 92
  auto calls = rig.run_to(8);          // hot since 1.25
  rig.player().speed_kmh = 60;         // slow: the clock starts again
  for (RaceEvent& e : rig.run_to(9)) calls.push_back(std::move(e));
  rig.player().speed_kmh = 150;
  for (RaceEvent& e : rig.run_to(200)) calls.push_back(std::move(e));
  EXPECT_EQ(calls, (std::vector<RaceEvent>{
                       call(19.25, "tyres_hot", engineer,
                            "Tires are hot, 110 Celsius. Ease off a little.", "tyres_hot"),
                       call(199.5, "tyres_hot", engineer,
                            "Tires are hot, 110 Celsius. Ease off a little.", "tyres_hot"),
                   }));
}

// Only the call waits for the green, not the clock. The tyre has been hot since 0.25 under the
// yellow, so its 10 s are long over and the first green step, 15.25, makes the call at once.
TEST(car_condition_calls, hot_tyres_wait_for_the_green) {
  Rig rig(true);
  rig.snap.session.phase = SessionPhase::full_course_yellow;
  rig.player().wheels[1].carcass_temp_c = 108;
  EXPECT_EQ(rig.run_to(15), std::vector<RaceEvent>{});
  rig.snap.session.phase = SessionPhase::green;
  EXPECT_EQ(rig.run_to(16), std::vector<RaceEvent>{
                                call(15.25, "tyres_hot", engineer,
                                     "Pneus quentes, 108 graus. Alivia um pouco.", "tyres_hot")});
}

// Wear counts down from 1, so 0.49 is a tyre with less than half left. One call covers the whole
// set: a second wheel falling to 0.2 adds nothing.
TEST(car_condition_calls, worn_tyres_are_said_once) {
  Rig rig;
  rig.player().wheels[3].wear = 0.49;
  EXPECT_EQ(rig.run_to(1),
            std::vector<RaceEvent>{call(0.25, "tyres_worn", engineer,
                                        "Tires are falling off. Start thinking about the stop.",
                                        "tyres_worn")});
  rig.player().wheels[0].wear = 0.2;
  EXPECT_EQ(rig.run_to(5), std::vector<RaceEvent>{});
}

// Comparisons with NaN are false, so a lowest value started from wheel 0 would stay NaN and hide
// the 0.3 on wheel 2. Wheels 0 and 3 stay unknown to the end to cover that, and the call must
// still come on the first step after the change.
TEST(car_condition_calls, unknown_wear_is_never_worn_nor_hides_a_worn_tyre) {
  const double unknown = std::numeric_limits<double>::quiet_NaN();
  Rig rig;
  for (auto& wheel : rig.player().wheels) wheel.wear = unknown;
  EXPECT_EQ(rig.run_to(5), std::vector<RaceEvent>{});
  rig.player().wheels[1].wear = 0.9;
  EXPECT_EQ(rig.run_to(10), std::vector<RaceEvent>{});
  rig.player().wheels[2].wear = 0.3;
  EXPECT_EQ(rig.run_to(10.25),
            std::vector<RaceEvent>{call(10.25, "tyres_worn", engineer,
                                        "Tires are falling off. Start thinking about the stop.",
                                        "tyres_worn")});
}

// The flat found in the pit lane stays unsaid after the car leaves it, so a wheel's state is
// followed there without being called. Out on track the same wheel is called twice within a
// second, first flat and then off, as two separate events.
TEST(car_condition_calls, wheels_are_said_when_they_go_flat_or_come_off_out_of_the_pit_lane) {
  Rig rig(true);
  rig.player().in_pit_lane = true;
  rig.player().wheels[0].flat = true;  // found in the pit lane
  rig.run_to(1);
  rig.player().in_pit_lane = false;
  auto calls = rig.run_to(2);
  rig.player().wheels[3].flat = true;
  for (RaceEvent& e : rig.run_to(3)) calls.push_back(std::move(e));
  rig.player().wheels[3].detached = true;
  for (RaceEvent& e : rig.run_to(4)) calls.push_back(std::move(e));
  EXPECT_EQ(
      calls,
      (std::vector<RaceEvent>{
          call(2.25, "puncture_rr", urgent,
               "Pneu furado na traseira direita! Devagar, sai da linha de corrida.", "puncture_rr"),
          call(3.25, "wheel_off", urgent, "Perdemos uma roda! Para em segurança.", "wheel_off"),
      }));
}

}  // namespace
}  // namespace wendivalo::engine
