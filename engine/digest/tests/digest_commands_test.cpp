/*
 * Checks the engineer's spoken answers on pit box, fuel and flagged drivers, and the JSON
 * description of where the player is. Each test starts from a one-car field, changes the snapshot
 * or the digest state, and compares the exact text, in English or, with the last flag true, in
 * Portuguese. The dirty-driver warnings also write to the state, so there the order of calls
 * matters.
 */
#include "engine/digest/digest_commands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "base/json_writer.h"
#include "engine/digest/digest_state.h"
#include "engine/records/track_guide.h"

namespace wendivalo::engine {
namespace {

using snapshot::CarSnapshot;
using snapshot::GameSnapshot;

// Placed first in a lap list, a NaN would survive a plain minimum search, because no number
// compares as less than it.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

CarSnapshot team_car(std::string driver, std::string team, std::int32_t id) {
  CarSnapshot c;
  c.driver = std::move(driver);
  c.team = std::move(team);
  c.vehicle = c.team + " #" + std::to_string(id + 1);
  c.class_ = "GT3";
  c.car_id = id;
  return c;
}

// The player's car sits at index 0, and the tests change it there. Half way round a 1000 m lap
// with a 100 s best, it makes distances easy to turn into seconds.
GameSnapshot field_with_player() {
  GameSnapshot s;
  s.session.track_length_m = 1000;
  s.session.session_kind = snapshot::SessionKind::race;
  s.session.phase = snapshot::SessionPhase::green;
  s.player.emplace();
  CarSnapshot me = team_car("Me Myself", "Blue Team", 0);
  me.is_player = true;
  me.best_lap_s = 100;
  me.laps = 5;
  me.lap_distance_m = 500;
  me.class_place = 4;
  s.cars.push_back(me);
  return s;
}

// The box counts as occupied only by another car of the same team that is in the pits and nearly
// still: 3 km/h is standing, 6 km/h is not.
TEST(digest_pit_box_state, names_a_standing_team_mate_only) {
  struct Case {
    const char* what;
    const char* team;
    bool is_own_car;
    bool in_pits;
    double kmh;
    const char* want;
  };
  const Case cases[] = {
      {"team-mate at 3 km/h", "Blue Team", false, true, 3, "Our pit box is occupied, Ann's in it."},
      {"team-mate at 6 km/h", "Blue Team", false, true, 6, "Our pit box is clear."},
      {"team-mate on track", "Blue Team", false, false, 0, "Our pit box is clear."},
      {"other team", "Red Team", false, true, 0, "Our pit box is clear."},
      {"own car", "Blue Team", true, true, 0, "Our pit box is clear."},
  };
  for (const Case& c : cases) {
    GameSnapshot s = field_with_player();
    CarSnapshot* subject = &s.cars[0];
    // Adding a car may move the vector's storage, so the pointer is taken again from the new
    // element instead of being kept from before.
    if (!c.is_own_car) subject = &s.cars.emplace_back(team_car("Ann Moss", c.team, 1));
    subject->in_pits = c.in_pits;
    subject->speed_kmh = c.kmh;
    EXPECT_EQ(digest_pit_box_state(DigestState{}, s, false), c.want) << c.what;
  }

  GameSnapshot s = field_with_player();
  s.cars.push_back(team_car("Ann Moss", "Blue Team", 1));
  s.cars[1].in_pits = true;
  EXPECT_EQ(digest_pit_box_state(DigestState{}, s, true), "Nosso box tá ocupado, o Ann tá nele.");
  // Without a team nobody shares our box.
  s.cars[0].team.clear();
  // Two cleared team names compare equal, yet they must not make the cars team-mates.
  s.cars[1].team.clear();
  EXPECT_EQ(digest_pit_box_state(DigestState{}, s, false), "Our pit box is clear.");
}

// Minutes become laps by rounding up: 600 s at 94.8 s is 6.33, so 7 laps. The margin is added to
// the amount but not to the spoken count: (7 + 1) x 2.5 gives 20 liters. An even 600 s at 100 s
// stays at 6. Energy use is a share of the full store, so 20 x 0.06 is capped at 100 percent.
TEST(digest_fuel_for_answer, counts_laps_from_minutes_and_adds_the_margin) {
  struct Case {
    const char* what;
    std::vector<double> recent;
    std::optional<double> best;
    std::optional<double> minutes;
    std::optional<double> laps;
    double margin;
    std::optional<double> fuel;
    std::optional<double> energy;
    const char* want;
  };
  // Also the answer when minutes are asked for without any lap time, and when the only known use
  // is zero.
  const char* const none_yet = "No fuel use measured yet, give me a lap.";
  const std::vector<Case> cases = {
      {"minutes at the best recent lap",
       {95.2, 94.8, 96.0},
       90,
       10,
       {},
       1,
       2.5,
       {},
       "10 minutes is about 7 laps: 20 liters."},
      {"NaN laps ignored",
       {kNaN, 94.8},
       {},
       10,
       {},
       1,
       2.5,
       {},
       "10 minutes is about 7 laps: 20 liters."},
      {"best lap when no lap is recent",
       {},
       100,
       10,
       {},
       0,
       2,
       {},
       "10 minutes is about 6 laps: 12 liters."},
      {"laps before any timed lap", {}, {}, {}, 5, 0, 2, {}, "5 laps: 10 liters."},
      {"laps win over minutes", {94.8}, {}, 10, 3, 0, 2, {}, "3 laps: 6 liters."},
      {"no lap time for minutes", {}, {}, 10, {}, 0, 2.5, {}, none_yet},
      {"no use known", {94.8}, {}, {}, 5, 0, {}, 0.0, none_yet},
      {"energy capped", {}, {}, {}, 20, 0, {}, 0.06, "20 laps: 100 percent energy."},
      {"fuel and energy", {}, {}, {}, 4, 0, 2.5, 0.1, "4 laps: 10 liters, 40 percent energy."},
  };
  for (const Case& c : cases) {
    DigestState state;
    state.recent_laps.assign(c.recent.begin(), c.recent.end());
    state.fuel_margin_laps = c.margin;
    state.fuel_lap_use.use_per_lap = c.fuel;
    state.energy_lap_use.use_per_lap = c.energy;
    GameSnapshot s = field_with_player();
    // Overwrites the fixture's 100 s best even with nothing; otherwise the case without a lap time
    // would still find one.
    s.cars[0].best_lap_s = c.best;
    EXPECT_EQ(digest_fuel_for_answer(state, c.minutes, c.laps, s, false), c.want) << c.what;
  }

  DigestState state;
  state.fuel_lap_use.use_per_lap = 2.5;
  GameSnapshot s = field_with_player();
  s.player->fuel_unit = snapshot::FuelUnit::kg;
  EXPECT_EQ(digest_fuel_for_answer(state, std::nullopt, 3, s, true), "3 voltas: 7,5 quilos.");
  EXPECT_EQ(digest_fuel_for_answer(DigestState{}, 10, std::nullopt, s, true),
            "Ainda sem consumo medido, me dá uma volta.");
}

// A rival `metres` ahead of the player (100 s laps on 1000 m: 1 m is 0.1 s).
GameSnapshot with_rival(double metres, const char* driver = "Kim Lee") {
  GameSnapshot s = field_with_player();
  CarSnapshot rival = team_car(driver, "Red Team", 1);
  rival.laps = s.cars[0].laps;
  rival.lap_distance_m = s.cars[0].lap_distance_m + metres;
  rival.class_place = 3;
  s.cars.push_back(rival);
  return s;
}

TEST(digest_dirty_near_lines, warns_once_in_five_minutes_per_driver) {
  DigestState state;
  // Flagged names are given in lower case and still match "Kim Lee", while the spoken line uses
  // the surname from the snapshot.
  digest_set_dirty_drivers(state, {"someone", "kim lee"});
  const GameSnapshot near = with_rival(12);

  std::vector<RaceEvent> lines = digest_dirty_near_lines(state, 1000, near, false);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].kind, "dirty_near");
  EXPECT_EQ(lines[0].say, "Lee is close, you flagged him as dirty. Watch him.");
  EXPECT_EQ(lines[0].priority, Priority::engineer);
  EXPECT_EQ(lines[0].t_s, 1000);
  EXPECT_FALSE(lines[0].clip);
  EXPECT_EQ(state.dirty_warned.at("Kim Lee"), 1000);

  // 200 s after the warning is too soon, 301 s is enough. The silent call must leave the stored
  // time at 1000, or the one at 1301 would be silent too.
  EXPECT_TRUE(digest_dirty_near_lines(state, 1200, near, false).empty());
  lines = digest_dirty_near_lines(state, 1301, near, true);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].say, "O Lee tá perto, você marcou ele como sujo. Cuidado com ele.");
}

TEST(digest_dirty_near_lines, says_nothing_out_of_reach_or_out_of_the_green) {
  // Only 12 m apart on the road, but the progress differs by a full lap more, so the two are not
  // close.
  GameSnapshot lap_ahead = with_rival(1012);
  GameSnapshot yellow = with_rival(12);
  yellow.session.phase = snapshot::SessionPhase::full_course_yellow;
  struct Case {
    const char* what;
    GameSnapshot snapshot;
  };
  const std::vector<Case> cases = {
      {"1.6 s away", with_rival(16)},
      {"a lap ahead", lap_ahead},
      {"full-course yellow", yellow},
      {"not flagged", with_rival(12, "Kim Leeds")},
  };
  for (const Case& c : cases) {
    DigestState state;
    digest_set_dirty_drivers(state, {"kim lee"});
    EXPECT_TRUE(digest_dirty_near_lines(state, 1000, c.snapshot, false).empty()) << c.what;
    // A call that says nothing must not start the driver's five minutes.
    EXPECT_TRUE(state.dirty_warned.empty()) << c.what;
  }
  DigestState nobody_flagged;
  EXPECT_TRUE(digest_dirty_near_lines(nobody_flagged, 1000, with_rival(12), false).empty());
}

// Completed laps plus one give the current lap, so 6 becomes 7, and speed and distance are rounded
// to whole numbers. The next corner is the first one starting beyond 1234.6 m.
TEST(digest_where_now, describes_the_player_car_in_key_order) {
  const GuideCorner behind{GuideCornerSpan{1000, 1100}, "Turn 4", "4", "slow", true, false};
  const GuideCorner ahead{GuideCornerSpan{1400, 1500}, "Turn 5", "5", "fast", false, false};
  DigestState state;
  // The state holds pointers, so both corners have to outlive it.
  state.corners.corners = {&behind, &ahead};
  GameSnapshot s = field_with_player();
  s.session.track_length_m = 4000;
  s.cars[0].laps = 6;
  s.cars[0].lap_distance_m = 1234.6;
  s.cars[0].speed_kmh = 187.4;
  s.cars[0].class_place = 3;

  std::optional<base::json::Value> where = digest_where_now(state, s);
  ASSERT_TRUE(where);
  EXPECT_EQ(base::json::write_compact(*where),
            R"({"class_place":3,"kmh":187.0,"lap":7,"lap_m":1235.0,"next_corner":"Turn 5"})");

  // Values that are not finite drop their keys, whereas a missing corner stays in the object as
  // null.
  s.cars[0].lap_distance_m = kNaN;
  s.cars[0].speed_kmh = std::numeric_limits<double>::infinity();
  where = digest_where_now(DigestState{}, s);
  ASSERT_TRUE(where);
  EXPECT_EQ(base::json::write_compact(*where), R"({"class_place":3,"lap":7,"next_corner":null})");

  // With no car marked as the player's there is no description at all.
  s.cars[0].is_player = false;
  EXPECT_FALSE(digest_where_now(state, s));
}

}  // namespace
}  // namespace wendivalo::engine
