/*
 * Runs facts_closing, which works on a map that already holds the facts of earlier groups, and
 * checks what it adds: whether and why to pit, a passed pit entry, lap times of earlier visits,
 * corner differences to a reference lap, and the cost of an incident. Each case adjusts a
 * ClosingFixture, a healthy race car in mid-lap, before calling run. The pit reasons are filtered
 * out of the result before the comparison, because the damage builder writes facts of its own; the
 * other tests compare the whole map.
 */
#include "engine/digest/facts/closing_facts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/digest/digest_state.h"
#include "engine/digest/facts/tests/fact_rows_text.h"
#include "engine/features/tests/installed_switches.h"

namespace wendivalo::engine {
namespace {

using snapshot::PitState;
using snapshot::SessionKind;
using snapshot::SessionPhase;
using testing::fact_rows;
using testing::FactRows;
using testing::facts_diff;

// A GT car in a lap race, mid-lap, nothing wrong with it.
struct ClosingFixture {
  DigestState digest;
  snapshot::GameSnapshot snapshot;
  // Handed to the frame at each run, so a setup can shorten the race or clear the value for a race
  // whose remaining laps are unknown.
  std::optional<double> laps_left = 10;

  ClosingFixture() {
    snapshot.session.session_kind = SessionKind::race;
    snapshot.session.phase = SessionPhase::green;
    snapshot.session.track_length_m = 5000;
    snapshot.cars.resize(2);
    snapshot.cars[1].is_player = true;
    snapshot.cars[1].laps = 12;
    snapshot.cars[1].class_place = 5;
    // No pit box position is set, so the car's place on the lap and its speed have no effect until
    // a test provides one.
    snapshot.cars[1].lap_distance_m = 1000;
    snapshot.cars[1].speed_kmh = 200;
    snapshot.player.emplace();
    digest.last_tick_at = 1000;
  }
  snapshot::CarSnapshot& car() { return snapshot.cars[1]; }
  snapshot::PlayerSnapshot& player() { return *snapshot.player; }

  // Runs the group on a map that already holds `given` (facts of earlier
  // groups); the result still holds them.
  Facts run(std::string_view given = {}) {
    Facts facts;
    for (auto& [key, value] : fact_rows(given)) facts.emplace(key, value);
    // The same map is input and output: the group reads earlier facts such as box_by_lap from it
    // and leaves them there.
    facts_closing(FactsFrame{digest, snapshot, car(), laps_left}, facts);
    return facts;
  }
};

// An empty initializer leaves every rule on, and a row names just the ones it turns off.
// Designated initializers must follow the order of these members.
struct Switches {
  bool verdict = true;       // pe.repair_verdict
  bool stay_at_flag = true;  // s4.no_repair_at_flag
  bool time_at_flag = true;  // s1.time_penalty_at_flag
  bool before_green = true;  // s1.before_green
  bool held = true;          // s1.penalty_held
};

// The box facts alone: the damage builder called on the way adds its own.
Facts box_facts_of(const Facts& facts) {
  Facts box;
  // A pit fact missing from this list would be dropped before the comparison, so a new one has to
  // be added here for box_reasons to see it.
  for (const char* key : {"repair_stay_out", "box_reason", "box_why", "box_for_repair_only",
                          "tyre_flat", "pit_entry_passed"}) {
    // Missing keys are skipped rather than added empty, so the exact comparison can tell a fact
    // that was not written.
    if (const auto it = facts.find(key); it != facts.end()) box.emplace(*it);
  }
  return box;
}

// The damage builder's verdicts: a broken suspension always boxes, a lap to
// go always stays out, plain dents without measured laps give no call.
void dented(ClosingFixture& f) { f.player().dents[2] = 1; }
void suspension_broken(ClosingFixture& f) {
  dented(f);
  // One corner at 0.4 is enough for the verdict to box.
  f.digest.car_condition.suspension_damage = {{0.4, 0, 0, 0}};
}
void dented_last_lap(ClosingFixture& f) {
  dented(f);
  // The fixture's 10 laps would leave the same dent without a call.
  f.laps_left = 1;
}
void time_penalties(ClosingFixture& f, std::int16_t count, const char* kind) {
  // The count is kept on the car and the kind in the digest. Both are needed for the rule that
  // lets a single time penalty wait.
  f.car().penalty_count = count;
  f.digest.penalty_details = PenaltyDetails{kind, 5, "Track Limits"};
}

TEST(facts_closing, box_reasons) {
  struct Row {
    const char* what;
    Switches on;
    // A plain function pointer: the lambdas in the table convert to it only as long as they
    // capture nothing.
    void (*setup)(ClosingFixture&);
    const char* given;  // facts of earlier groups
    const char* want;   // the box facts
  };
  const auto nothing = [](ClosingFixture&) {};
  const auto one_time = [](ClosingFixture& f) { time_penalties(f, 1, "Time"); };
  const auto one_time_early = [](ClosingFixture& f) {
    time_penalties(f, 1, "Time");
    // Marks the penalty as one from before the green. With the held rule on, it gives no reason to
    // box. With that rule off, the time rule does not cover it yet and the penalty boxes. With
    // before_green off, it is treated like any single time penalty and stays out.
    f.digest.early_penalty_clock = 10;
  };
  // The reasons in box_why keep a fixed order: flat, repair, asked, last_lap, strategy, penalty.
  // box_for_repair_only appears only when repair stands alone. The lap limit counts the lap being
  // driven: after 12 laps, limits 14 and 13 leave 1 and 0 and both box, while 14 after 11 laps
  // leaves 2 and does not. Under caution an undercut does not open closed pits, and under green
  // the caution words have no effect.
  const Row rows[] = {
      {"nothing", {}, nothing, "", ""},
      {"flat and asked",
       {},
       [](ClosingFixture& f) {
         f.player().wheels[0].flat = true;
         f.car().pit_state = PitState::requested;
       },
       "",
       "box_reason=yes;box_why=flat,asked;tyre_flat=yes"},
      {"detached wheel, entering",
       {},
       [](ClosingFixture& f) {
         // A detached wheel is reported with the same facts as a flat tyre.
         f.player().wheels[3].detached = true;
         // Entering counts as asked, like a request. Once the car has stopped, it no longer does.
         f.car().pit_state = PitState::entering;
       },
       "",
       "box_reason=yes;box_why=flat,asked;tyre_flat=yes"},
      {"stopped is not asking",
       {},
       [](ClosingFixture& f) { f.car().pit_state = PitState::stopped; },
       "",
       ""},
      {"verdict box",
       {},
       suspension_broken,
       "",
       "box_reason=yes;box_why=repair;box_for_repair_only=yes"},
      {"verdict box, driver asked",
       {},
       [](ClosingFixture& f) {
         suspension_broken(f);
         // A second reason beside the repair, so box_for_repair_only must disappear.
         f.car().pit_state = PitState::requested;
       },
       "",
       "box_reason=yes;box_why=repair,asked"},
      {"no call yet", {}, dented, "", ""},
      {"verdict stay, a lap to go", {}, dented_last_lap, "", "repair_stay_out=yes"},
      {"no verdict, a lap to go", {.verdict = false}, dented_last_lap, "", "repair_stay_out=yes"},
      {"no verdict, a lap to go, flat",
       {.verdict = false},
       [](ClosingFixture& f) {
         dented_last_lap(f);
         // The flat tyre forces a stop even with a lap to go, so the repair joins it and
         // repair_stay_out is not written.
         f.player().wheels[1].flat = true;
       },
       "",
       "box_reason=yes;box_why=flat,repair;tyre_flat=yes"},
      {"no verdict, a lap to go, no stay-out rule",
       {.verdict = false, .stay_at_flag = false},
       dented_last_lap,
       "",
       "box_reason=yes;box_why=repair;box_for_repair_only=yes"},
      {"no verdict, 10 laps left",
       {.verdict = false},
       dented,
       "",
       "box_reason=yes;box_why=repair;box_for_repair_only=yes"},
      {"no verdict, stay-out already written",
       {.verdict = false},
       dented,
       "repair_stay_out=yes",
       "repair_stay_out=yes"},
      {"no verdict, timed race, clock run out",
       {.verdict = false},
       [](ClosingFixture& f) {
         dented(f);
         // An end time with 0 s left makes this a timed race on its final lap. With the laps left
         // unknown, the clock alone has to lead to the stay-out.
         f.snapshot.session.end_time_s = 3600;
         f.snapshot.session.time_left_s = 0;
         f.laps_left = std::nullopt;
       },
       "",
       "repair_stay_out=yes"},
      {"no verdict, leader finished",
       {.verdict = false},
       [](ClosingFixture& f) {
         dented(f);
         f.laps_left = std::nullopt;
         // Enough by itself to rule out a repair stop, with neither a lap count nor a clock that
         // has run out.
         f.digest.leader_finished = true;
       },
       "",
       "repair_stay_out=yes"},
      // 14 - (12 + 1) = 1.
      {"box by lap 14 after 12 laps",
       {},
       nothing,
       "box_by_lap=14",
       "box_reason=yes;box_why=last_lap"},
      {"box by lap 14 after 11 laps",
       {},
       [](ClosingFixture& f) { f.car().laps = 11; },
       "box_by_lap=14",
       ""},
      {"box by lap not a number", {}, nothing, "box_by_lap=soon", ""},
      {"caution open and free",
       {},
       [](ClosingFixture& f) { f.snapshot.session.phase = SessionPhase::full_course_yellow; },
       "caution_pits=open;caution_stop=free",
       "box_reason=yes;box_why=strategy"},
      {"caution open and free, undercut on",
       {},
       [](ClosingFixture& f) { f.snapshot.session.phase = SessionPhase::full_course_yellow; },
       "caution_pits=open;caution_stop=free;undercut_ahead=on",
       "box_reason=yes;box_why=strategy"},
      {"caution closed, undercut on",
       {},
       [](ClosingFixture& f) { f.snapshot.session.phase = SessionPhase::full_course_yellow; },
       "caution_pits=closed;caution_stop=free;undercut_ahead=on",
       ""},
      {"green, caution words ignored", {}, nothing, "caution_pits=open;caution_stop=free", ""},
      {"green, cover box", {}, nothing, "cover=box", "box_reason=yes;box_why=strategy"},
      {"green, undercut on", {}, nothing, "undercut_ahead=on", "box_reason=yes;box_why=strategy"},
      {"one time penalty", {}, one_time, "", ""},
      {"one time penalty, game's word",
       {},
       [](ClosingFixture& f) { time_penalties(f, 1, "Time Penalty"); },
       "",
       ""},
      {"one time penalty, rule off",
       {.time_at_flag = false},
       one_time,
       "",
       "box_reason=yes;box_why=penalty"},
      {"two time penalties",
       {},
       [](ClosingFixture& f) { time_penalties(f, 2, "Time"); },
       "",
       "box_reason=yes;box_why=penalty"},
      {"one stop-go",
       {},
       [](ClosingFixture& f) { time_penalties(f, 1, "Stop/Go"); },
       "",
       "box_reason=yes;box_why=penalty"},
      {"penalty held before the green", {}, one_time_early, "", ""},
      {"early penalty, not held: the time rule waits for the green",
       {.held = false},
       one_time_early,
       "",
       "box_reason=yes;box_why=penalty"},
      {"early penalty, before-green off", {.before_green = false}, one_time_early, "", ""},
      {"every reason",
       {},
       [](ClosingFixture& f) {
         f.player().wheels[0].flat = true;
         // A dent alone gives no call while the verdict rule is on, but here the car has other
         // reasons to stop and repair is listed with them.
         dented(f);
         f.car().pit_state = PitState::entering;
         // No penalty details are set: a count of 2 is a reason to box without a known kind.
         f.car().penalty_count = 2;
       },
       "box_by_lap=13;cover=box",
       "box_reason=yes;box_why=flat,repair,asked,last_lap,strategy,penalty;tyre_flat=yes"},
      {"practice",
       {},
       [](ClosingFixture& f) {
         f.snapshot.session.session_kind = SessionKind::practice;
         // Outside a race even tyre_flat is left out.
         f.player().wheels[0].flat = true;
         f.car().penalty_count = 2;
       },
       "",
       ""},
      {"no telemetry",
       {},
       [](ClosingFixture& f) {
         // The penalty count sits on the car and survives the reset, yet without telemetry no pit
         // fact is written.
         f.snapshot.player.reset();
         f.car().penalty_count = 2;
       },
       "",
       ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // The damage builder's own stay-out rules stay out of the way.
    InstalledSwitches s{{"pe.repair_verdict", row.on.verdict},
                        {"s4.no_repair_at_flag", row.on.stay_at_flag},
                        {"s1.time_penalty_at_flag", row.on.time_at_flag},
                        {"s1.before_green", row.on.before_green},
                        {"s1.penalty_held", row.on.held},
                        {"s4.stay_out_holds", false},
                        {"s4.fresh_stay_out", false}};
    ClosingFixture f;
    row.setup(f);
    EXPECT_EQ(facts_diff(box_facts_of(f.run(row.given)), fact_rows(row.want), {}, /*exact=*/true),
              "");
  }
}

TEST(facts_closing, pit_entry_passed) {
  struct Row {
    const char* what;
    double box_m;  // below 0: no pit box known
    double lap_m, at_m, kmh;
    bool passed;
  };
  // The entry counts as passed when the car is beyond the box or would reach it within 4 s. At
  // 4800 m the box is 100 m away, under the 120 m; at 4700 m it is 200 m away. A box at 2000 m of
  // a 5000 m lap never counts, even from 10 m, because the rule needs a box near the end of the
  // lap.
  const Row rows[] = {
      // 108 km/h covers 120 m in 4 s.
      {"100 m ahead at 108 km/h", 4900, 5000, 4800, 108, true},
      {"200 m ahead at 108 km/h", 4900, 5000, 4700, 108, false},
      {"past it, standing", 4900, 5000, 4950, 0, true},
      {"box early in the lap", 2000, 5000, 1990, 108, false},
      {"lap length unknown", 4900, 0, 4800, 108, false},
      {"no pit box", -1, 5000, 4800, 108, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ClosingFixture f;
    // Zero is a valid position, so a negative value stands for no box and leaves the optional
    // empty.
    if (row.box_m >= 0) f.digest.pit_box_lap_m = row.box_m;
    f.snapshot.session.track_length_m = row.lap_m;
    f.car().lap_distance_m = row.at_m;
    f.car().speed_kmh = row.kmh;
    EXPECT_EQ(
        facts_diff(f.run(), row.passed ? fact_rows("pit_entry_passed=yes") : FactRows{}, {}, true),
        "");
    // The same car and position again, to show that the fact belongs to races alone.
    f.snapshot.session.session_kind = SessionKind::qualifying;
    EXPECT_EQ(facts_diff(f.run(), {}, {}, true), "");
  }
}

Visit visit(double lap_s) {
  Visit v;
  v.lap_s = lap_s;
  return v;
}

TEST(facts_closing, history) {
  struct Row {
    const char* what;
    double last_s, best_s;  // 0: no such visit
    bool loss, on;
    const char* want;
  };
  // history_best_lap is the last visit's lap and history_pb_lap the best visit's. The second is
  // left out when the two are less than 0.05 s apart, and stands alone when there is no last
  // visit.
  const Row rows[] = {
      {"both, 0.04 apart", 90.0, 89.96, false, true, "history_best_lap=1:30.0"},
      // 90.35 - 90.30 is a hair under 0.05 in binary.
      {"both, 0.05 apart", 90.35, 90.30, false, true,
       "history_best_lap=1:30.4;history_pb_lap=1:30.3"},
      {"best visit only, with a loss", 0, 88.0, true, true,
       "history_pb_lap=1:28.0;history_loss_s=0.4"},
      {"nothing known", 0, 0, false, true, ""},
      {"switch off", 90.0, 85.0, true, false, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    InstalledSwitches s{{"s7.history", row.on}};
    ClosingFixture f;
    f.snapshot.session.session_kind = SessionKind::practice;
    // The history exists in every row, even with nothing in it, so the empty row shows that an
    // empty history writes no facts.
    History& h = f.digest.history.emplace();
    if (row.last_s > 0) h.last = visit(row.last_s);
    if (row.best_s > 0) h.best = visit(row.best_s);
    // The loss reported is the first in the list, 0.44 shown as 0.4, not the larger 0.9 behind it
    // and not their sum.
    if (row.loss) h.loses = {{"Pouhon", 0.44, "slow_exit", 3}, {"La Source", 0.9, {}, {}}};
    EXPECT_EQ(facts_diff(f.run(), fact_rows(row.want), {}, true), "");
  }
}

CornerPass pass(const char* corner, double brake_m, double min_kmh, double s, bool off = false) {
  CornerPass p;
  p.corner = corner;
  p.brake_m = brake_m;
  p.min_kmh = min_kmh;
  p.s = s;
  p.off = off;
  return p;
}

TEST(facts_closing, reference_corner_deltas) {
  // Spa's guide measures 6982 m; its located corners start La Source, Les
  // Combes, Bruxelles: Bruxelles is the third.
  struct Row {
    const char* what;
    double lap_m;
    bool on;
    const char* want;
  };
  const char* const base = "rb_drivers=4;rb_lap=2:17.6";
  // The guide's corner numbers are used only when the track length is close to the guide's: 119 m
  // off passes, 224 m off does not. The driver count and the lap time do not depend on that match.
  const Row rows[] = {
      {"1.7 % off the guide", 6863, true,
       "rb_drivers=4;rb_lap=2:17.6;corner_1_rb_min_kmh=3;corner_3_rb_brake_m=12;corner_3_rb_s=0.1"},
      {"3.2 % off the guide", 6758, true, base},
      {"switch off", 6982, false, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    InstalledSwitches s{{"s7.reference", row.on}};
    ClosingFixture f;
    f.snapshot.session.track_name = "Circuit de Spa-Francorchamps";
    f.snapshot.session.track_length_m = row.lap_m;
    Reference& r = f.digest.reference_best.emplace();
    r.drivers = 4;
    r.lap_s = 137.63;
    // Deliberately not in track order: the numbers in the expected keys follow the guide, so
    // Bruxelles is corner 3 although it comes first here.
    r.corners = {pass("Bruxelles", 120, 80, 4.0), pass("La Source", 150, 63, 6.0),
                 pass("Les Combes", 200, 100, 5.0), pass("Pouhon", 90, 180, 4.4)};
    // The differences are signed so that a positive number is what the reference does better: it
    // brakes 120 - 108 = 12 m later at Bruxelles, and is 63 - 60 = 3 km/h faster at La Source. The
    // first Bruxelles pass went off and must not count, or its 130 m and 4.3 s would disturb the
    // result.
    f.digest.history_items = {
        pass("Bruxelles", 130, 80, 4.3, /*off=*/true),
        // 12 m earlier on the brakes and a tenth slower (4.1 - 4.0 in binary
        // is a hair under 0.1); the speeds agree.
        pass("Bruxelles", 108, 80, 4.1),
        // 3 km/h slower at the slowest point counts, 9 m and 0.09 s do not.
        pass("La Source", 141, 60, 6.09),
        // Each reading under its threshold.
        pass("Les Combes", 209, 102, 5.05),
        // Only passes that went off: nothing to compare.
        pass("Pouhon", 50, 150, 5.0, /*off=*/true),
    };
    EXPECT_EQ(facts_diff(f.run(), fact_rows(row.want), {}, true), "");
  }
}

TEST(facts_closing, own_loss_and_incident) {
  struct Row {
    const char* what;
    double ago_s;
    bool checked;
    std::uint8_t before, now;
    double cost;
    bool on;
    const char* want;
  };
  // Places lost are now minus before, 5 - 3 = 2, and are left out when places were gained or not
  // sampled. The cost is rounded to whole seconds and needs at least one: 0.9 is dropped, 1.0 is
  // kept. A place of 0 means unknown. An incident is reported at 180 s but no longer at 200 s.
  const Row rows[] = {
      {"third to fifth, 4.4 s", 20, true, 3, 5, 4.4, true,
       "incident_from_place=3;incident_places=2;incident_lost_s=4"},
      {"180 s ago", 180, true, 3, 5, 4.4, true,
       "incident_from_place=3;incident_places=2;incident_lost_s=4"},
      {"200 s ago", 200, true, 3, 5, 4.4, true, ""},
      {"places gained, under a second", 20, true, 5, 4, 0.9, true, "incident_from_place=5"},
      {"places not sampled", 20, false, 3, 5, 1.0, true, "incident_lost_s=1"},
      {"place unknown", 20, true, 0, 5, 0, true, ""},
      {"switch off", 20, true, 3, 5, 4.4, false, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    InstalledSwitches s{{"s2.incident_cost", row.on}};
    ClosingFixture f;
    // The incident facts are not tied to a race, unlike the pit facts.
    f.snapshot.session.session_kind = SessionKind::practice;
    IncidentCost& incident = f.digest.incident.emplace();
    incident.last_at = 1000 - row.ago_s;
    incident.places_checked = row.checked;
    incident.best_place = row.before;
    incident.cost = row.cost;
    f.car().class_place = row.now;
    EXPECT_EQ(facts_diff(f.run(), fact_rows(row.want), {}, true), "");
  }

  ClosingFixture f;
  f.digest.last_incident_at = 987.34;
  EXPECT_EQ(facts_diff(f.run(), fact_rows("own_loss_t=987.3"), {}, true), "");
  // Installed after the first run, so the same digest is judged with the rule on and then off. It
  // needs a name: a temporary would be gone before the second run.
  InstalledSwitches off{{"s3.trend_own_loss", false}};
  EXPECT_EQ(facts_diff(f.run(), {}, {}, true), "");
}

}  // namespace
}  // namespace wendivalo::engine
