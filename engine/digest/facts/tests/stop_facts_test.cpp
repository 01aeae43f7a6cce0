/*
 * Checks facts_stops and facts_stint, which tell when the player must stop, how often, what a stop
 * costs, which rivals still have to stop, and whether a long stint is getting ragged. The player
 * has done 5 laps with 12 to go unless a test says otherwise, and lap numbers in the expected text
 * count from there. Fuel and energy are turned into laps by dividing the amount by the use per
 * lap. Most tests compare the whole map exactly; the follow-up checks on an altered fixture name
 * only the facts that should change or be missing.
 */
#include "engine/digest/facts/stop_facts.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/digest/facts/tests/fact_rows_text.h"
#include "engine/digest/facts/tests/facts_diff.h"
#include "engine/features/tests/installed_switches.h"

namespace wendivalo::engine {
namespace {

using snapshot::SessionKind;
using snapshot::SessionPhase;
using snapshot::YellowState;
using testing::fact_rows;
using testing::facts_diff;

// A green race: the player ("Me", GT3, third in class) has done 5 laps with
// 20 l of a 60 l tank; no fuel or energy use is known yet.
struct StopFixture {
  DigestState digest;
  snapshot::GameSnapshot snap;
  std::optional<double> laps_left = 12;

  StopFixture() {
    snap.session.session_kind = SessionKind::race;
    snap.session.phase = SessionPhase::green;
    // The reference is used only until the next car is added, because growing the list may move
    // its elements.
    snapshot::CarSnapshot& me = add_car("Me", 3);
    me.is_player = true;
    me.car_id = 1;
    me.laps = 5;
    // The block must exist before the fuel fields are written, and the tests rely on it without
    // checking.
    snap.player.emplace();
    snap.player->fuel = 20;
    snap.player->fuel_capacity = 60;
  }

  // Adds a GT3 car whose id is its position counted from 1, so ids stay unique and the player gets
  // 1. The laps are left for the caller to set. The returned reference should not be kept across
  // another call.
  snapshot::CarSnapshot& add_car(const char* driver, std::uint8_t class_place) {
    snapshot::CarSnapshot& car = snap.cars.emplace_back();
    car.driver = driver;
    car.class_ = "GT3";
    car.class_place = class_place;
    car.car_id = static_cast<std::int32_t>(snap.cars.size());
    return car;
  }
  snapshot::CarSnapshot& me() { return snap.cars[0]; }

  // Same frame as stops, but through facts_stint, so the two groups of facts are checked apart.
  Facts stint() const {
    Facts facts;
    facts_stint(FactsFrame{digest, snap, snap.cars[0], laps_left}, facts);
    return facts;
  }
  Facts stops() const {
    Facts facts;
    facts_stops(FactsFrame{digest, snap, snap.cars[0], laps_left}, facts);
    return facts;
  }
};

// In the first row 20 l at 3 l a lap last 6.67 laps, so the last lap to box is 5 + 6 = 11. A full
// tank does 60 / 3 = 20 laps, and one stop covers the 12 to go. The window opens at the finishing
// lap less the full stints, 17 - 20, held at the current lap 5.
TEST(facts_stops, stop_arithmetic_and_caution_stop) {
  struct Row {
    const char* name;
    double fuel;
    double capacity;
    double use;  // fuel a lap; 0 unknown
    double laps_left;
    SessionPhase phase;
    YellowState yellow;
    const char* want;  // besides stops=0
  };
  constexpr SessionPhase kGreen = SessionPhase::green;
  constexpr SessionPhase kYellow = SessionPhase::full_course_yellow;
  constexpr YellowState kNone = YellowState::none;
  // In the extra row 36 l reach lap 17 and the window opens at 35 - 20 = 15. Stopping now, on lap
  // 5, leaves 10 laps uncovered, so one stop becomes two. In the free row 40 laps take two stops
  // either way. On the last caution lap that free stop is called late.
  const Row rows[] = {
      {"one stop, window open from now", 20, 60, 3, 12, kGreen, kNone,
       "box_by_lap=11;window_lap=5;stint_laps=20;stops_left=1"},
      {"more in the tank", 30, 60, 3, 12, kGreen, kNone,
       "box_by_lap=15;window_lap=5;stint_laps=20;stops_left=1"},
      {"tank reaches the flag", 39, 60, 3, 12, kGreen, kNone, "stops_left=0"},
      {"no use known", 20, 60, 0, 12, kGreen, kNone, ""},
      {"tank size unknown", 20, 0, 3, 12, kGreen, kNone, ""},
      {"laps left not usable", 20, 60, 3, 0.5, kGreen, kNone, ""},
      {"caution: stopping now costs a stop", 36, 60, 3, 30, kYellow, kNone,
       "box_by_lap=17;window_lap=15;stint_laps=20;stops_left=1;caution_stop=extra;"
       "caution_pits=closed"},
      {"caution: stopping now is free", 6, 60, 3, 40, kYellow, kNone,
       "box_by_lap=7;window_lap=5;stint_laps=20;stops_left=2;caution_stop=free;"
       "caution_pits=closed"},
      {"caution: free, on the last lap of it", 6, 60, 3, 40, kYellow, YellowState::last_lap,
       "box_by_lap=7;window_lap=5;stint_laps=20;stops_left=2;caution_stop=late;"
       "caution=last_lap;caution_pits=open"},
      {"caution: tank reaches the flag", 36, 60, 3, 10, kYellow, kNone,
       "stops_left=0;caution_stop=none;caution_pits=closed"},
      {"caution without a known tank", 20, 60, 0, 12, kYellow, kNone, "caution_pits=closed"},
      {"caution with a tank of unknown size", 20, 0, 3, 12, kYellow, kNone, "caution_pits=closed"},
      {"caution with a tank of unknown size that reaches the flag", 39, 0, 3, 12, kYellow, kNone,
       "stops_left=0;caution_stop=none;caution_pits=closed"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    StopFixture f;
    f.snap.player->fuel = row.fuel;
    f.snap.player->fuel_capacity = row.capacity;
    // A use of 0 leaves the measured value unset rather than storing zero, which would be a
    // different input.
    if (row.use > 0) f.digest.fuel_lap_use.use_per_lap = row.use;
    f.laps_left = row.laps_left;
    f.snap.session.phase = row.phase;
    f.snap.session.yellow_state = row.yellow;
    EXPECT_EQ(facts_diff(f.stops(), fact_rows("stops=0", row.want), {}, true), "");
  }
}

// Whichever runs out first sets the stop: 0.25 of a store at 0.05 a lap is 5 laps, so the car must
// box by lap 10 although the fuel would just reach the flag.
TEST(facts_stops, energy_store_counts_like_a_tank) {
  // Fuel for 12 laps; energy for 5 laps of 20 in a full store.
  struct Row {
    const char* name;
    bool energy_seen;
    bool rest_use;  // the use comes from the REST entry of the player's driver
    const char* want;
  };
  const Row rows[] = {
      {"measured use", true, false, "box_by_lap=10;window_lap=5;stint_laps=20;stops_left=1"},
      {"REST use", true, true, "box_by_lap=10;window_lap=5;stint_laps=20;stops_left=1"},
      {"no energy reading seen", false, false, "stops_left=0"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    StopFixture f;
    f.snap.player->fuel = 36;
    f.digest.fuel_lap_use.use_per_lap = 3;
    f.snap.player->virtual_energy = 0.25F;
    f.digest.energy_seen = row.energy_seen;
    // The REST figure is found by driver name, so the key has to match the player's name in the
    // fixture.
    if (row.rest_use)
      f.digest.car_condition.ve_per_lap["Me"] = 0.05;
    else
      f.digest.energy_lap_use.use_per_lap = 0.05;
    EXPECT_EQ(facts_diff(f.stops(), fact_rows("stops=0", row.want), {}, true), "");
  }
  // With this switch off the energy counts although energy_seen was never set. Declared after the
  // loop, so the rows above run without it.
  InstalledSwitches any_car{{"s4.ve_only_with_a_tank", false}};
  StopFixture f;
  f.snap.player->fuel = 36;
  f.digest.fuel_lap_use.use_per_lap = 3;
  f.snap.player->virtual_energy = 0.25F;
  f.digest.energy_lap_use.use_per_lap = 0.05;
  // Not exact: only the two facts that show the energy was counted are compared.
  EXPECT_EQ(facts_diff(f.stops(), {{"box_by_lap", "10"}, {"stops_left", "1"}}), "");
}

// With no fuel use known, the tank facts stay out and only the caution facts remain. On lead_lap
// the pits are open to a car on the leader's lap and closed to one a lap down; on pits_open a car
// two laps down may enter too. With no state given they count as closed.
TEST(facts_stops, caution_pits_follow_the_yellow_state) {
  struct Row {
    YellowState state;
    std::int32_t laps_down;
    const char* want;
  };
  const Row rows[] = {
      {YellowState::none, 0, "caution_pits=closed"},
      {YellowState::pending, 0, "caution=pending;caution_pits=closed"},
      {YellowState::pits_closed, 0, "caution=pits_closed;caution_pits=closed"},
      {YellowState::lead_lap, 0, "caution=lead_lap;caution_pits=open"},
      {YellowState::lead_lap, 1, "caution=lead_lap;caution_pits=closed"},
      {YellowState::pits_open, 2, "caution=pits_open;caution_pits=open"},
      {YellowState::last_lap, 0, "caution=last_lap;caution_pits=open"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.want);
    StopFixture f;
    f.snap.session.phase = SessionPhase::full_course_yellow;
    f.snap.session.yellow_state = row.state;
    f.me().laps_behind_leader = row.laps_down;
    EXPECT_EQ(facts_diff(f.stops(), fact_rows("stops=0", row.want), {}, true), "");
  }
}

// One fixture is changed step by step, so the order of the checks matters: each starts from what
// the last one left behind.
TEST(facts_stops, pit_loss_from_the_class_stops) {
  StopFixture f;
  f.me().pit_stops = 1;
  f.digest.last_pit_lap = 3;
  f.snap.player->in_pit_lane = true;
  PitLossSamples& gt3 = f.digest.running_cars.classes["GT3"];
  // The median is the upper of the two middle values, 24.6 of 24.1 and 24.6, written as 25.
  gt3.losses = {24.1, 25.0, 23.8, 24.6};
  // The 0 is not a measured stop and is skipped. Of 20 and 30 the upper is taken, so the loss is
  // 24.6 + 30 = 54.6, written as 55; counting the 0 would give 45.
  gt3.stationary = {20, 0, 30};
  f.digest.running_cars.session.losses = {40};
  EXPECT_EQ(facts_diff(f.stops(),
                       fact_rows("since_stop=2;in_pit_lane=yes;pit_lane_s=25;stops=1;"
                                 "pit_loss_s=55"),
                       {}, true),
            "");

  // The game's own stop estimate stands in for the measured standing time.
  f.digest.car_condition.pit_total = 22.4;
  // 24.6 + 22.4 = 47. The sum uses the unrounded figures.
  EXPECT_EQ(facts_diff(f.stops(), {{"stop_s", "22"}, {"pit_loss_s", "47"}}), "");
  // An estimate of 0 means there is none, so the measured standing time is used again and stop_s
  // disappears.
  f.digest.car_condition.pit_total = 0;
  EXPECT_EQ(facts_diff(f.stops(), {{"pit_loss_s", "55"}}, {"stop_s"}), "");

  {
    // Without the split by class the whole session's lane time of 40 s is used. It has no standing
    // times, so no full loss can be given. The block ends the switch before the next check.
    InstalledSwitches field{{"sk.pit_by_class", false}};
    EXPECT_EQ(facts_diff(f.stops(), {{"pit_lane_s", "40"}}, {"pit_loss_s"}), "");
  }

  // Outside races only the lane time and the stop count since the last stop.
  f.snap.session.session_kind = SessionKind::practice;
  EXPECT_EQ(
      facts_diff(f.stops(), fact_rows("since_stop=2;in_pit_lane=yes;pit_lane_s=25"), {}, true), "");
}

TEST(facts_stops, laps_since_the_last_stop) {
  struct Row {
    std::optional<std::int16_t> pit_lap;
    const char* want;
  };
  // The player is on lap 5: a stop on lap 1 is 4 laps ago. A stop lap of 0 counts as no stop, and
  // one in the future is held at 0 instead of going negative.
  const Row rows[] = {{std::nullopt, ""}, {0, ""}, {1, "since_stop=4"}, {9, "since_stop=0"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.want);
    StopFixture f;
    f.digest.last_pit_lap = row.pit_lap;
    EXPECT_EQ(facts_diff(f.stops(), fact_rows("stops=0", row.want), {}, true), "");
  }
}

TEST(facts_stops, class_rivals_ahead_that_must_still_stop) {
  StopFixture f;
  // Fifth place leaves room for rivals ahead in places 1 to 4 and one behind in sixth.
  f.me().class_place = 5;
  // Gives the rival energy for the stated number of laps by storing that many times its use per
  // lap of 0.1. The pointer is meant to be used at once, since the next call may move the cars.
  const auto rival = [&f](const char* driver, std::uint8_t place, double energy_laps) {
    snapshot::CarSnapshot& car = f.add_car(driver, place);
    car.laps = 5;
    f.digest.car_condition.ve_use[driver] = VeUse{0.1, energy_laps * 0.1, 5};
    return &car;
  };
  // Early, Next, Tied and Long ago are the four that count. Most of the excluded cars have energy
  // for just 2 laps, so letting one in would change stop_next as well as the number. Next wins
  // over Tied because it comes first, and 5.5 laps are cut to 5.
  rival("Early", 1, 8.2);
  rival("Next", 2, 5.5);
  rival("Tied", 3, 5.5);
  rival("Behind", 6, 2);
  // Energy for 12.5 laps covers the 12 to go, so this car need not stop.
  rival("Enough", 4, 12.5);
  rival("Other class", 1, 2)->class_ = "LMP2";
  rival("Pitting", 1, 2)->in_pits = true;
  rival("Unknown place", 0, 2);
  // Only the id is kept, not the pointer, because more cars are added afterwards. A stop one lap
  // ago rules the car out; one two laps ago, as for Long ago, does not.
  const std::int32_t just_stopped = rival("Just stopped", 1, 2)->car_id;
  f.digest.rival_pit_laps[just_stopped] = 4;
  const std::int32_t stopped_long_ago = rival("Long ago", 1, 9)->car_id;
  f.digest.rival_pit_laps[stopped_long_ago] = 3;
  f.add_car("No energy data", 1).laps = 5;

  const char* kWant = "stop_next=Next;stop_next_laps=5;must_stop_ahead=4";
  EXPECT_EQ(facts_diff(f.stops(), fact_rows("stops=0", kWant), {}, true), "");

  // Under a full-course yellow these facts are dropped, although the cars and their energy are
  // unchanged.
  f.snap.session.phase = SessionPhase::full_course_yellow;
  EXPECT_EQ(facts_diff(f.stops(), {}, {"stop_next", "stop_next_laps", "must_stop_ahead"}), "");
}

// The spread is the slowest less the fastest of a group of clean laps, compared between the first
// and the last five. Mistakes are the incidents on the late laps, 2 + 2 = 4. In a mixed field the
// spread is left out but mistakes still count.
TEST(facts_stint, consistency_of_a_long_stint) {
  struct Row {
    const char* name;
    double minutes;
    std::uint32_t late_incidents;  // on each of the last two laps
    double late_spread;            // the last five laps' spread, seconds
    bool other_class;
    SessionKind kind;
    bool switch_on;
    const char* want;
  };
  constexpr SessionKind kRace = SessionKind::race;
  const Row rows[] = {
      {"mistakes", 45, 2, 0.2, false, kRace, true, "stint_min=45;stint_mistakes=4"},
      {"spread", 45, 0, 1.6, false, kRace, true, "stint_min=45;stint_spread=1.6;stint_spread0=0.2"},
      {"spread in a mixed field", 45, 0, 1.6, true, kRace, true, ""},
      {"mistakes in a mixed field", 45, 2, 0.2, true, kRace, true, "stint_min=45;stint_mistakes=4"},
      {"a 38-minute stint", 38, 2, 1.6, false, kRace, true, ""},
      {"steady", 45, 0, 0.2, false, kRace, true, ""},
      {"practice", 45, 2, 1.6, false, SessionKind::practice, true, ""},
      {"switched off", 45, 2, 1.6, false, kRace, false, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    InstalledSwitches switches{{"sk.consistency", row.switch_on}};
    StopFixture f;
    f.snap.session.session_kind = row.kind;
    if (row.other_class) f.add_car("Prototype", 1).class_ = "LMP2";
    f.digest.stint_started_at = 100;
    // The stint length comes from the two clock values: 45 minutes give 100 + 2700 = 2800.
    f.digest.last_tick_at = 100 + row.minutes * 60;
    // The first lap of a stint is never clean; then 11 clean laps, the first
    // five within 0.2 s.
    const double laps[] = {130,   100.0, 100.2, 100.1, 100.0, 100.2,
                           100.1, 100.0, 100.0, 100.0, 100.0, 100.0};
    for (std::size_t i = 0; i < std::size(laps); ++i)
      f.digest.stint_laps.push_back({laps[i], 0, i > 0});
    // Needs the loop above to have filled the list. The last five laps are otherwise all 100.0, so
    // adding 1.6 to one of them makes the late spread exactly 1.6 against 0.2 early on.
    f.digest.stint_laps[10].lap_s += row.late_spread;
    f.digest.stint_laps[10].incidents = row.late_incidents;
    f.digest.stint_laps[11].incidents = row.late_incidents;
    EXPECT_EQ(facts_diff(f.stint(), fact_rows(row.want), {}, true), "");
  }
}

}  // namespace
}  // namespace wendivalo::engine
