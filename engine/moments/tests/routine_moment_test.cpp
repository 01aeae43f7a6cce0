/*
 * Scripts single routine calls and checks three things: which routine the call picks, how the
 * findings are reordered, and what the call leaves in digest.moment for the next one.
 * RoutineScript holds inputs that the tests rewrite between calls, while its digest carries the
 * memory, so most expectations depend on the calls before them and the rows of a table can't be
 * reordered freely. Tests of the routine choice switch the novelty gate off, so a call with
 * nothing new still goes. The last two tests enter through digest_routine_moment with a digest
 * that was really ticked.
 */
#include "engine/moments/routine_moment.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/digest/digest_state.h"
#include "engine/digest/facts/build_facts.h"
#include "engine/digest/facts/damage_finding.h"
#include "engine/features/tests/installed_switches.h"
#include "engine/moments/findings_filters.h"
#include "engine/moments/tests/moment_finding.h"
#include "engine/moments/tests/ticked_race.h"
#include "snapshot/testing/scenario_builder.h"

namespace wendivalo::engine {
namespace {

using snapshot::testing::ScenarioBuilder;

// A two-car race on one snapshot whose player car, digest and base context
// the test scripts call by call.
struct RoutineScript {
  // Never reset between calls: hit, out lap, coaching and gate marks written by one call are what
  // the next call reads.
  DigestState digest;
  snapshot::GameSnapshot snap;
  Facts facts;
  std::string situation = "clear";
  std::vector<Finding> findings;
  std::map<std::string, std::vector<Finding>> skills;
  EngineerContext context;  // of the latest call

  RoutineScript() {
    ScenarioBuilder race(snapshot::Sim::lmu);
    race.track("Testring", 4000);
    race.session(snapshot::SessionKind::race, 1).phase(snapshot::SessionPhase::green);
    race.add_player("Me", {100.0});
    race.add_car("Kim", {101.0});
    // The only step of the scenario. Later calls edit this snapshot in place, and time moves only
    // through the `t` given to call().
    snap = race.step(1.0).snapshot;
    digest.lap_follows = kLapFollowsLap;
    on_lap(1);
  }

  // Returns a reference into snap, so an edit stays for all later calls. The fallback needs a
  // non-empty car list, which the constructor provides.
  snapshot::CarSnapshot& me() {
    for (snapshot::CarSnapshot& car : snap.cars) {
      if (car.is_player) return car;
    }
    return snap.cars.front();
  }
  snapshot::PlayerSnapshot& player() { return *snap.player; }

  // The defaults matter: a plain on_lap(n) also puts the car back at 150 km/h and out of the pit
  // lane. It neither queues a lap event nor moves digest.lap_started_at; a test that needs those
  // sets them itself.
  void on_lap(int lap, double speed_kmh = 150, bool pit_lane = false) {
    me().laps = static_cast<std::int16_t>(lap);
    player().speed_kmh = speed_kmh;
    player().in_pit_lane = pit_lane;
  }
  // Only queues the event, with an id made from `t`; the next call takes it out of the digest.
  void lap_event(double t) {
    digest.moment_events.push_back({"lap-" + std::to_string(t), "lap", "lap done", t});
  }
  // Writes the hit straight into the digest without a tick. The dent is never cleared, so later
  // damage findings in the same script still see it.
  void hit(double t) {
    digest.last_hit_at = t;
    player().dents[2] = 1;
  }

  // One routine call at `t` (the digest clock too).
  bool call(double t) {
    digest.last_tick_at = t;
    // Starts from an empty context each time, because the steps reorder and extend
    // context.findings in place. The script's own lists stay as the test wrote them and serve the
    // next call unchanged.
    context = EngineerContext{};
    context.situation = situation;
    context.findings = findings;
    context.skills = skills;
    return routine_moment_steps(digest, t, snap, context, facts);
  }
  std::optional<std::string> routine() const { return context.routine; }
};

TEST(routine_moment_steps, a_hit_burst_is_one_hit_and_its_pace_report_comes_once) {
  InstalledSwitches gate_off{{"sk.novelty_gate", false}};
  RoutineScript s;
  s.facts = {{"last_lap", "1:40.2"}, {"dented_panels", "1"}};
  s.findings = {finding("fuel", "fuel for {fuel_laps} laps")};
  s.situation = "incident";
  s.on_lap(3);
  // The lap began at 90 and the hit comes at 100, so the hit belongs to the current count, 3.
  s.digest.lap_started_at = 90;
  s.hit(100);
  ASSERT_TRUE(s.call(101));
  EXPECT_EQ(s.routine(), "after_hit");
  // Asks the same function for the expected text, so this test pins where the damage finding lands
  // and not its wording.
  const std::optional<SkillNote> damage = digest_damage_finding(s.player().dents, s.facts);
  ASSERT_TRUE(damage);
  // The damage finding was put in front of the fuel finding, which is kept.
  ASSERT_EQ(s.context.findings.size(), 2u);
  EXPECT_EQ(s.context.findings[0].skill, "car");
  EXPECT_EQ(s.context.findings[0].note, damage->text);
  EXPECT_TRUE(s.context.you.car.has_value());
  EXPECT_EQ(s.digest.moment.hit_report, kHitWaitsReport);
  EXPECT_EQ(s.digest.moment.hit_lap, 3);

  // A second hit 8 s later, past a lap boundary, is the same hit on the same lap.
  s.on_lap(4);
  // Judged alone, a hit at 108 on a lap begun at 105 would count on lap 4. As part of the burst it
  // moves hit_seen_at to 108 but leaves hit_lap at 3, so the report isn't pushed back a lap.
  s.digest.lap_started_at = 105;
  s.hit(108);
  ASSERT_TRUE(s.call(109));
  EXPECT_EQ(s.routine(), "after_hit");
  EXPECT_EQ(s.digest.moment.hit_seen_at, 108);
  EXPECT_EQ(s.digest.moment.hit_lap, 3);

  // The hit's own lap ends, then the first whole lap after it.
  s.situation = "clear";
  // The report is due two counts after hit_lap: with the hit on 3, count 4 closes the damaged lap
  // and stays silent, and count 5 closes the first whole lap.
  s.lap_event(200);
  ASSERT_TRUE(s.call(200));
  EXPECT_EQ(s.routine(), std::nullopt);
  s.on_lap(5);
  s.lap_event(300);
  ASSERT_TRUE(s.call(300));
  EXPECT_EQ(s.routine(), "pace_after_hit");
  // The note keeps the {last_lap} placeholder while `now` below has the fact filled in, 1:40.2.
  // The facts hold no last_vs_best here, and the lap is then reported as on pace.
  EXPECT_EQ(s.context.findings[0].note,
            "the first full lap since the hit, {last_lap}, is on your pace: the damage isn't "
            "costing time, no stop for it");
  EXPECT_EQ(s.context.findings[0].now,
            "the first full lap since the hit, 1:40.2, is on your pace: the damage isn't costing "
            "time, no stop for it");
  EXPECT_EQ(s.digest.moment.hit_report, kHitReported);
  // A further lap event finds the hit already reported, so the report isn't repeated.
  s.on_lap(6);
  s.lap_event(400);
  ASSERT_TRUE(s.call(400));
  EXPECT_EQ(s.routine(), std::nullopt);

  // A new hit just before the lap boundary counts on the previous lap; its
  // report, with the lap off the best, says the damage finding.
  s.on_lap(7);
  // The hit at 500 is older than the lap start at 505, so it counts on 7 - 1 = 6, and its report
  // comes at count 8. It also takes hit_report from reported back to waiting.
  s.digest.lap_started_at = 505;
  s.hit(500);
  ASSERT_TRUE(s.call(510));
  EXPECT_EQ(s.digest.moment.hit_report, kHitWaitsReport);
  EXPECT_EQ(s.digest.moment.hit_lap, 6);
  // Adds a key the facts lacked until now; this is what turns the report from the on-pace text to
  // the damage text.
  s.facts.emplace("last_vs_best", "1.2");
  s.on_lap(8);
  s.lap_event(600);
  ASSERT_TRUE(s.call(600));
  EXPECT_EQ(s.routine(), "pace_after_hit");
  EXPECT_EQ(s.context.findings[0].note, digest_damage_finding(s.player().dents, s.facts)->text);
}

TEST(routine_moment_steps, the_out_lap_runs_once_on_track_above_60) {
  InstalledSwitches gate_off{{"sk.novelty_gate", false}};
  RoutineScript s;
  const Finding tyres = finding("tyres", "tyres at {tyre_c} C");
  // Two entries in the group, so the test shows that only the first one leads.
  s.skills["tyres"] = {tyres, finding("tyres", "second")};
  // The tyres finding is also in the base list, behind fuel. Leading has to move it rather than
  // add a second copy, hence the size of 2 checked below.
  s.findings = {finding("fuel", "fuel"), tyres};
  s.digest.last_pit_lap = 7;
  struct Row {
    double speed;
    bool pit_lane;
    std::optional<std::string> want;
  };
  // The order counts: the third row is the first to meet both conditions and sets the mark. The
  // fourth is faster and also on track, so only the mark can silence it.
  const Row rows[] = {
      {80, true, std::nullopt},  // still in the pit lane
      {50, false, std::nullopt},
      {80, false, "out_lap"},
      {90, false, std::nullopt},  // once a lap
  };
  double t = 100;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.speed);
    s.on_lap(7, row.speed, row.pit_lane);
    ASSERT_TRUE(s.call(t += 10));
    EXPECT_EQ(s.routine(), row.want);
    if (row.want) {
      ASSERT_EQ(s.context.findings.size(), 2u);
      EXPECT_EQ(s.context.findings[0], tyres);
      EXPECT_EQ(s.context.findings[1].note, "fuel");
    }
  }
  EXPECT_TRUE(s.digest.moment.out_lap_done);
  // The mark is kept with its lap. That is why a later stop on lap 9 gets its own out lap although
  // out_lap_done is still true from lap 7.
  EXPECT_EQ(s.digest.moment.out_lap_done_lap, 7);

  // Without a tyres group the routine runs without a lead.
  s.skills.clear();
  s.digest.last_pit_lap = 9;
  s.on_lap(9);
  ASSERT_TRUE(s.call(t += 10));
  EXPECT_EQ(s.routine(), "out_lap");
  // The tyres finding is still in the base list but isn't moved up: the lead comes from the skill
  // group, not from a search of the findings.
  EXPECT_EQ(s.context.findings, s.findings);
}

TEST(routine_moment_steps, quiet_laps_coach_every_third_lap_at_most) {
  InstalledSwitches gate_off{{"sk.novelty_gate", false}};
  RoutineScript s;
  const Finding coaching = finding("track", "last lap lost the most at Turn 3: {corner_3_loss} s");
  // The corner book entry comes first in the group, so the routine has to pass over it to reach
  // the entry that names a lost corner. The base findings stay empty, so the lead can only come
  // from here.
  s.skills["track"] = {finding("track", "corner book (if asked): T1 as on your best"), coaching};
  s.digest.last_pit_lap = 3;
  struct Row {
    int lap;
    const char* situation;
    std::optional<std::string> gap_ahead;
    bool lap_event;
    bool tip;  // the digest's corner-now tip coached on this lap
    std::optional<std::string> want;
  };
  // Traced through the mark: lap 5 coaches, the tip on lap 6 moves the mark to 6, lap 8 is 8 - 6 =
  // 2 laps on and silent, lap 9 is 3 on and coaches. Lap 11 is again 2 on, and lap 12 is 3 on. The
  // earlier rows each miss one other condition.
  const Row rows[] = {
      {1, "clear", std::nullopt, true, false, std::nullopt},   // never on lap 1
      {4, "clear", std::nullopt, true, false, std::nullopt},   // the lap after the pit lap
      {5, "clear", std::nullopt, false, false, std::nullopt},  // no lap just ended
      {5, "fight", std::nullopt, true, false, std::nullopt},
      {5, "clear", "1.4", true, false, std::nullopt},
      {5, "clear", "n/a", true, false, "quiet_lap"},  // not a number: ignored
      {6, "clear", std::nullopt, true, true, std::nullopt},
      {8, "clear", std::nullopt, true, false, std::nullopt},  // three laps after the tip
      {9, "recovery", std::nullopt, true, false, "quiet_lap"},
      {11, "clear", std::nullopt, true, false, std::nullopt},
      {12, "clear", std::nullopt, true, false, "quiet_lap"},
  };
  double t = 100;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.lap);
    s.on_lap(row.lap);
    s.situation = row.situation;
    // Clears the facts so that a gap from the row before can't silence this one.
    s.facts.clear();
    if (row.gap_ahead) s.facts.emplace("gap_ahead", *row.gap_ahead);
    if (row.lap_event) s.lap_event(t);
    ASSERT_TRUE(s.call(t += 100));
    EXPECT_EQ(s.routine(), row.want);
    if (row.want) {
      ASSERT_FALSE(s.context.findings.empty());
      EXPECT_EQ(s.context.findings[0], coaching);
      EXPECT_EQ(s.digest.moment.coaching_lap, row.lap);
    }
    // Set after the call has been checked, so the tip affects only the rows that follow.
    if (row.tip) {
      s.digest.moment.coaching_done = true;
      s.digest.moment.coaching_lap = static_cast<std::int16_t>(row.lap);
    }
  }

  // Without a corner to coach no routine runs and the coaching mark stays.
  s.skills["track"] = {finding("track", "corner book (if asked): T1 as on your best")};
  // Eight laps after the last coaching on lap 12, so the spacing can't be what keeps the routine
  // away.
  s.on_lap(20);
  s.lap_event(t);
  ASSERT_TRUE(s.call(t += 100));
  EXPECT_EQ(s.routine(), std::nullopt);
  EXPECT_EQ(s.digest.moment.coaching_lap, 12);
}

TEST(routine_moment_steps, a_spin_beats_the_hit_and_the_last_laps_put_the_fight_first) {
  InstalledSwitches gate_off{{"sk.novelty_gate", false}};
  RoutineScript s;
  Finding spin = finding("incident", "why the spin: too early on the throttle at {spin_corner}");
  spin.id = "spin:car";
  s.findings = {finding("fuel", "fuel"), spin};
  s.situation = "incident";
  s.on_lap(3);
  s.hit(100);
  ASSERT_TRUE(s.call(101));
  EXPECT_EQ(s.routine(), "after_spin");
  // The hit dented a panel, yet no damage finding joins the list: the spin leads and fuel follows.
  EXPECT_EQ(s.context.findings, (std::vector<Finding>{spin, finding("fuel", "fuel")}));
  EXPECT_TRUE(s.context.you.car.has_value());

  // A fresh script with its own digest, so the hit above can't compete with the last laps.
  RoutineScript last;
  last.situation = "last_laps";
  last.findings = {finding("fuel", "fuel"), finding("track", "track"), finding("fight", "fight 1"),
                   finding("pace", "pace"), finding("fight", "fight 2")};
  ASSERT_TRUE(last.call(50));
  EXPECT_EQ(last.routine(), "last_laps");
  // The fight findings move up in their own order, fuel and pace keep theirs, and the track
  // finding is dropped: five go in, four come out.
  EXPECT_EQ(last.context.findings,
            (std::vector<Finding>{finding("fight", "fight 1"), finding("fight", "fight 2"),
                                  finding("fuel", "fuel"), finding("pace", "pace")}));
}

TEST(routine_moment_steps, the_gate_holds_back_a_call_with_nothing_new) {
  InstalledSwitches gate_on{{"sk.novelty_gate", true}};
  RoutineScript s;
  const MomentEvent pit{"p1", "pit", "Kim is pitting.", 30};
  s.findings = {finding("fuel", "fuel for {fuel_laps_left} laps")};
  s.facts = {{"fuel_laps_left", "12.0"}};

  // The first call goes on an empty baseline.
  ASSERT_TRUE(s.call(10));
  EXPECT_EQ(s.digest.moment.gate_note, "call goes: first call");
  EXPECT_EQ(s.digest.moment.last_call_at, 10);

  // Nothing moved: held back, only the call time and the note change.
  const std::optional<NoveltySnapshot> baseline = s.digest.moment.novelty_baseline;
  EXPECT_FALSE(s.call(20));
  EXPECT_EQ(s.digest.moment.gate_note, "skipped: nothing moved past its floor");
  EXPECT_EQ(s.digest.moment.last_call_at, 20);
  EXPECT_EQ(s.digest.moment.novelty_baseline, baseline);

  // A fact past its floor lets it go.
  s.facts["fuel_laps_left"] = "11.0";
  ASSERT_TRUE(s.call(25));
  EXPECT_EQ(s.digest.moment.gate_note, "call goes: fuel fuel_laps_left 12.0 to 11.0");

  // A pending event makes the gate stand aside; the baseline still takes the
  // new finding, and the event goes into the candidates.
  s.findings.push_back(finding("pace", "pace"));
  s.digest.moment_events.push_back(pit);
  ASSERT_TRUE(s.call(30));
  EXPECT_EQ(s.digest.moment.gate_note, std::nullopt);
  EXPECT_EQ(s.context.candidates, std::vector<MomentEvent>{pit});
  EXPECT_TRUE(s.digest.moment_events.empty());
  // Held back only because the call at 30 stored the pace finding in the baseline; otherwise it
  // would still count as new.
  EXPECT_FALSE(s.call(40));

  // The driver asked for more radio: no gate, and the baseline stays.
  s.findings.push_back(finding("gap", "gap"));
  s.digest.radio_level_more = true;
  ASSERT_TRUE(s.call(50));
  EXPECT_EQ(s.digest.moment.gate_note, std::nullopt);
  s.digest.radio_level_more = false;
  // The gap finding was already there at 50, but that call left the baseline alone, so it is still
  // new at 60.
  ASSERT_TRUE(s.call(60));
  EXPECT_EQ(s.digest.moment.gate_note, "call goes: new gap: gap");

  // Held look items make the gate stand aside and give rows while they live.
  s.digest.moment.looks = {{"car", 2}};
  ASSERT_TRUE(s.call(70));
  EXPECT_EQ(s.digest.moment.gate_note, std::nullopt);
  EXPECT_EQ(s.context.look.size(), 1u);
  ASSERT_TRUE(s.call(80));
  EXPECT_EQ(s.context.look.size(), 1u);
  EXPECT_TRUE(s.digest.moment.looks.empty());
  EXPECT_FALSE(s.call(90));
  EXPECT_TRUE(s.context.look.empty());

  // A car that stopped running: the call goes and the flag call is marked.
  EXPECT_FALSE(s.digest.moment.flag_call_made);
  // Nothing else has changed since the call held back at 90, so the status alone lets this one go.
  s.me().status = snapshot::CarStatus::dnf;
  ASSERT_TRUE(s.call(100));
  EXPECT_EQ(s.digest.moment.gate_note, std::nullopt);
  EXPECT_TRUE(s.digest.moment.flag_call_made);
}

TEST(routine_moment_steps, runs_no_routine_with_routines_off) {
  InstalledSwitches switches{{"sk.novelty_gate", true}, {"s4.routines", false}};
  RoutineScript s;
  s.situation = "last_laps";
  s.findings = {finding("track", "track"), finding("fight", "fight")};
  // With routines on, both this hit and the last laps would have a routine to run.
  s.hit(5);
  EngineerContext context;
  context.situation = s.situation;
  context.findings = s.findings;
  ASSERT_TRUE(routine_moment_steps(s.digest, 10, s.snap, context, s.facts));
  EXPECT_EQ(context.routine, std::nullopt);
  // Neither reordered nor trimmed: the track finding stays in front of the fight. The hit isn't
  // taken note of either, while the gate works as usual.
  EXPECT_EQ(context.findings, s.findings);
  EXPECT_EQ(s.digest.moment.hit_report, kNoHitYet);
  EXPECT_EQ(s.digest.moment.gate_note, "call goes: first call");
  EngineerContext again = context;
  EXPECT_FALSE(routine_moment_steps(s.digest, 20, s.snap, again, s.facts));
}

TEST(digest_routine_moment, builds_on_the_fact_groups_and_leaves_the_state_alone_without_a_car) {
  InstalledSwitches gate_on{{"sk.novelty_gate", true}, {"s4.routines", true}};
  testing::TickedRace ticked = testing::ticked_two_car_race();
  DigestState& digest = ticked.digest;
  const snapshot::testing::ScenarioFrame& f = ticked.frame;
  const snapshot::GameSnapshot& no_player = ticked.no_player;
  EXPECT_EQ(digest_routine_moment(digest, f.t, no_player, {"[3 s ago] Box."}), std::nullopt);
  // A call without a player must return before it writes anything. The "first call" note further
  // down confirms that no baseline was stored.
  EXPECT_EQ(digest.moment, MomentState{});

  const DigestMoment first = digest_routine_moment(digest, f.t, f.snapshot, {"[3 s ago] Box."});
  ASSERT_TRUE(first);
  EXPECT_EQ(first->said_recently, std::vector<std::string>{"[3 s ago] Box."});
  EXPECT_EQ(first->t_s, f.t);
  EXPECT_EQ(digest.moment.gate_note, "call goes: first call");
  EXPECT_EQ(digest.moment.last_call_at, f.t);

  // Nothing new a moment later: held back, and the call time moves on.
  EXPECT_EQ(digest_routine_moment(digest, f.t + 1, f.snapshot, {}), std::nullopt);
  EXPECT_EQ(digest.moment.gate_note, "skipped: nothing moved past its floor");
  EXPECT_EQ(digest.moment.last_call_at, f.t + 1);
}

TEST(digest_routine_moment, with_the_callers_facts_is_the_same_call) {
  for (const bool gate : {false, true}) {
    SCOPED_TRACE(gate);
    InstalledSwitches on{{"sk.novelty_gate", gate}, {"s4.routines", true}};
    testing::TickedRace ticked = testing::ticked_two_car_race();
    const snapshot::testing::ScenarioFrame& f = ticked.frame;
    // Copied before either call, since a call changes digest.moment. Both variants have to start
    // from the same state for their results and their end states to be comparable.
    DigestState built_inside = ticked.digest;
    const Facts facts = digest_build_facts(ticked.digest, f.snapshot);
    const DigestMoment given =
        digest_routine_moment(ticked.digest, f.t, f.snapshot, {"[3 s ago] Box."}, facts);
    ASSERT_TRUE(given);
    EXPECT_EQ(given, digest_routine_moment(built_inside, f.t, f.snapshot, {"[3 s ago] Box."}));
    EXPECT_EQ(ticked.digest.moment, built_inside.moment);
    // Facts supplied by the caller don't replace the player. In the pass with the gate off, the
    // missing player is the only thing that can stop this call.
    EXPECT_EQ(digest_routine_moment(ticked.digest, f.t, ticked.no_player, {}, facts), std::nullopt);
  }
}

}  // namespace
}  // namespace wendivalo::engine
