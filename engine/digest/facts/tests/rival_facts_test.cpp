/*
 * Checks the facts about the class rivals one place ahead of and behind the player, and about a
 * faster-class car coming up from the back. Race sets up three GT3 cars with round numbers; a case
 * changes it, rival_facts runs the code under test, and the result is compared exactly with
 * kRivalBase plus the case's changes and minus its gone keys. Facts that are inputs, such as
 * laps_left, go into the map beforehand and must therefore be repeated in the wanted text. Further
 * tests cover switches turned off, an environment variable and a player without neighbours.
 */
#include "engine/digest/facts/rival_facts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/digest/facts/faster_car_eta.h"
#include "engine/digest/facts/tests/fact_rows_text.h"
#include "engine/digest/facts/tests/facts_diff.h"
#include "engine/features/tests/installed_switches.h"

namespace wendivalo::engine {
namespace {

using snapshot::CarSnapshot;
using snapshot::GameSnapshot;
using testing::fact_rows;
using testing::facts_diff;

CarSnapshot car(std::int32_t id, const char* driver, const char* vehicle, const char* class_,
                std::uint8_t class_place, double lap_m) {
  CarSnapshot c;
  c.car_id = id;
  c.driver = driver;
  c.vehicle = vehicle;
  c.class_ = class_;
  c.class_place = class_place;
  // All cars start on the same lap, so distance alone sets the gaps; pit laps in the cases are
  // counted back from this 10.
  c.laps = 10;
  c.lap_distance_m = lap_m;
  return c;
}

// A green race on a 4000 m lap. The player is third in GT3 with a best lap of
// 100 s, so the car 120 m up the road (Ann, second) and the car 120 m back
// (Di, fourth) are both 3.0 s away.
struct Race {
  DigestState digest;
  GameSnapshot snap;

  Race() {
    snap.session.track_length_m = 4000;
    snap.session.session_kind = snapshot::SessionKind::race;
    snap.session.phase = snapshot::SessionPhase::green;
    snap.cars.push_back(car(11, "Ann", "Alpha #1", "GT3", 2, 2120));
    snap.cars.push_back(car(7, "Me", "Team Me #7", "GT3", 3, 2000));
    snap.cars.push_back(car(44, "Di", "Delta", "GT3", 4, 1880));
    me().is_player = true;
    // Gives the pace for turning metres into seconds: 4000 m in 100 s is 40 m/s, and 120 m is 3.0
    // s.
    me().best_lap_s = 100.0;
    // Prints as 2:05.0. Di has no best lap, which is why the base has no best_lap_behind.
    ann().best_lap_s = 125.04;
    digest.last_tick_at = 1000;
  }
  CarSnapshot& ann() { return snap.cars[0]; }
  CarSnapshot& me() { return snap.cars[1]; }
  CarSnapshot& di() { return snap.cars[2]; }

  // A car of a faster class at `lap_m`, class best 100 s; the player's class
  // best becomes 110 s (the gaps to the rivals 3.3 s).
  CarSnapshot& faster_car(const char* vehicle, double lap_m) {
    me().best_lap_s = 110.0;
    snap.cars.push_back(car(9, "Lu", vehicle, "LMP2", 1, lap_m));
    snap.cars.back().best_lap_s = 100.0;
    return snap.cars.back();
  }

  // Gap samples one lap of 100 s apart, newest last at the tick's time; the
  // player's newest lap is 100 s. `gaps` newest first.
  void lap_samples(std::int32_t id, std::vector<double> gaps) {
    digest.recent_laps = {100.0};
    GapSamples& ring = digest.gap_samples[id];
    // The decrement sits in the condition, so the body sees the last index down to 0 and the
    // unsigned counter never gets compared below zero. For five gaps the times run 600, 700 and so
    // on to 1000, oldest first.
    for (std::size_t k = gaps.size(); k-- > 0;) ring.push_back({1000.0 - 100.0 * k, gaps[k]});
  }
};

// The default reader, which keeps the results independent of the variables set on the machine
// running the tests.
std::optional<std::string> no_env(const char*) { return std::nullopt; }

Facts rival_facts(const Race& r, Facts facts = {}, EnvironmentReader env = no_env) {
  // Index 1 is the player; me() is not const and cannot be called on this reference. The facts
  // come in by value, so the caller's map stays as it was.
  digest_rival_facts(r.digest, r.snap, r.snap.cars[1], facts, env);
  return facts;
}

constexpr std::string_view kRivalBase =
    "driver_ahead=Ann;driver_behind=Di;gap_ahead=3.0;gap_behind=3.0;best_lap_ahead=2:05.0;"
    "stops_ahead=0;stops_behind=0";

// A closing band of -0.4 to -0.2 s a lap (median -0.3): the rate reads
// -0.2 s a minute, 0.3 s a lap at 100 s.
const std::vector<double> kClosing = {3.0, 3.4, 3.6, 3.9, 4.2};

TEST(digest_rival_facts, cases) {
  struct Case {
    const char* name;
    std::function<void(Race&)> change;
    std::string_view want_changes;  // on top of kRivalBase
    std::string_view gone = {};     // base keys that must be missing
    std::string_view given = {};    // facts already in the map
  };
  // For the faster car 400 m back, the closing speed is 40 - 36.36 = 3.64 m/s, giving 110 s, one
  // lap of the player's 110 s. At 3600 m it is 2400 m back around the lap, more than half of 4000.
  const std::vector<Case> cases = {
      {"the base race", [](Race&) {}, ""},
      {"a faster class car 400 m back arrives in 110 s, 1.0 lap",
       [](Race& r) { r.faster_car("Proto #9", 1600); },
       "gap_ahead=3.3;gap_behind=3.3;faster_arrive_car=#9 LMP2;faster_arrive_s=110;"
       "faster_arrive_laps=1.0"},
      {"without a car number the class alone", [](Race& r) { r.faster_car("Proto", 1600); },
       "gap_ahead=3.3;gap_behind=3.3;faster_arrive_car=LMP2;faster_arrive_s=110;"
       "faster_arrive_laps=1.0"},
      {"both last laps known: the pace of the last laps",
       [](Race& r) {
         // 4000 / 105 - 4000 / 112 = 2.38 m/s, so 400 m takes 168 s, or 1.5 laps of 112 s. The
         // gaps to the rivals still use the best lap and stay at 3.3.
         r.faster_car("Proto #9", 1600).last_lap_s = 105.0;
         r.me().last_lap_s = 112.0;
       },
       "gap_ahead=3.3;gap_behind=3.3;faster_arrive_car=#9 LMP2;faster_arrive_s=168;"
       "faster_arrive_laps=1.5"},
      {"more than half a lap back is no arrival", [](Race& r) { r.faster_car("Proto #9", 3600); },
       "gap_ahead=3.3;gap_behind=3.3"},
      {"15 m back is already there", [](Race& r) { r.faster_car("Proto #9", 1985); },
       "gap_ahead=3.3;gap_behind=3.3"},
      {"a car of a slower class never arrives",
       [](Race& r) { r.faster_car("Proto #9", 1600).best_lap_s = 115.0; },
       "gap_ahead=3.3;gap_behind=3.3"},
      {"a faster car in the pits is no candidate",
       [](Race& r) { r.faster_car("Proto #9", 1600).in_pits = true; },
       "gap_ahead=3.3;gap_behind=3.3"},
      {"a faster car with a NaN distance is no candidate",
       [](Race& r) { r.faster_car("Proto #9", std::nan("")); }, "gap_ahead=3.3;gap_behind=3.3"},
      {"yellow: class cars boxed ahead and in all, no arrival",
       [](Race& r) {
         // Ann and Di have both pitted, but only Ann is ahead of the player: one boxed ahead, two
         // in all.
         r.snap.session.phase = snapshot::SessionPhase::full_course_yellow;
         r.faster_car("Proto #9", 1600);
         r.digest.fcy_pitters = {11, 44};
       },
       "gap_ahead=3.3;gap_behind=3.3;caution_boxed_ahead=1;caution_boxed_total=2"},
      {"pitters outside a yellow are not counted",
       [](Race& r) {
         r.digest.fcy_pitters = {11, 44};
       },
       ""},
      {"the car behind 12.3 s back: clear, no gap",
       [](Race& r) { r.di().lap_distance_m = 2000 - 492; }, "clear_behind=yes", "gap_behind"},
      {"the car behind 9.96 s back: a gap of 10.0, not clear",
       [](Race& r) { r.di().lap_distance_m = 2000 - 398.4; }, "gap_behind=10.0"},
      {"the car behind a lap down is clear", [](Race& r) { r.di().laps = 9; }, "clear_behind=yes",
       "gap_behind"},
      {"a practice session: no clear, stops or pit laps",
       [](Race& r) {
         r.snap.session.session_kind = snapshot::SessionKind::practice;
         // A lap down would read clear_behind=yes in a race; here the gap still goes, but nothing
         // takes its place.
         r.di().laps = 9;
         r.digest.rival_pit_laps[11] = 6;
       },
       "", "gap_behind;stops_ahead;stops_behind"},
      {"the rival ahead in the pit lane keeps name and best lap, loses gap and need",
       [](Race& r) { r.ann().in_pits = true; }, "laps_left=10", "gap_ahead", "laps_left=10"},
      {"need rate: 2.5 s over 5 laps", [](Race&) {}, "laps_left=5;need_rate_ahead=0.5", "",
       "laps_left=5"},
      {"one lap left: out of reach both ways, no need rate", [](Race&) {},
       "laps_left=1;reach_ahead=out_of_reach;reach_behind=out_of_reach", "", "laps_left=1"},
      {"the fraction is read before the whole laps for the reach", [](Race&) {},
       "laps_left=5;laps_left_frac=1.0;need_rate_ahead=0.5;reach_ahead=out_of_reach;"
       "reach_behind=out_of_reach",
       "", "laps_left=5;laps_left_frac=1.0"},
      {"a confirmed off 19.9 s ago in a corner without a name",
       [](Race& r) {
         // The age counts from the second time: 1000 - 980.1 = 19.9 s, although the first lies 30
         // s back. A corner without a name leaves an empty value, and the key itself still tells
         // of the off.
         r.digest.rival_offs_confirmed[11] = {970, 980.1, std::nullopt, 0};
       },
       "off_ahead="},
      {"an off 20 s ago is old news",
       [](Race& r) {
         r.digest.rival_offs_confirmed[11] = {970, 980, std::nullopt, 0};
       },
       ""},
      {"an off behind in a named corner",
       [](Race& r) {
         r.digest.rival_offs_confirmed[44] = {990, 995, "Turn 3", 0};
       },
       "off_behind=Turn 3"},
      {"best laps print as lap times", [](Race& r) { r.di().best_lap_s = 83.46; },
       "best_lap_behind=1:23.5"},
      {"a NaN best lap is no lap time", [](Race& r) { r.ann().best_lap_s = std::nan(""); }, "",
       "best_lap_ahead"},
      {"stops, laps since the stop and energy laps in a race",
       [](Race& r) {
         r.ann().pit_stops = 1;
         // Ann is on lap 10, so a stop on lap 6 was 4 laps ago.
         r.digest.rival_pit_laps[11] = 6;
         r.digest.rival_pit_laps[44] = 0;  // a stop on lap 0 is no stop
         // Keyed by driver name, not by car id like the other maps here: 0.42 left at 0.05 a lap
         // is 8.4 laps, given as 8.
         r.digest.car_condition.ve_use["Di"] = VeUse{0.05, 0.42, 10};
       },
       "stops_ahead=1;since_stop_ahead=4;energy_laps_behind=8"},
      {"both sides closing on one band",
       [](Race& r) {
         // The change is 4.2 - 3.0 = 1.2 s over four laps, and the newest step of 0.4 is the lap
         // gap. Closing 2.5 s at 0.4 or 0.2 s a lap takes 6.25 or 12.5 laps, given as 7 and 13.
         r.lap_samples(11, kClosing);
         // Gaps to a car behind are negative. The same band then means the rival is catching the
         // player, so the newest lap reads as lost instead of gained.
         r.lap_samples(44, {-3.0, -3.4, -3.6, -3.9, -4.2});
       },
       "trend_ahead=closing;gap_change_ahead=1.2;gap_laps_ahead=4;gap_moved_ahead=closed;"
       "lap_gap_ahead=0.4;lap_lost_ahead=gained;catch_laps_lo_ahead=7;catch_laps_hi_ahead=13;"
       "close_rate_ahead=0.3;catch_laps_ahead=8;"
       "trend_behind=closing;gap_change_behind=1.2;gap_laps_behind=4;gap_moved_behind=closed;"
       "lap_gap_behind=0.4;lap_lost_behind=lost;catch_laps_lo_behind=7;catch_laps_hi_behind=13;"
       "close_rate_behind=0.3;catch_laps_behind=8"},
      {"a held rival: no change, rate, catch range or need",
       [](Race& r) {
         r.lap_samples(11, kClosing);
         // The trend and the newest lap's gap survive a hold; what would describe or project the
         // gap over several laps does not, nor does the need rate that laps_left=10 would
         // otherwise bring.
         r.digest.gap_holds[11] = {true, 0};
       },
       "trend_ahead=closing;lap_gap_ahead=0.4;lap_lost_ahead=gained;laps_left=10", "",
       "laps_left=10"},
      {"a hold no longer fresh holds nothing here",
       [](Race& r) {
         r.lap_samples(11, kClosing);
         r.digest.gap_holds[11] = {false, 2000};
       },
       "trend_ahead=closing;gap_change_ahead=1.2;gap_laps_ahead=4;gap_moved_ahead=closed;"
       "lap_gap_ahead=0.4;lap_lost_ahead=gained;catch_laps_lo_ahead=7;catch_laps_hi_ahead=13;"
       "close_rate_ahead=0.3;catch_laps_ahead=8"},
      {"an opening gap ahead: lost, no catch",
       [](Race& r) {
         // The mirror of the closing case: the gap grew from 1.8 to 3.0 s, so it has a change but
         // neither a rate nor a catch range.
         r.lap_samples(11, {3.0, 2.6, 2.4, 2.1, 1.8});
       },
       "trend_ahead=opening;gap_change_ahead=1.2;gap_laps_ahead=4;gap_moved_ahead=opened;"
       "lap_gap_ahead=0.4;lap_lost_ahead=lost"},
      {"a band reaching -0.05 is no clear trend",
       [](Race& r) {
         // The steps are -0.4, -0.05, -0.3 and -0.25. One near-zero lap is enough to withhold the
         // trend with its rate and catch facts, while the plain change of 1.0 s is still told.
         r.lap_samples(11, {3.0, 3.4, 3.45, 3.75, 4.0});
       },
       "gap_change_ahead=1.0;gap_laps_ahead=4;gap_moved_ahead=closed;lap_gap_ahead=0.4;"
       "lap_lost_ahead=gained"},
      {"the gap moving over the last 3 s",
       [](Race& r) {
         // The sample at 997 is the one compared: the gap grew by 0.5 s in 3 s. In the next case
         // the samples are 1 s and 10 s old, so there is nothing to compare with.
         r.digest.gap_samples[11] = {{990, 3.0}, {997, 3.0}, {1000, 3.5}};
       },
       "gap_moving_ahead=yes"},
      {"no sample 2 to 4 s back: not moving",
       [](Race& r) {
         r.digest.gap_samples[11] = {{990, 3.0}, {999, 3.0}, {1000, 3.5}};
       },
       ""},
      {"fade over seven clean laps",
       [](Race& r) {
         r.digest.rival_clean_laps[11] = {100.0, 100.4, 100.2, 100.9, 101.5, 101.0, 101.2};
         // Di gets the same laps as Ann, yet only fade_ahead is wanted: the fade is told for the
         // rival ahead alone.
         r.digest.rival_clean_laps[44] = {100.0, 100.4, 100.2, 100.9, 101.5, 101.0, 101.2};
       },
       "fade_ahead=0.8"},
      {"six clean laps are not enough",
       [](Race& r) { r.digest.rival_clean_laps[11] = {100.0, 100.4, 100.2, 100.9, 101.5, 101.0}; },
       ""},
      {"two cars share the place ahead: the later in the list wins",
       [](Race& r) { r.snap.cars.push_back(car(12, "Bea", "Beta #2", "GT3", 2, 2160)); },
       "driver_ahead=Bea;gap_ahead=4.0"},  // Ann's best lap stays: Bea has none
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Race r;
    c.change(r);
    Facts given;
    // Splits at the first equals sign, so an input fact is written in the same form as a wanted
    // one.
    testing::for_each_item(c.given, [&given](std::string_view item) {
      const std::size_t eq = item.find('=');
      given.emplace(std::string(item.substr(0, eq)), std::string(item.substr(eq + 1)));
    });
    EXPECT_EQ(facts_diff(rival_facts(r, given), fact_rows(kRivalBase, c.want_changes, c.gone), {},
                         /*exact=*/true),
              "");
  }
}

TEST(digest_rival_facts, switches_off) {
  // Must stay in scope until the check is done. The setup below would give an arrival, a reach, a
  // moving gap and a hold with the switches on, so their absence is down to the switches.
  const InstalledSwitches off{{"sk.faster_eta", false},     {"pe.reach", false},
                              {"sk.gap_per_lap", false},    {"s3.gap_moving", false},
                              {"sk.process_target", false}, {"s4.rate_no_loss", false}};
  Race r;
  r.faster_car("Proto #9", 1600);
  r.lap_samples(11, kClosing);
  // Newer than the tick at 1000, this becomes the end of the span: from 4.2 at 600 to 3.5 at 1003.
  r.digest.gap_samples[11].push_back({1003, 3.5});  // moving
  r.digest.gap_holds[11] = {true, 0};               // no hold without the switch
  // Without per-lap gaps the rate comes from the oldest sample (-0.7 s over
  // 403 s: -0.1 s a minute, 0.2 s a lap), and the fresh hold holds nothing.
  EXPECT_EQ(facts_diff(rival_facts(r, {{"laps_left", "1"}}),
                       fact_rows(kRivalBase,
                                 "gap_ahead=3.3;gap_behind=3.3;laps_left=1;trend_ahead=closing;"
                                 "close_rate_ahead=0.2;catch_laps_ahead=16"),
                       {}, /*exact=*/true),
            "");
}

TEST(digest_rival_facts, claims_shadow_needs_exactly_one) {
  struct Env {
    EnvironmentReader read;
    bool ids;
  };
  const Env envs[] = {
      {+[](const char* name) -> std::optional<std::string> {
         return std::string_view(name) == "WENDIVALO_CLAIMS_SHADOW"
                    ? std::optional<std::string>("1")
                    : std::nullopt;
       },
       true},
      {+[](const char*) -> std::optional<std::string> { return "true"; }, false},
      {+[](const char*) -> std::optional<std::string> { return "01"; }, false},
      {+[](const char*) -> std::optional<std::string> { return "1 "; }, false},
      {no_env, false},
  };
  for (const Env& e : envs) {
    const Facts got = rival_facts(Race{}, {}, e.read);
    if (e.ids) {
      EXPECT_EQ(facts_diff(got, fact_rows(kRivalBase, "id_ahead=11;id_behind=44"), {}, true), "");
    } else {
      EXPECT_EQ(facts_diff(got, fact_rows(kRivalBase), {}, true), "");
    }
  }
}

TEST(digest_rival_facts, no_rivals_without_neighbours) {
  Race r;
  // Neighbours must be exactly one place away and in the same class: Ann is now two places up, and
  // Di keeps place 4 but in another class. The map then stays wholly empty, without even the stop
  // counts.
  r.ann().class_place = 1;
  r.di().class_ = "GT4";
  EXPECT_EQ(facts_diff(rival_facts(r), {}, {}, true), "");
}

}  // namespace
}  // namespace wendivalo::engine
