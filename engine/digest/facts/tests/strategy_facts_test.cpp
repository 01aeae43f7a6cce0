/*
 * Checks the strategy facts by building a small race by hand, running facts_strategy on it and
 * comparing the result with rows of text. A fixture holds the digest and the snapshot the function
 * reads, plus the earlier facts it starts from, and the tables of rows vary these a little at a
 * time. The gaps in seconds are chosen so that places and gaps can be worked out by hand from the
 * pit loss, the stop samples or the tyre gains. The player must stay the first car, because the
 * build and several tests reach cars by index.
 */
#include "engine/digest/facts/strategy_facts.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/digest/facts/tests/fact_rows_text.h"
#include "engine/digest/facts/tests/facts_diff.h"
#include "engine/features/tests/installed_switches.h"

namespace wendivalo::engine {
namespace {

using testing::fact_rows;
using testing::facts_diff;

// A green race: the player ("Me", GT3, third in class) half way round lap 11
// of a 1000 m track with a 100 s best lap, so a car 10 m back is 1 s behind.
// The facts of the earlier groups are in `before`.
struct StrategyFixture {
  DigestState digest;
  snapshot::GameSnapshot snap;
  std::string before;

  StrategyFixture() {
    snap.session.session_kind = snapshot::SessionKind::race;
    snap.session.phase = snapshot::SessionPhase::green;
    snap.session.track_length_m = 1000;
    // The player goes in first and so is cars[0]; the rivals follow from cars[1] in the order they
    // are added.
    snapshot::CarSnapshot& me = add_car("Me", 3, 0);
    me.is_player = true;
    me.best_lap_s = 100;
    snap.player.emplace();
  }

  // Places a car by time: 12 s behind gives 500 - 120 = 380 m, and a negative behind_s puts it
  // ahead, so -2 gives 520 m. Every car is on lap 10, so a gap above 50 s would make the distance
  // negative. The reference points into snap.cars and should be used before the next car is added,
  // which may move the list.
  snapshot::CarSnapshot& add_car(const char* driver, std::uint8_t class_place, double behind_s) {
    snapshot::CarSnapshot& car = snap.cars.emplace_back();
    car.driver = driver;
    car.class_ = "GT3";
    car.class_place = class_place;
    // The new car is already in the list when its size is read, so the player gets id 1 and the
    // first rival id 2.
    car.car_id = static_cast<std::int32_t>(snap.cars.size());
    car.laps = 10;
    car.lap_distance_m = 500 - behind_s * 10;
    return car;
  }
  // The car stands level with the player on the track; the gap that counts for the pit facts is
  // the entry gap, positive for a rival ahead and negative for one behind. With nullopt no entry
  // is written at all, which is not the same as a gap of zero.
  snapshot::CarSnapshot& pitting(const char* driver, std::uint8_t class_place,
                                 std::optional<double> entry_gap) {
    snapshot::CarSnapshot& car = add_car(driver, class_place, 0);
    car.in_pits = true;
    if (entry_gap) digest.pit_entry_gaps[car.car_id] = *entry_gap;
    return car;
  }
  PitLossSamples& stops() { return digest.running_cars.classes["GT3"]; }

  // Starts from new facts on each call, so a second build can differ from the first only through
  // facts_strategy itself or a changed fixture.
  Facts build() const {
    Facts facts;
    for (auto& [key, value] : fact_rows(before)) facts.emplace(key, value);
    facts_strategy(FactsFrame{digest, snap, snap.cars[0], 10}, facts);
    return facts;
  }
};

TEST(facts_strategy, rejoin_place_and_neighbours) {
  InstalledSwitches plain{{"sk.undercut_range", false}};
  constexpr const char* kBefore = "pit_loss_s=28";
  struct Row {
    const char* name;
    std::vector<double> behind_s;
    const char* before;
    const char* want;
  };
  // With a 28 s loss, cars 5 s and 12 s back get past and the player drops from third to fifth. B
  // is then 28 - 12 = 16 s ahead and C 31 - 28 = 3 s behind. In the second row the nearest car is
  // 30 s back, so the place holds and A follows by 2 s.
  const Row rows[] = {
      {"two pass during the stop",
       {5, 12, 31},
       kBefore,
       "rejoin_class_place=5;rejoin_ahead=B;rejoin_gap_ahead=16 seconds;rejoin_behind=C;"
       "rejoin_gap_behind=3.0"},
      {"nobody within the loss",
       {30, 45},
       kBefore,
       "rejoin_class_place=3;rejoin_behind=A;rejoin_gap_behind=2.0"},
      {"nobody behind", {}, kBefore, "rejoin_class_place=3"},
      {"no pit loss known", {5, 12, 31}, "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    StrategyFixture f;
    f.before = row.before;
    f.stops().losses = {20};
    f.stops().stationary = {8};
    const char* names[] = {"A", "B", "C"};
    // The rivals take the class places straight after the player's third: 4, 5 and 6.
    for (std::size_t i = 0; i < row.behind_s.size(); ++i)
      f.add_car(names[i], static_cast<std::uint8_t>(4 + i), row.behind_s[i]);
    EXPECT_EQ(facts_diff(f.build(), fact_rows(row.before, row.want), {}, true), "");
  }
}

// Three measured stops in the class and three cars behind the player, the
// third `third_behind_s` back: enough for the rejoin estimate.
void three_cars_behind_after_stops(StrategyFixture& f, std::vector<double> losses,
                                   std::vector<double> stationary, double third_behind_s) {
  // The text has to agree with the samples: about 20 s of lane time and 8 s standing make the 28
  // s.
  f.before = "pit_loss_s=28";
  f.stops().losses = std::move(losses);
  f.stops().stationary = std::move(stationary);
  f.add_car("A", 4, 5);
  f.add_car("B", 5, 12);
  f.add_car("C", 6, third_behind_s);
}

TEST(facts_strategy, rejoin_range_is_the_same_on_every_build) {
  struct Row {
    const char* name;
    double third_behind_s;
    const char* want;
    const char* absent;
  };
  // Equal samples leave no spread, so best and worst place are both 5 while C is 3 s clear of the
  // loss. With C exactly 28 s back the place can be 5 or 6, and the facts that name a sure result
  // or the neighbours must be gone.
  const Row rows[] = {
      {"sure", 31,
       "pit_loss_s=28;rejoin_class_place=5;rejoin_place_best=5;rejoin_place_worst=5;"
       "rejoin_sure=yes;rejoin_ahead=B;rejoin_gap_ahead=16 seconds;rejoin_behind=C;"
       "rejoin_gap_behind=3.0",
       ""},
      {"a car level with the loss", 28, "pit_loss_s=28;rejoin_place_best=5;rejoin_place_worst=6",
       "rejoin_sure;rejoin_ahead;rejoin_gap_ahead;rejoin_behind;rejoin_gap_behind"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    StrategyFixture f;
    three_cars_behind_after_stops(f, {20, 20, 20}, {8, 8, 8}, row.third_behind_s);
    const Facts first = f.build();
    std::vector<std::string> absent;
    testing::for_each_item(row.absent, [&](std::string_view key) { absent.emplace_back(key); });
    EXPECT_EQ(facts_diff(first, fact_rows(row.want), absent), "");
    // The place itself is still given when it is not sure, but its value is not among the expected
    // rows of the level car, so only its presence is checked.
    EXPECT_TRUE(first.contains("rejoin_class_place"));
    // The estimate rests on draws, and these must come out the same for the same input, or the
    // facts would flicker between builds.
    for (int run = 0; run < 3; ++run) EXPECT_EQ(f.build(), first);
  }
}

// The draws made ready in a step that builds no facts, for the field of that
// step, leave the next build's rejoin facts as a fresh build gives them,
// whether the field and the stops are still the same or not.
TEST(facts_strategy, draws_made_ready_leave_the_rejoin_facts_as_they_are) {
  struct Row {
    const char* name;
    void (*when_made_ready)(StrategyFixture&);
    bool made;
  };
  // The field at the time of making ready may differ in C's pit state or the player's standing
  // time and the draws are still made. Two lane times instead of three, or a yellow, mean none are
  // made.
  const Row rows[] = {
      {"the same field", [](StrategyFixture&) {}, true},
      {"a car behind in the pits then", [](StrategyFixture& f) { f.snap.cars[3].in_pits = true; },
       true},
      {"the standing time known then", [](StrategyFixture& f) { f.digest.car_condition.pit_total = 9; },
       true},
      {"a stop measured since", [](StrategyFixture& f) { f.stops().losses.pop_back(); }, false},
      {"under the yellow then",
       [](StrategyFixture& f) { f.snap.session.phase = snapshot::SessionPhase::full_course_yellow; },
       false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    StrategyFixture f;
    // Combined freely, these samples give losses from 19 + 7 = 26 s to 21 + 9 = 30 s, on both
    // sides of C at 28 s, so the place hangs on the draws.
    three_cars_behind_after_stops(f, {20, 21, 19}, {8, 7, 9}, 28);
    const Facts fresh = f.build();
    // The row changes a copy, so the draws come from `then` while both builds read the untouched
    // `f`.
    StrategyFixture then = f;
    row.when_made_ready(then);
    FactsKept kept;
    facts_rejoin_draws_prepare(kept, then.digest, then.snap);
    EXPECT_EQ(kept.rejoin.made, row.made);
    Facts facts;
    for (auto& [key, value] : fact_rows(f.before)) facts.emplace(key, value);
    facts_strategy(FactsFrame{f.digest, f.snap, f.snap.cars[0], 10, &kept}, facts);
    // Without this, two builds that both lack the range would compare equal and prove nothing.
    EXPECT_TRUE(facts.contains("rejoin_place_best"));
    EXPECT_EQ(facts, fresh);
  }
}

TEST(facts_strategy, class_rivals_in_the_pit_lane) {
  // Standing 22 s and lane 20 s: a rival rejoins 42 s further back.
  struct Row {
    const char* name;
    void (*setup)(StrategyFixture&);
    const char* want;
  };
  // The entry gap less 42 s tells where the rival comes out: 8.4 - 42 is 34 s behind after
  // rounding, 45 - 42 is 3 s ahead, and -3.5 - 42 is 45.5 s behind, written as 46. At 42.3 the 0.3
  // s left counts as level and has no rejoin gap.
  const Row rows[] = {
      {"one rival ahead", [](StrategyFixture& f) { f.pitting("A", 2, 8.4); },
       "pitting=A;pitting_gap=8.4;pitting_rejoin=behind;pitting_rejoin_gap=34 seconds"},
      {"one rival far ahead", [](StrategyFixture& f) { f.pitting("A", 1, 45); },
       "pitting=A;pitting_gap=45 seconds;pitting_rejoin=ahead;pitting_rejoin_gap=3.0"},
      {"rejoining level", [](StrategyFixture& f) { f.pitting("A", 1, 42.3); },
       "pitting=A;pitting_gap=42 seconds;pitting_rejoin=level"},
      {"a rival behind", [](StrategyFixture& f) { f.pitting("A", 5, -3.5); },
       "pitting=A;pitting_gap=3.5;pitting_rejoin=behind;pitting_rejoin_gap=46 seconds"},
      {"no entry gap", [](StrategyFixture& f) { f.pitting("A", 2, std::nullopt); }, "pitting=A"},
      {"two rivals",
       [](StrategyFixture& f) {
         // With more than one rival in the lane the names are joined and the gaps are left out,
         // although both entry gaps are known.
         f.pitting("A", 2, 8.4);
         f.pitting("B", 4, -2);
       },
       "pitting=A and B"},
      {"not counted",
       [](StrategyFixture& f) {
         // Each car fails for one reason: sixth is three places from the player's third, while
         // fifth still counts above; the others are in the garage, without a lap, in another class
         // or not in the pits.
         f.pitting("Three away", 6, 1);
         f.pitting("Garage", 2, 1).in_garage = true;
         f.pitting("No lap", 2, 1).laps = 0;
         f.pitting("Prototype", 2, 1).class_ = "LMP2";
         f.add_car("On track", 2, -5);
       },
       ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    StrategyFixture f;
    f.stops().losses = {20};
    f.stops().stationary = {22};
    row.setup(f);
    EXPECT_EQ(facts_diff(f.build(), fact_rows(row.want), {}, true), "");
  }

  // Without a lane time only the names.
  StrategyFixture f;
  f.pitting("A", 2, 8.4);
  EXPECT_EQ(facts_diff(f.build(), fact_rows("pitting=A"), {}, true), "");
}

TEST(facts_strategy, undercut_cover_and_overcut) {
  // These earlier facts put the player in an open window, 1.1 s behind the car ahead; a row
  // replaces just the keys it needs.
  constexpr const char* kBefore =
      "window_lap=10;laps_done=10;driver_ahead=Ahead;driver_behind=Behind;gap_ahead=1.1";
  struct Row {
    const char* name;
    bool ranged;
    std::vector<double> gains;
    const char* before;  // changes to kBefore
    void (*setup)(StrategyFixture&);
    const char* want;
  };
  const auto nothing = [](StrategyFixture&) {};
  // Behind enters the pits 3.5 s back, the gap the cover rows weigh against the tyre gain.
  const auto behind_pitting = [](StrategyFixture& f) {
    f.snap.cars[2].in_pits = true;
    f.digest.pit_entry_gaps[f.snap.cars[2].car_id] = -3.5;
  };
  const auto ahead_pitting = [](StrategyFixture& f) { f.snap.cars[1].in_pits = true; };
  // An undercut needs a gain above the gap: 1.4 beats 1.1 but not 1.6. For the cover, a gain of
  // 1.0 a lap against 3.5 s leaves 3 whole laps, while 4.0 means box now. The ranged rows need
  // three gains instead of two and add a middle answer, "close", as for a gain of 3.0 against 3.5.
  // Their gap_ahead=9 keeps the undercut out of the cover rows, since even 4.0 falls short of it.
  const Row rows[] = {
      {"undercut on", false, {1.4, 1.4}, "", nothing, "tyre_gain_s=1.4;undercut_ahead=on"},
      {"gap too big", false, {1.4, 1.4}, "gap_ahead=1.6", nothing, "tyre_gain_s=1.4"},
      {"window closed", false, {1.4, 1.4}, "window_lap=20;laps_done=18", nothing, ""},
      {"window opens a lap ahead",
       false,
       {1.4, 1.4},
       "window_lap=20;laps_done=19",
       nothing,
       "tyre_gain_s=1.4;undercut_ahead=on"},
      {"no window", false, {1.4, 1.4}, "window_lap=", nothing, ""},
      {"one gain", false, {1.4}, "", nothing, ""},
      {"car ahead has stopped more",
       false,
       {1.4, 1.4},
       "",
       [](StrategyFixture& f) { f.snap.cars[1].pit_stops = 1; },
       "tyre_gain_s=1.4"},
      {"no car of that name", false, {1.4, 1.4}, "driver_ahead=Nobody", nothing, "tyre_gain_s=1.4"},
      {"cover safe",
       false,
       {1.0, 1.0},
       "",
       behind_pitting,
       "tyre_gain_s=1.0;pitting=Behind;cover=safe;cover_laps=3"},
      {"cover box",
       false,
       {4.0, 4.0},
       "",
       behind_pitting,
       "tyre_gain_s=4.0;undercut_ahead=on;pitting=Behind;cover=box"},
      {"cover with no gain",
       false,
       {-0.5, 0},
       "",
       behind_pitting,
       "tyre_gain_s=0.0;pitting=Behind;cover=safe"},
      {"follow the car ahead in",
       false,
       {1.0, 1.0},
       "",
       ahead_pitting,
       "tyre_gain_s=1.0;pitting=Ahead;overcut=follow"},
      {"stay out",
       false,
       {0.1, 0.1},
       "",
       ahead_pitting,
       "tyre_gain_s=0.1;pitting=Ahead;overcut=stay"},
      {"range: two gains are too few", true, {1.4, 1.4}, "", nothing, ""},
      {"range: undercut on",
       true,
       {1.4, 1.4, 1.4},
       "gap_ahead=0.5",
       nothing,
       "tyre_gain_s=1.4;undercut_ahead=on"},
      {"range: undercut close",
       true,
       {1.4, 1.4, 1.4},
       "gap_ahead=1.2",
       nothing,
       "tyre_gain_s=1.4;undercut_ahead=close"},
      {"range: undercut off", true, {1.4, 1.4, 1.4}, "gap_ahead=3", nothing, "tyre_gain_s=1.4"},
      {"range: cover safe",
       true,
       {1.0, 1.0, 1.0},
       "gap_ahead=9",
       behind_pitting,
       "tyre_gain_s=1.0;pitting=Behind;cover=safe;cover_laps=3"},
      {"range: cover close",
       true,
       {3.0, 3.0, 3.0},
       "gap_ahead=9",
       behind_pitting,
       "tyre_gain_s=3.0;pitting=Behind;cover=close"},
      {"range: cover box",
       true,
       {4.0, 4.0, 4.0},
       "gap_ahead=9",
       behind_pitting,
       "tyre_gain_s=4.0;pitting=Behind;cover=box"},
      {"range: follow",
       true,
       {1.0, 1.0, 1.0},
       "",
       ahead_pitting,
       "tyre_gain_s=1.0;pitting=Ahead;overcut=follow"},
      {"range: stay",
       true,
       {0, 0, 0},
       "",
       ahead_pitting,
       "tyre_gain_s=0.0;pitting=Ahead;overcut=stay"},
      {"range: unclear", true, {0.1, 0.1, 0.1}, "", ahead_pitting, "tyre_gain_s=0.1;pitting=Ahead"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    InstalledSwitches switches{{"sk.undercut_range", row.ranged}};
    StrategyFixture f;
    // The order matters: the setups take cars[1] as Ahead and cars[2] as Behind, so both must be
    // there before row.setup runs.
    f.add_car("Ahead", 2, -2);
    f.add_car("Behind", 4, 2);
    // Lane and standing times stay unset, which is why the expected rows name a pitting rival
    // without its gap or rejoin.
    f.stops().gains = row.gains;
    row.setup(f);
    // The row's text comes last so that its value stands for a repeated key: gap_ahead=1.6 takes
    // the place of 1.1.
    f.before = std::string(kBefore) + ";" + row.before;
    EXPECT_EQ(facts_diff(f.build(), fact_rows(f.before, row.want), {}, true), "");
  }
}

TEST(facts_strategy, nothing_outside_green) {
  StrategyFixture f;
  // The rest of the setup has what the rejoin, undercut and pit lane facts need under green, so
  // the phase alone must hold them back.
  f.snap.session.phase = snapshot::SessionPhase::full_course_yellow;
  f.before = "pit_loss_s=28;window_lap=10;laps_done=10;driver_ahead=A;gap_ahead=0.5";
  f.stops().losses = {20};
  f.stops().stationary = {8};
  f.stops().gains = {1.4, 1.4, 1.4};
  f.add_car("A", 2, -1);
  f.add_car("B", 4, 5);
  f.pitting("C", 2, 3);
  // The expected rows are just the earlier facts: they pass through unchanged and nothing is
  // added.
  EXPECT_EQ(facts_diff(f.build(), fact_rows(f.before), {}, true), "");
}

}  // namespace
}  // namespace wendivalo::engine
