/*
 * Checks the finding that tells what the last incident cost and what comes next.
 * incident_cost_finding takes the incident and the clock from the digest, the player's car and
 * dents from the snapshot, and measured figures from the facts. It builds the note in a fixed
 * order: age, kind, cost, state of the car, next step and a closing remark. The tests set up an
 * IncidentScene, change a few values, then compare the whole note or one piece of it. Nothing
 * comes back without the s2.incident_cost switch, an incident, telemetry or the player's car.
 */
#include "engine/moments/incident_cost_finding.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/features/tests/installed_switches.h"

namespace wendivalo::engine {
namespace {

// Closes every note. Tests that match the end of the text add it to their piece, which shows that
// nothing stands between the two.
constexpr const char* kTail = ". For when he talks about it; a stop call is the car finding's";

// Contact 30 s ago on lap 7, still on lap 7, P4 in the class, no damage.
struct IncidentScene {
  DigestState digest;
  snapshot::GameSnapshot snapshot;
  Facts facts;

  IncidentScene() {
    // Ages count back from this time: 1000 less the start at 970 gives the 30 s.
    digest.last_tick_at = 1000;
    IncidentCost& incident = digest.incident.emplace();
    incident.started_at = 970;
    incident.last_at = 975;
    incident.lap = 7;
    incident.hit = true;
    // The player is the second car, so code that simply took the first one would read the wrong
    // laps and place.
    snapshot.cars.resize(2);
    car().is_player = true;
    car().laps = 7;
    car().class_place = 4;
    snapshot.player.emplace();
  }
  snapshot::CarSnapshot& car() { return snapshot.cars[1]; }
  // Valid only while the digest holds an incident; after a reset of the optional this must not be
  // called. The same goes for dents() and the player's telemetry.
  IncidentCost& incident() { return *digest.incident; }
  std::array<std::uint8_t, 8>& dents() { return snapshot.player->dents; }
  // Builds the finding anew on each call, so a test can change the scene first and ask afterwards.
  std::string note() const {
    const std::optional<Finding> f = incident_cost_finding(digest, snapshot, facts);
    return f ? f->note : "<none>";
  }
  // Finds the piece anywhere in the note, so a wanted text should carry its neighbouring words to
  // pin its place.
  bool says(const std::string& piece) const { return note().find(piece) != std::string::npos; }
};

TEST(incident_cost_finding, contact_with_places_lost_and_no_damage) {
  InstalledSwitches s{{"s2.incident_cost", true}};
  IncidentScene scene;
  // The figures agree with each other: from P4 to P6 is 2 places. The car in the snapshot still
  // says P4, so the P6 in now shows that the place is filled from the facts. With no
  // incident_lost_s there is no word on time.
  scene.facts = {{"incident_places", "2"},
                 {"incident_from_place", "4"},
                 {"class_place", "6"},
                 {"gap_ahead", "1.8"},
                 {"driver_ahead", "Ross"}};
  scene.car().laps = 9;  // no last-lap part without damage
  const std::optional<Finding> f = incident_cost_finding(scene.digest, scene.snapshot, scene.facts);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->skill, "incident");
  EXPECT_FALSE(f->id || f->kind || f->subject || f->verdict);
  EXPECT_EQ(f->note, std::string("the last incident, under a minute ago: contact. It cost "
                                 "{incident_places} places, P{class_place} now. The car: no "
                                 "damage. Next: the next one to catch is {driver_ahead}, "
                                 "{gap_ahead} ahead") +
                         kTail);
  EXPECT_EQ(f->now, std::string("the last incident, under a minute ago: contact. It cost 2 "
                                "places, P6 now. The car: no damage. Next: the next one to catch "
                                "is Ross, 1.8 ahead") +
                        kTail);
}

TEST(incident_cost_finding, spin_with_light_damage_defending_and_leading) {
  InstalledSwitches s{{"s2.incident_cost", true}};
  IncidentScene scene;
  // The start, 100 s back, sets the age to "about a minute ago". last_at stays at 975, so the
  // incident is still recent enough to be told.
  scene.incident().started_at = 900;
  scene.incident().hit = false;
  scene.incident().slow = true;
  // Two laps past the incident on lap 7, which together with the dent brings in the part about the
  // last lap.
  scene.car().laps = 9;
  scene.car().class_place = 1;
  scene.dents()[2] = 1;
  // A place before the incident without incident_places reads as no place lost. The gap of 0.8 s
  // behind puts the defence first, and leading the class follows it.
  scene.facts = {{"incident_from_place", "1"},
                 {"incident_lost_s", "4"},
                 {"dented_panels", "1"},
                 {"damage_pct", "12"},
                 {"suspension_corner", "front left"},
                 {"suspension_pct", "30"},
                 {"last_vs_best", "1.4"},
                 {"gap_behind", "0.8"},
                 {"driver_behind", "Kim"},
                 {"class_place", "1"}};
  EXPECT_EQ(scene.note(),
            std::string("the last incident, about a minute ago: a spin or an off. It cost no "
                        "place lost, P{class_place}, about {incident_lost_s} s. The car: light "
                        "damage ({dented_panels} panels dented, car damage {damage_pct}%, "
                        "suspension at the front left {suspension_pct}%), the last lap "
                        "{last_vs_best} s off your best. Next: {driver_behind} {gap_behind} "
                        "behind: defend first (the fight finding says where); leading the class") +
                kTail);
}

TEST(incident_cost_finding, age_and_three_minute_window) {
  InstalledSwitches s{{"s2.incident_cost", true}};
  struct Row {
    double started_ago, last_ago;
    const char* age;  // "<none>": not reported
  };
  // Two clocks are at work. The start picks the wording, with steps at exactly 60 and 120 s. The
  // latest moment decides whether it is told at all: 180 s ago still counts, 180.5 s does not. An
  // incident that began 300 s ago can therefore still be reported.
  const Row rows[] = {
      {59.9, 59.9, "under a minute ago"},
      {60, 10, "about a minute ago"},
      {119.9, 0, "about a minute ago"},
      {120, 0, "a couple of minutes ago"},
      {125, 100, "a couple of minutes ago"},
      {300, 180, "a couple of minutes ago"},
      {300, 180.5, "<none>"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.started_ago);
    IncidentScene scene;
    scene.incident().started_at = 1000 - row.started_ago;
    scene.incident().last_at = 1000 - row.last_ago;
    const std::string want = row.age == std::string("<none>")
                                 ? "<none>"
                                 : std::string("the last incident, ") + row.age + ": ";
    EXPECT_EQ(scene.note().substr(0, want.size()), want);
  }
}

TEST(incident_cost_finding, kind_and_cost_parts) {
  InstalledSwitches s{{"s2.incident_cost", true}};
  struct Row {
    const char* what;
    bool hit, slow, measured;
    Facts facts;
    const char* want;  // from the kind to " The car:"
  };
  // Silence and "nothing lost" are kept apart. Without incident_from_place the note says nothing
  // of places. Without incident_lost_s it says "no time lost" only if a base was found to measure
  // against, and otherwise leaves time out. With neither part the whole cost sentence goes.
  // Contact comes first in the kind; without it the text is "a spin or an off", even when the car
  // was not slow.
  const Row rows[] = {
      {"contact alone, nothing known", true, false, false, {}, ": contact. The car:"},
      {"contact and a spin",
       true,
       true,
       false,
       {},
       ": contact, and the car spun or stopped. The car:"},
      {"no contact", false, true, false, {}, ": a spin or an off. The car:"},
      {"off track, only places known",
       false,
       false,
       false,
       {{"incident_from_place", "4"}},
       ": a spin or an off. It cost no place lost, P{class_place}. The car:"},
      {"measured, nothing lost",
       true,
       false,
       true,
       {{"incident_from_place", "4"}},
       ": contact. It cost no place lost, P{class_place}, no time lost. The car:"},
      {"time alone",
       true,
       false,
       true,
       {{"incident_lost_s", "3"}},
       ": contact. It cost about {incident_lost_s} s. The car:"},
      {"places and time",
       true,
       false,
       true,
       {{"incident_places", "1"}, {"incident_from_place", "3"}, {"incident_lost_s", "3"}},
       ": contact. It cost {incident_places} places, P{class_place} now, about {incident_lost_s} "
       "s. The car:"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    IncidentScene scene;
    scene.incident().hit = row.hit;
    scene.incident().slow = row.slow;
    scene.incident().base_found = row.measured;
    scene.facts = row.facts;
    EXPECT_TRUE(scene.says(row.want)) << scene.note();
  }
}

TEST(incident_cost_finding, car_part) {
  InstalledSwitches s{{"s2.incident_cost", true}};
  struct Row {
    const char* what;
    std::uint8_t dent;  // on one panel
    std::int16_t laps;  // the incident was on lap 7
    Facts facts;
    const char* want;
  };
  // One panel at 1 is light damage and one at 2 is heavy, while the heavy_hit fact lifts a light
  // dent to heavy. The last lap is judged from two laps after the incident: on lap 8 it is left
  // out, on lap 9 it counts. A missing last_vs_best then means the car is on its pace. Without
  // dents the pace is never mentioned, as the first row shows.
  const Row rows[] = {
      {"no dents, later lap", 0, 9, {{"last_vs_best", "1.0"}}, " The car: no damage. Next:"},
      {"light", 1, 7, {}, " The car: light damage ({dented_panels} panels dented). Next:"},
      {"badly dented panel",
       2,
       7,
       {},
       " The car: heavy damage ({dented_panels} panels dented). Next:"},
      {"heavy hit",
       1,
       7,
       {{"heavy_hit", "yes"}},
       " The car: heavy damage ({dented_panels} panels dented). Next:"},
      {"suspension without a car figure",
       1,
       7,
       {{"suspension_corner", "rear right"}, {"suspension_pct", "40"}},
       " The car: light damage ({dented_panels} panels dented, suspension at the rear right "
       "{suspension_pct}%). Next:"},
      {"next lap: too early for pace",
       1,
       8,
       {{"last_vs_best", "1.0"}},
       " The car: light damage ({dented_panels} panels dented). Next:"},
      {"two laps on, off the pace",
       1,
       9,
       {{"last_vs_best", "1.0"}},
       " The car: light damage ({dented_panels} panels dented), the last lap {last_vs_best} s "
       "off your best. Next:"},
      {"two laps on, on the pace",
       1,
       10,
       {},
       " The car: light damage ({dented_panels} panels dented), the last lap on your pace. Next:"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    IncidentScene scene;
    // Any panel will do here; the spin test above dents a different one.
    scene.dents()[5] = row.dent;
    scene.car().laps = row.laps;
    scene.facts = row.facts;
    EXPECT_TRUE(scene.says(row.want)) << scene.note();
  }
}

TEST(incident_cost_finding, next_part) {
  InstalledSwitches s{{"s2.incident_cost", true}};
  struct Row {
    const char* what;
    std::uint8_t class_place;
    Facts facts;
    const char* want;
  };
  // Ends in "; " because a defence goes in front of the next step and does not replace it.
  const char* const defend =
      "{driver_behind} {gap_behind} behind: defend first (the fight finding says where); ";
  // Leading is read from the car's place, not from the facts: 1 leads, while 0 stands for unknown
  // and must not pass as the lead. The car behind matters only below 1.5 s, so exactly 1.5 is no
  // fight, and a gap that is not a number counts as none.
  const Row rows[] = {
      {"car ahead",
       3,
       {{"gap_ahead", "2.0"}},
       "the next one to catch is {driver_ahead}, {gap_ahead} ahead"},
      {"leading", 1, {}, "leading the class"},
      {"nobody", 3, {}, "nobody within reach ahead"},
      {"class place unknown", 0, {}, "nobody within reach ahead"},
      {"car behind at 1.5 s is no fight", 3, {{"gap_behind", "1.5"}}, "nobody within reach ahead"},
      {"car behind unreadable", 3, {{"gap_behind", "close"}}, "nobody within reach ahead"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    IncidentScene scene;
    scene.car().class_place = row.class_place;
    scene.facts = row.facts;
    EXPECT_TRUE(scene.says(std::string(" Next: ") + row.want + kTail)) << scene.note();
  }
  IncidentScene scene;
  // Just under the limit: 1.49 s brings in the defence, and the car ahead is still named after it.
  scene.facts = {{"gap_behind", "1.49"}, {"gap_ahead", "0.5"}};
  EXPECT_TRUE(scene.says(std::string(" Next: ") + defend +
                         "the next one to catch is {driver_ahead}, {gap_ahead} ahead" + kTail))
      << scene.note();
}

TEST(incident_cost_finding, none_without_switch_incident_or_player) {
  {
    InstalledSwitches s{{"s2.incident_cost", false}};
    // The scene itself would give a note, so the switch is the only reason for silence.
    EXPECT_EQ(IncidentScene().note(), "<none>");
  }
  InstalledSwitches s{{"s2.incident_cost", true}};
  // From here each scene lacks exactly one thing, so every check stands for one condition.
  IncidentScene no_incident;
  no_incident.digest.incident.reset();
  EXPECT_EQ(no_incident.note(), "<none>");
  IncidentScene no_telemetry;
  no_telemetry.snapshot.player.reset();
  EXPECT_EQ(no_telemetry.note(), "<none>");
  IncidentScene no_car;
  // The car stays in the list with its laps and place; without the player mark it is not taken for
  // his.
  no_car.car().is_player = false;
  EXPECT_EQ(no_car.note(), "<none>");
}

}  // namespace
}  // namespace wendivalo::engine
