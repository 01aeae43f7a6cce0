/*
 * Checks the free functions that work on a GameSnapshot, and the values a fresh one starts with.
 * The snapshots are built by hand, one small change at a time, so no game or scripted race is
 * involved. The F1 numbering is tried type by type and then on a whole filled snapshot; player_car
 * is checked by the address it returns, with and without a PlayerCarHeld in scope; the track-limit
 * counts come from a table of worked rows.
 */
#include "snapshot/game_snapshot.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace wendivalo::snapshot {
namespace {

// Fills just the three fields the numbering tests vary; the rest keep their defaults.
GameSnapshot snapshot_of(Sim sim, std::uint8_t game_session_type, std::int32_t number) {
  GameSnapshot snap;
  snap.sim = sim;
  snap.session.game_session_type = game_session_type;
  snap.session.session_number = number;
  return snap;
}

TEST(snapshot_set_f1_session_number, numbers_each_f1_session_type) {
  // The adapter's own number is 1; 7 here shows which types leave it alone.
  struct Row {
    std::uint8_t type;
    std::int32_t want;
  };
  const Row rows[] = {
      {0, 7},  {1, 1},  {2, 2},   {3, 3},  // practice
      {4, 1},                              // short practice
      {5, 1},  {6, 2},  {7, 3},            // qualifying
      {8, 1},  {9, 1},                     // short, one-shot qualifying
      {10, 1}, {11, 2}, {12, 3},           // sprint shootout
      {13, 1}, {14, 1},                    // short, one-shot shootout
      {15, 1}, {16, 2}, {17, 3},           // race
      {18, 7}, {19, 7}, {255, 7},          // time trial and beyond
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.type));
    const GameSnapshot out = snapshot_set_f1_session_number(snapshot_of(Sim::f1, row.type, 7));
    EXPECT_EQ(out.session.session_number, row.want);
    EXPECT_EQ(out.session.game_session_type, row.type);
  }
}

TEST(snapshot_set_f1_session_number, leaves_other_games_unchanged) {
  for (const Sim sim : {Sim::lmu, Sim::iracing}) {
    // For F1 the types 6, 9 and 16 would give 2, 1 and 2. Neither 0 nor 4 is among these, so a
    // number changed by mistake shows up.
    for (const std::uint8_t type : {0, 6, 9, 16}) {
      // int{type} prints a number; a std::uint8_t streamed as it is would come out as a character.
      SCOPED_TRACE(::testing::Message() << sim_word(sim) << " type " << int{type});
      EXPECT_EQ(snapshot_set_f1_session_number(snapshot_of(sim, type, 0)).session.session_number,
                0);
      EXPECT_EQ(snapshot_set_f1_session_number(snapshot_of(sim, type, 4)).session.session_number,
                4);
    }
  }
}

TEST(snapshot_set_f1_session_number, changes_nothing_but_the_number) {
  GameSnapshot snap = snapshot_of(Sim::f1, 16, 1);
  snap.session.track_name = "Monza";
  snap.cars.resize(3);
  snap.cars[2].driver = "A. Driver";
  snap.player.emplace();
  snap.player->fuel = 12.5;
  snap.penalty_events.push_back(
      F1PenaltyEvent{"f1:1.00:2:warning:big_collision", F1PenaltyWarning{"big collision", 1}, 2});

  // want differs from snap in the number alone: type 16 turns 1 into 2. Comparing whole snapshots
  // is what brings the cars, the player and the penalty event into the check.
  GameSnapshot want = snap;
  want.session.session_number = 2;
  EXPECT_EQ(snapshot_set_f1_session_number(snap), want);

  // Another game's snapshot comes back whole, whatever its session type says.
  snap.sim = Sim::lmu;
  // The type is still 16 and the number 1, so the F1 rule would give 2 here if it were applied.
  snap.events = {GameEvent::enter, GameEvent::start_session};
  snap.penalties = {"<Penalty Driver=\"A. Driver\">"};
  EXPECT_EQ(snapshot_set_f1_session_number(snap), snap);
}

TEST(player_car, is_the_first_car_marked_as_the_player) {
  GameSnapshot snap;
  EXPECT_EQ(player_car(snap), nullptr);  // empty field

  snap.cars.resize(3);
  for (int i = 0; i < 3; ++i) snap.cars[i].car_id = 10 + i;
  EXPECT_EQ(player_car(snap), nullptr);  // nobody is the player

  snap.cars[1].is_player = true;
  snap.cars[2].is_player = true;
  const CarSnapshot* me = player_car(snap);
  ASSERT_NE(me, nullptr);
  // The result points into snap.cars and is no copy, so it goes stale once that vector
  // reallocates.
  EXPECT_EQ(me, &snap.cars[1]);
  EXPECT_EQ(me->car_id, 11);
}

// A held answer is the walk's, for its own snapshot only, and goes with its
// holder: the inner one while both live, the outer one after.
TEST(player_car, held_answers_its_snapshot_only_while_it_lives) {
  GameSnapshot a;
  a.cars.resize(6);
  a.cars[4].is_player = true;
  // b has its own cars vector and its player sits at another index, so an answer given for the
  // wrong snapshot fails by address.
  GameSnapshot b = a;
  b.cars[4].is_player = false;
  b.cars[1].is_player = true;
  {
    const PlayerCarHeld outer(a);
    EXPECT_EQ(player_car(a), &a.cars[4]);
    EXPECT_EQ(player_car(b), &b.cars[1]);  // another snapshot walks
    {
      // inner is made for b while outer still holds a. Its end must leave a correct answer for a,
      // which the check after this block asks for.
      const PlayerCarHeld inner(b);
      EXPECT_EQ(player_car(b), &b.cars[1]);
      EXPECT_EQ(player_car(a), &a.cars[4]);
    }
    EXPECT_EQ(player_car(a), &a.cars[4]);
  }
  // A held answer left over from the block would still point at car 4, so the null below shows
  // that it went with its holder.
  a.cars[4].is_player = false;  // changed once nothing holds it
  EXPECT_EQ(player_car(a), nullptr);
}

TEST(player_car, does_not_depend_on_the_player_detail) {
  // A field with a player car but no player block, and the reverse.
  GameSnapshot snap;
  snap.cars.resize(2);
  snap.cars[0].is_player = true;
  EXPECT_FALSE(snap.player.has_value());
  EXPECT_EQ(player_car(snap), &snap.cars[0]);

  // player is filled but no car is marked, so a search that went by the player block would not
  // return null here.
  GameSnapshot detail_only;
  detail_only.player.emplace();
  detail_only.cars.resize(2);
  EXPECT_EQ(player_car(detail_only), nullptr);
}

TEST(track_limit_warnings, counts_left_rounded_up_and_in_all_rounded) {
  struct Row {
    std::uint8_t penalty_points;
    std::uint8_t per_warning;
    std::uint8_t player_points;
    // Both counts are empty when the penalty points, the points per warning or the player's points
    // are 0. With one point to go, left is still 1; in_all goes to the nearest whole number with
    // halves up, so 5 / 2 = 2.5 gives 3.
    std::optional<int> left;
    std::optional<int> in_all;
  };
  const Row rows[] = {
      {10, 2, 3, 4, 5},   // 7 / 2 = 3.5 -> 4 left
      {10, 3, 1, 3, 3},   // 9 / 3 = 3 left; 10 / 3 = 3.33 -> 3
      {5, 2, 1, 2, 3},    // 4 / 2 = 2 left; 5 / 2 = 2.5 -> 3
      {10, 4, 9, 1, 3},   // 1 / 4 -> 1 left; 2.5 -> 3
      {10, 2, 10, 0, 5},  // at the limit
      {10, 2, 13, 0, 5},  // past it: never below 0
      {0, 2, 3, std::nullopt, std::nullopt},
      {10, 0, 3, std::nullopt, std::nullopt},
      {10, 2, 0, std::nullopt, std::nullopt},  // no points yet: nothing said
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << int{row.penalty_points} << "/" << int{row.per_warning}
                                      << " with " << int{row.player_points});
    SessionSnapshot session;
    session.track_limit_penalty_points = row.penalty_points;
    session.track_limit_points_per_warning = row.per_warning;
    PlayerSnapshot player;
    player.track_limit_points = row.player_points;
    EXPECT_EQ(track_limit_warnings_left(session, player), row.left);
    EXPECT_EQ(track_limit_warnings_in_all(session, player), row.in_all);
  }
}

}  // namespace
}  // namespace wendivalo::snapshot

namespace wendivalo::snapshot {
namespace {

// A value-initialised snapshot must read as "the game gives nothing".
TEST(game_snapshot, starts_in_the_unknown_form) {
  const GameSnapshot snap;
  EXPECT_EQ(snap.game_version, 0);
  EXPECT_FALSE(snap.player.has_value());
  EXPECT_TRUE(snap.cars.empty());
  EXPECT_FALSE(snap.multi_class);

  const SessionSnapshot& s = snap.session;
  EXPECT_EQ(session_kind_word(s.session_kind), "unknown");
  EXPECT_EQ(session_phase_word(s.phase), "unknown");
  EXPECT_EQ(yellow_state_word(s.yellow_state), "");
  EXPECT_FALSE(s.safety_car.has_value());
  EXPECT_FALSE(s.max_laps.has_value());
  EXPECT_FALSE(s.flashback.has_value());
  EXPECT_EQ(s.session_number, 0);
  // The extra parentheses keep the commas of the array from splitting the macro's arguments.
  EXPECT_EQ(s.sector_flags, (std::array<std::int8_t, 3>{0, 0, 0}));
  EXPECT_FALSE(s.start_hold);
  EXPECT_FALSE(session_is_night(s));

  const PlayerSnapshot p;
  EXPECT_FALSE(p.hybrid || p.aero || p.f1_car || p.race_state || p.energy || p.pits);
  EXPECT_FALSE(p.fuel_unit.has_value());  // litres
  EXPECT_FALSE(p.side_word.has_value());
  EXPECT_FALSE(p.battery.has_value());
  EXPECT_EQ(p.gate_pair.throttle, 0.0f);
  EXPECT_EQ(p.gate_pair.clutch, 0.0f);
  EXPECT_EQ(p.aids.tc_max, 0);
  for (const WheelSnapshot& w : p.wheels) {
    EXPECT_FALSE(w.optimal_temp_c.has_value());
    EXPECT_EQ(w.surface, 0);
    EXPECT_EQ(w.wear, 0.0);
  }

  const CarSnapshot c;
  EXPECT_EQ(car_control_word(c.control), "none");
  EXPECT_EQ(pit_state_word(c.pit_state), "none");
  EXPECT_EQ(car_flag_word(c.flag), "none");
  EXPECT_FALSE(c.qualifying_place.has_value());
  EXPECT_FALSE(c.last_lap_s.has_value());
  EXPECT_FALSE(c.tyres.has_value());
  EXPECT_EQ(c.place, 0);

  const F1CarState f1;
  EXPECT_EQ(f1_fuel_mix_word(f1.fuel_mix), "");
  EXPECT_FALSE(f1.mode_2026.has_value());
  // The unknown value here is 2, so a struct filled with zeros would not be in its starting form.
  EXPECT_EQ(f1.mode_2026_state, 2);  // "no format-2026 record"
  EXPECT_FALSE(f1.pit_window.has_value());
  EXPECT_EQ(f1_weather_word(F1ForecastSample{}.weather), "unknown");
  EXPECT_EQ(deploy_mode_word(EnergyState{}.deploy_mode), "none");
}

}  // namespace
}  // namespace wendivalo::snapshot
