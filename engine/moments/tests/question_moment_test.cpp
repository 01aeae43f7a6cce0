/*
 * Checks how the context for a driver's question is put together. question_moment_additions works
 * on a context that already has findings and adds the field, the race, the player's car and the
 * skill groups, while digest_question_moment builds the whole moment from a digest and a snapshot.
 * Many expected values come from the same helpers the code can call, so those checks are about
 * what lands where rather than about the helpers' own results. Switches decide whether the corner,
 * history, reference and incident parts appear.
 */
#include "engine/moments/question_moment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/digest/car_view.h"
#include "engine/digest/facts/build_facts.h"
#include "engine/digest/rivals_around.h"
#include "engine/features/tests/installed_switches.h"
#include "engine/moments/target_verdicts.h"
#include "engine/moments/tests/moment_finding.h"
#include "engine/moments/tests/ticked_race.h"
#include "engine/records/field_readings.h"
#include "engine/verdicts/track_guides.h"

namespace wendivalo::engine {
namespace {

// Makes place and class place equal, which holds because the cars built here share one class. A
// higher place number lies 100 m further back: first is at 2900 m, second at 2800 m. The sectors
// split the best lap 30, 40 and 30 percent, so they add up to it.
snapshot::CarSnapshot gt3(std::int32_t id, std::string driver, std::uint8_t place, double best_s) {
  snapshot::CarSnapshot car;
  car.car_id = id;
  car.driver = std::move(driver);
  car.vehicle = car.driver + " #" + std::to_string(id + 1);
  car.class_ = "GT3";
  car.place = place;
  car.class_place = place;
  car.laps = 9;
  car.lap_distance_m = 3000 - 100.0 * place;
  car.speed_kmh = 180;
  car.best_lap_s = best_s;
  car.last_lap_s = best_s + 0.5;
  car.best_lap_sectors = std::array<double, 3>{best_s * 0.3, best_s * 0.4, best_s * 0.3};
  car.last_lap_sectors = car.best_lap_sectors;
  return car;
}

// Spa in a race: the player second in his class, a hit 40 s ago, a history
// with a best visit, a habit and the reference drivers' passes.
TEST(question_moment_additions, adds_rows_car_groups_and_the_incident_first) {
  InstalledSwitches s{{"s4.corner_book", true},
                      {"s4.track_guide", true},
                      {"s7.history", true},
                      {"s7.reference", true},
                      {"s2.incident_cost", true}};
  snapshot::GameSnapshot snapshot;
  snapshot.session.session_kind = snapshot::SessionKind::race;
  snapshot.session.phase = snapshot::SessionPhase::green;
  snapshot.session.track_name = "Circuit de Spa-Francorchamps";
  snapshot.session.track_length_m = 6982;
  snapshot.cars = {gt3(0, "Ross", 1, 137.2), gt3(1, "Me", 2, 137.9), gt3(2, "Kim", 3, 138.4)};
  // The list index and the car id agree here, so cars[1] is also the car passed as the player's
  // below.
  snapshot.cars[1].is_player = true;
  // The player part is optional and must exist before a dent can be written to it.
  snapshot.player.emplace();
  snapshot.player->dents[3] = 1;

  DigestState digest;
  // The clock the incident's age is measured against: it started at 960 and was last seen at 965,
  // so it is 40 or 35 s old, under a minute either way.
  digest.last_tick_at = 1000;
  // Gives the book its corners but no times, so the track group can list them and has no lap to
  // judge.
  digest.corners.guide = track_guide_for(snapshot.session.track_name);
  History& history = digest.history.emplace();
  history.best = Visit{137.1, "Porsche 911 GT3 R", "GT3", "race", "2024-05-02"};
  history.mistakes = {{"off:Pouhon", 2, true}};
  // The passes differ in two readings: braking at 100 against 112 m and 4.0 against 4.3 s. That
  // gives "12 m later" and "0.3 s quicker", with no word on the speeds or the throttle.
  const CornerPass theirs{"Bruxelles", 4.0, 100, 80, 50, 150, false};
  const CornerPass his{"Bruxelles", 4.3, 112, 80, 50, 150, false};
  history.reference = Reference{4, 137.63, {theirs}};
  // The comparison needs both sides: the reference drivers' passes and the player's own in
  // history_items.
  digest.reference_best = history.reference;
  digest.history_items = {his};
  IncidentCost& incident = digest.incident.emplace();
  incident.started_at = 960;
  incident.last_at = 965;
  incident.lap = 9;
  incident.hit = true;

  EngineerContext context;
  // Rows that are there beforehand, to show that additions go behind an existing track row but
  // that the incident goes ahead of the existing findings.
  context.findings = {finding("fuel", "base finding")};
  context.skills["track"] = {finding("track", "earlier track row")};
  question_moment_additions(digest, snapshot, context, digest_build_facts(digest, snapshot));

  // Built again from the same digest and snapshot, to work out the target verdicts expected below.
  const Facts facts = digest_build_facts(digest, snapshot);
  EXPECT_EQ(context.field, digest_rivals_around(digest, snapshot));
  // Comparing with the helper would also pass if both lists were empty.
  EXPECT_FALSE(context.field.empty());
  ASSERT_TRUE(context.race);
  EXPECT_EQ(*context.race, digest_field_entries(snapshot.cars));
  ASSERT_TRUE(context.you.car);
  EXPECT_EQ(context.you.car, digest_player_car_view(digest, snapshot));
  ASSERT_TRUE(context.you.sectors);
  EXPECT_EQ(context.you.sectors, digest_class_best_car(snapshot.cars, snapshot.cars[1]));

  // The corner book has no timed lap: the track group keeps its row, then the
  // corner list and the reference comparison of Bruxelles.
  const std::vector<Finding>& track = context.skills["track"];
  // Stops the test on a wrong count, since the rows are read by index next.
  ASSERT_EQ(track.size(), 3u);
  EXPECT_EQ(track[0].note, "earlier track row");
  EXPECT_TRUE(track[1].note.starts_with("the corners in lap order (")) << track[1].note;
  EXPECT_TRUE(track[2].note.starts_with("Wendivalo reference, Bruxelles (")) << track[2].note;
  EXPECT_TRUE(track[2].now.ends_with("they brake about 12 m later; 0.3 s quicker through it"))
      << track[2].now;

  ASSERT_TRUE(context.skills.contains("fight"));
  EXPECT_EQ(context.skills["fight"], target_verdicts(facts));
  const std::vector<Finding>& hist = context.skills["history"];
  ASSERT_EQ(hist.size(), 1u);
  EXPECT_TRUE(hist[0].note.ends_with("repeats: an off or a spin at Pouhon (here)")) << hist[0].note;

  ASSERT_EQ(context.findings.size(), 2u);
  EXPECT_EQ(context.findings[0].skill, "incident");
  EXPECT_TRUE(
      context.findings[0].note.starts_with("the last incident, under a minute ago: contact."))
      << context.findings[0].note;
  EXPECT_EQ(context.findings[1].note, "base finding");
}

// The digest holds a guide, a repeated mistake and a recent incident, so it is the switches that
// keep those groups out and not a lack of data.
TEST(question_moment_additions, switched_off_parts_add_nothing) {
  InstalledSwitches s{{"s4.corner_book", false},
                      {"s4.track_guide", false},
                      {"s7.history", false},
                      {"s7.reference", false},
                      {"s2.incident_cost", false}};
  snapshot::GameSnapshot snapshot;
  snapshot.session.track_name = "Circuit de Spa-Francorchamps";
  snapshot.session.track_length_m = 6982;
  snapshot.cars = {gt3(0, "Me", 1, 137.9)};
  snapshot.cars[0].is_player = true;
  snapshot.player.emplace();
  DigestState digest;
  digest.last_tick_at = 1000;
  digest.corners.guide = track_guide_for(snapshot.session.track_name);
  digest.history.emplace().mistakes = {{"track_limits", 1, true}};
  digest.incident.emplace().last_at = 990;

  EngineerContext context;
  context.findings = {finding("fuel", "base finding")};
  question_moment_additions(digest, snapshot, context, digest_build_facts(digest, snapshot));
  // Asked with contains, because reading a group with square brackets would create it empty. For
  // the fight group it is the presence that counts, not its size.
  EXPECT_FALSE(context.skills.contains("track"));
  EXPECT_FALSE(context.skills.contains("history"));
  EXPECT_TRUE(context.skills.contains("fight")) << "the targets' group is always made";
  ASSERT_EQ(context.findings.size(), 1u);
  EXPECT_EQ(context.findings[0].note, "base finding");
}

// Without a player in the snapshot there is no moment at all. With one, the recent messages are
// passed through, and the parts that belong to calls the engineer makes unasked (candidates,
// routine and look) stay empty.
TEST(digest_question_moment, the_fact_groups_base_with_the_questions_additions) {
  testing::TickedRace ticked = testing::ticked_two_car_race();
  DigestState& digest = ticked.digest;
  const snapshot::testing::ScenarioFrame& f = ticked.frame;
  const snapshot::GameSnapshot& no_player = ticked.no_player;
  EXPECT_EQ(digest_question_moment(digest, f.t, no_player, {}), std::nullopt);

  const DigestMoment m = digest_question_moment(digest, f.t, f.snapshot, {"[5 s ago] Push."});
  ASSERT_TRUE(m);
  EXPECT_EQ(m->said_recently, std::vector<std::string>{"[5 s ago] Push."});
  EXPECT_EQ(m->field, digest_rivals_around(digest, f.snapshot));
  EXPECT_EQ(m->race, digest_field_entries(f.snapshot.cars));
  EXPECT_EQ(m->you.car, digest_player_car_view(digest, f.snapshot));
  EXPECT_TRUE(m->candidates.empty());
  EXPECT_FALSE(m->routine);
  EXPECT_TRUE(m->look.empty());
  // Compared with a default state, so a question that used up a look or stored a snapshot there
  // would fail.
  EXPECT_EQ(digest.moment, MomentState{});  // a question changes no moment state
}

// Passing in facts already built must give the same moment as letting the call build them. Both
// calls run on one digest, so the first must not leave anything behind that changes the second.
// Ready facts do not stand in for a missing player either.
TEST(digest_question_moment, with_the_callers_facts_is_the_same_call) {
  testing::TickedRace ticked = testing::ticked_two_car_race();
  const snapshot::testing::ScenarioFrame& f = ticked.frame;
  const Facts facts = digest_build_facts(ticked.digest, f.snapshot);
  const DigestMoment given = digest_question_moment(ticked.digest, f.t, f.snapshot, {}, facts);
  ASSERT_TRUE(given);
  EXPECT_EQ(given, digest_question_moment(ticked.digest, f.t, f.snapshot, {}));
  EXPECT_EQ(digest_question_moment(ticked.digest, f.t, ticked.no_player, {}, facts), std::nullopt);
}

}  // namespace
}  // namespace wendivalo::engine
