/*
 * Runs the sector and lap-time facts over a small GT3 race and compares the resulting map with a
 * text of expected facts. A table row holds a name, a change to the race and the whole map wanted;
 * the loop builds a new LapFixture, applies the change, then calls sectors() or laps() and expects
 * an empty difference. Since rows start from the same race, a wanted text differs from the base
 * only through its own change. A separate test turns a switch off and looks just at the facts that
 * must vanish.
 */
#include "engine/digest/facts/lap_facts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/digest/facts/tests/fact_rows_text.h"
#include "engine/digest/facts/tests/facts_diff.h"
#include "engine/features/tests/installed_switches.h"

namespace wendivalo::engine {
namespace {

using testing::fact_rows;
using testing::facts_diff;

snapshot::CarSnapshot car(std::int32_t id, const char* driver, const char* class_name,
                          std::uint8_t class_place, double best) {
  snapshot::CarSnapshot c;
  c.car_id = id;
  c.driver = driver;
  c.class_ = class_name;
  c.class_place = class_place;
  c.best_lap_s = best;
  return c;
}

// A race in class GT3: the leader, the car ahead, the player in third, the
// car behind, and a faster car of another class.
struct LapFixture {
  // The numbers in the constructor are the base of both wanted texts below, so changing one here
  // shifts many rows at once.
  DigestState digest;
  snapshot::GameSnapshot snapshot;

  LapFixture() {
    snapshot.session.session_kind = snapshot::SessionKind::race;
    auto& cars = snapshot.cars;
    cars.push_back(car(10, "Jonas van Berg", "GT3", 1, 96.0));
    cars.back().best_lap_sectors = {{29.5, 41.4, 25.2}};
    cars.back().last_lap_sectors = {{29.6, 41.5, 25.3}};
    cars.push_back(car(11, "Mia Kahn", "GT3", 2, 96.5));
    cars.back().last_lap_sectors = {{30.0, 41.6, 25.5}};
    cars.push_back(car(1, "Ana Reis", "GT3", 3, 97.0));
    cars.back().is_player = true;
    cars.back().last_lap_sectors = {{30.10, 41.95, 25.60}};
    cars.back().best_lap_sectors = {{29.90, 41.75, 25.40}};
    cars.push_back(car(12, "Tom Lund", "GT3", 4, 97.8));
    // Fastest in the field and in all three sectors, yet in another class: the base still wants
    // 1:36.0 as class best and Jonas van Berg for the sector gap, so a lost class filter shows up
    // at once.
    cars.push_back(car(20, "Eva Prototype", "LMP2", 1, 90.0));
    cars.back().best_lap_sectors = {{28.0, 38.0, 24.0}};
    // Newest lap last: 97.5 is what the base prints as last_lap=1:37.5.
    digest.recent_laps = {98.0, 97.5};
    // Clearly slower than the player's best of 97.0, so the base has the comparisons with that
    // best; a row below moves this value next to 97.0 and they go.
    digest.first_lap_s = 99.0;
    digest.last_tick_at = 1000;
  }
  // These accessors rely on the order of the push_backs above. Rows may append cars but must not
  // insert before index 3. They look the car up on each call, so growth of the vector between
  // calls does no harm.
  snapshot::CarSnapshot& me() { return snapshot.cars[2]; }
  snapshot::CarSnapshot& leader() { return snapshot.cars[0]; }
  snapshot::CarSnapshot& ahead() { return snapshot.cars[1]; }
  Facts sectors() {
    Facts facts;
    facts_sectors(FactsFrame{digest, snapshot, me(), std::nullopt}, facts);
    return facts;
  }
  Facts laps() {
    Facts facts;
    facts_laps(FactsFrame{digest, snapshot, me(), std::nullopt}, facts);
    return facts;
  }
};

struct LapCase {
  const char* name;
  // A plain function pointer, so the lambdas in the tables cannot capture; whatever they change
  // has to be reached through the fixture.
  void (*setup)(LapFixture&);
  const char* want;  // the whole map
};

constexpr const char* kSectorsBase =
    "sector_loss=0.2;sector_no=3;sector_gap=0.4;sector_gap_no=1;sector_gap_driver=Jonas van Berg;"
    "sector_ahead=0.5;sector_ahead_no=1;sector_ahead_driver=Berg";

TEST(LapFactsTest, SectorComparisons) {
  const LapCase cases[] = {
      // Equal losses in all three sectors: the last one wins.
      {"race", [](LapFixture&) {}, kSectorsBase},
      {"qualifying has no car ahead facts",
       [](LapFixture& f) { f.snapshot.session.session_kind = snapshot::SessionKind::qualifying; },
       "sector_loss=0.2;sector_no=3;sector_gap=0.4;sector_gap_no=1;"
       "sector_gap_driver=Jonas van Berg"},
      {"an off of 2.5 s is no sector loss",
       [](LapFixture& f) { (*f.me().last_lap_sectors)[1] = 44.25; },
       "sector_gap=0.4;sector_gap_no=1;sector_gap_driver=Jonas van Berg;"
       "sector_ahead=0.5;sector_ahead_no=1;sector_ahead_driver=Berg"},
      {"the class gap has no upper bound",
       [](LapFixture& f) { (*f.me().best_lap_sectors)[1] = 44.3; },
       "sector_loss=0.2;sector_no=3;sector_gap=2.9;sector_gap_no=2;"
       "sector_gap_driver=Jonas van Berg;sector_ahead=0.5;sector_ahead_no=1;"
       "sector_ahead_driver=Berg"},
      {"a missing sector time never wins",
       [](LapFixture& f) { (*f.me().last_lap_sectors)[2] = std::nan(""); },
       "sector_loss=0.2;sector_no=2;sector_gap=0.4;sector_gap_no=1;"
       "sector_gap_driver=Jonas van Berg;sector_ahead=0.5;sector_ahead_no=1;"
       "sector_ahead_driver=Berg"},
      {"the player is the class's fastest", [](LapFixture& f) { f.me().best_lap_s = 95.0; },
       "sector_loss=0.2;sector_no=3;sector_ahead=0.5;sector_ahead_no=1;sector_ahead_driver=Berg"},
      {"8 % slower is not comparable", [](LapFixture& f) { f.me().best_lap_s = 96.0 * 1.08; },
       "sector_loss=0.2;sector_no=3;sector_ahead=0.5;sector_ahead_no=1;sector_ahead_driver=Berg"},
      {"an equal loss to a later car replaces",
       [](LapFixture& f) { (*f.ahead().last_lap_sectors)[0] = 29.6; },
       "sector_loss=0.2;sector_no=3;sector_gap=0.4;sector_gap_no=1;"
       "sector_gap_driver=Jonas van Berg;sector_ahead=0.5;sector_ahead_no=1;"
       "sector_ahead_driver=Kahn"},
      {"a name of one word is given whole", [](LapFixture& f) { f.leader().driver = "Berg"; },
       "sector_loss=0.2;sector_no=3;sector_gap=0.4;sector_gap_no=1;sector_gap_driver=Berg;"
       "sector_ahead=0.5;sector_ahead_no=1;sector_ahead_driver=Berg"},
      {"the class leader has nobody ahead",
       [](LapFixture& f) {
         // The player's own place and the zeros work together: with places 1 and 2 left on the
         // others, this row could not tell an unknown place from a real one ahead.
         f.me().class_place = 1;
         f.leader().class_place = 0;  // unknown, not ahead
         f.ahead().class_place = 0;
       },
       "sector_loss=0.2;sector_no=3;sector_gap=0.4;sector_gap_no=1;"
       "sector_gap_driver=Jonas van Berg"},
      {"no sector times of the player",
       [](LapFixture& f) {
         // Last and best sectors both go, because the loss and the car-ahead facts use the last
         // lap while the class gap uses the best one.
         f.me().last_lap_sectors.reset();
         f.me().best_lap_sectors.reset();
       },
       ""},
  };
  for (const LapCase& c : cases) {
    LapFixture f;
    c.setup(f);
    EXPECT_EQ(facts_diff(f.sectors(), fact_rows(c.want), {}, true), "") << c.name;
  }
}

TEST(LapFactsTest, CarAheadFactsFollowTheirSwitch) {
  // Kept in a named local so that it lives through the check below.
  const InstalledSwitches off{{"nr3.losing_fact", false}};
  LapFixture f;
  // Not an exact comparison: the third argument lists keys that must be absent, and the other
  // sector facts may be there.
  EXPECT_EQ(facts_diff(f.sectors(), {}, {"sector_ahead", "sector_ahead_no", "sector_ahead_driver"}),
            "");
}

// Best laps give the deltas: 97.0 - 96.5 = 0.5 to Kahn ahead and 97.8 - 97.0 = 0.8 to Lund behind;
// last_vs_best is 97.5 - 97.0.
constexpr const char* kLapsBase =
    "class_best_lap=1:36.0;last_lap=1:37.5;best_lap=1:37.0;best_delta_ahead=0.5;"
    "best_delta_behind=0.8;last_vs_best=0.5";

void add_delta(LapFixture& f, double at, std::int16_t lap, double delta) {
  f.digest.delta_ring.push_back(DeltaSample{at, lap, delta});
}

TEST(LapFactsTest, LapTimesAndLosses) {
  const LapCase cases[] = {
      {"base", [](LapFixture&) {}, kLapsBase},
      {"traffic filed 59 s ago",
       [](LapFixture& f) {
         // The clock stands at 1000, so 941 is 59 s old and still told, with 1.26 rounded to 1.3;
         // 940 in the next row is 60 s old and gone.
         f.digest.traffic_lap = TrafficLap{true, 1.26, 2, 941};
       },
       "traffic_loss_s=1.3;traffic_cars=2;class_best_lap=1:36.0;last_lap=1:37.5;best_lap=1:37.0;"
       "best_delta_ahead=0.5;best_delta_behind=0.8;last_vs_best=0.5"},
      {"traffic filed 60 s ago",
       [](LapFixture& f) {
         f.digest.traffic_lap = TrafficLap{true, 1.26, 2, 940};
       },
       kLapsBase},
      {"the first lap is still the best", [](LapFixture& f) { f.digest.first_lap_s = 97.0004; },
       "class_best_lap=1:36.0;last_lap=1:37.5;best_lap=1:37.0"},
      {"the later of two cars a place ahead",
       [](LapFixture& f) { f.snapshot.cars.push_back(car(13, "Ivo Sand", "GT3", 2, 95.8)); },
       "class_best_lap=1:35.8;last_lap=1:37.5;best_lap=1:37.0;best_delta_ahead=1.2;"
       "best_delta_behind=0.8;last_vs_best=0.5"},
      {"differences under the limits",
       [](LapFixture& f) {
         // The gap ahead becomes 97.0 - 96.96 = 0.04 and the last lap 97.29 - 97.0 = 0.29 off the
         // best; both facts drop out, while the last lap itself is still printed.
         f.ahead().best_lap_s = 96.96;
         f.digest.recent_laps = {97.29};
       },
       "class_best_lap=1:36.0;last_lap=1:37.3;best_lap=1:37.0;best_delta_behind=0.8"},
      {"unknown class places have no neighbours", [](LapFixture& f) { f.me().class_place = 0; },
       "class_best_lap=1:36.0;last_lap=1:37.5;best_lap=1:37.0;last_vs_best=0.5"},
      {"no laps of the player",
       [](LapFixture& f) {
         f.me().best_lap_s.reset();
         f.digest.recent_laps.clear();
       },
       "class_best_lap=1:36.0"},
      {"a NaN best lap never is the class best",
       [](LapFixture& f) {
         // With the leader's time NaN and Kahn's missing, the player's 97.0 is the lowest left in
         // class, and there is no delta ahead to give.
         f.leader().best_lap_s = std::nan("");
         f.ahead().best_lap_s.reset();
       },
       "class_best_lap=1:37.0;last_lap=1:37.5;best_lap=1:37.0;best_delta_behind=0.8;"
       "last_vs_best=0.5"},
      // -0.4, +0.3, +1.9 in the lap in progress: 2.3 lost; lap 4's -3 is another lap.
      {"time lost in the lap",
       [](LapFixture& f) {
         // Samples go in oldest first. The loss runs from the low of -0.4 to the newest 1.9, and
         // the NaN between them must not break it.
         add_delta(f, 990, 4, -3.0);
         add_delta(f, 995, 5, -0.4);
         add_delta(f, 997, 5, std::nan(""));
         add_delta(f, 998, 5, 0.3);
         add_delta(f, 999, 5, 1.9);
       },
       "class_best_lap=1:36.0;last_lap=1:37.5;best_lap=1:37.0;best_delta_ahead=0.5;"
       "best_delta_behind=0.8;last_vs_best=0.5;time_lost_s=2"},
      {"the newest delta 2 s old",
       [](LapFixture& f) {
         // The same 2.3 s as above, but the newest sample is 2 s behind the clock instead of 1 s,
         // so nothing is told.
         add_delta(f, 995, 5, -0.4);
         add_delta(f, 998, 5, 1.9);
       },
       kLapsBase},
  };
  for (const LapCase& c : cases) {
    LapFixture f;
    c.setup(f);
    EXPECT_EQ(facts_diff(f.laps(), fact_rows(c.want), {}, true), "") << c.name;
  }
}

}  // namespace
}  // namespace wendivalo::engine
