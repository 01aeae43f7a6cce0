/*
 * Checks the lines car_state_entry writes about the player's car from a snapshot, a set of facts
 * and the installed switches. The snapshot supplies the hard faults, wheels and engine heat, while
 * the facts, all strings, decide which of the other lines appear and how they are worded. The
 * expected texts keep their placeholders, such as {tc}, so the tests pin wording and choice and
 * not the filled-in numbers. Most cases compare the whole list of lines, which means an extra line
 * fails as surely as a missing one.
 */
#include "engine/knowledge/car_state.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/digest/digest_state.h"
#include "engine/features/tests/installed_switches.h"

namespace wendivalo::engine {
namespace {

using Lines = std::vector<SkillNote>;

// A healthy car: the player exists, no wheel is marked and the water is at 90, so with no facts it
// yields no line. Tests then add just the fault or fact they are about.
snapshot::GameSnapshot car(snapshot::Sim sim = snapshot::Sim::lmu) {
  snapshot::GameSnapshot snap;
  snap.sim = sim;
  // The player has to be created before the next line can reach into it; without a player the
  // entry gives nothing at all.
  snap.player.emplace();
  snap.player->water_temp_c = 90;
  return snap;
}

// Every case uses a fresh digest and the same last argument, so results can differ only through
// the snapshot, the facts and the switches.
Lines run(const snapshot::GameSnapshot& snap, const Facts& facts) {
  const DigestState digest;
  return car_state_entry(EntryContext{snap, facts, digest, "pit"});
}

// The only line of a run whose facts give just that one.
std::optional<SkillNote> only_line(const snapshot::GameSnapshot& snap, const Facts& facts) {
  Lines lines = run(snap, facts);
  // The check comes before front(), which must not be called on an empty list. ADD_FAILURE only
  // records the failure, so the function still has to return; the empty result then fails the
  // caller's comparison as well.
  if (lines.size() != 1) {
    ADD_FAILURE() << lines.size() << " lines";
    return std::nullopt;
  }
  return lines.front();
}

// Shared by the tests because the text does not depend on the cause: a reading of 110.5 and the
// game's own flag at a reading of 0 give the same line.
const std::string kEngineHot =
    "engine running hot, water {water_c} C: lift and coast into the braking zones and get out of "
    "the slipstream";

// Starts from a bare snapshot instead of car(). These facts would give brake, TC and ABS, and fuel
// lines for a player who is present, so the empty result shows that the missing player outweighs
// them.
TEST(car_state_entry, is_empty_without_player_detail) {
  snapshot::GameSnapshot snap;
  const Facts facts{{"front_brake_c", "400"},
                    {"rear_brake_c", "350"},
                    {"tc", "3"},
                    {"abs", "2"},
                    {"fuel_l", "40"}};
  EXPECT_TRUE(run(snap, facts).empty());
}

// Wheels count from front left as 0 through front right and rear left to rear right as 3, and the
// lines come out in that order with the engine last. The true in each note marks a line offered
// without being asked. Wheel 0 is both flat and detached yet gives one line.
TEST(car_state_entry, says_the_hard_faults_unasked_even_without_facts) {
  snapshot::GameSnapshot snap = car();
  snap.player->wheels[0].flat = true;
  snap.player->wheels[0].detached = true;  // off wins over flat
  snap.player->wheels[2].flat = true;
  snap.player->wheels[3].detached = true;
  snap.player->water_temp_c = 110.5;
  const Lines want{
      {true, "front left wheel is off: stop safely, the race is over"},
      {true, "rear left tyre is flat: box this lap, slow and off the racing line"},
      {true, "rear right wheel is off: stop safely, the race is over"},
      {true, kEngineHot},
  };
  EXPECT_EQ(run(snap, {}), want);
}

TEST(car_state_entry, calls_the_engine_hot_above_110_or_on_the_games_flag) {
  struct Row {
    double water_c;
    bool overheating;
    bool want;
  };
  // The limit is strict: 110.0 gives no line and 110.5 does. The flag is enough by itself, even
  // when the water reads 0.
  const Row rows[] = {
      {110.0, false, false}, {110.5, false, true}, {0, true, true}, {90, false, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.water_c << " C, flag " << row.overheating);
    snapshot::GameSnapshot snap = car();
    snap.player->water_temp_c = row.water_c;
    snap.player->overheating = row.overheating;
    EXPECT_EQ(run(snap, {}), (row.want ? Lines{{true, kEngineHot}} : Lines{}));
  }
}

TEST(car_state_entry, gives_the_if_asked_lines_from_the_facts) {
  // Both switches are set here because the expected texts depend on them: one brings in the F1
  // assist words, the other the TC slip part.
  const InstalledSwitches switches{{"s4.fuel_litres", true}, {"s4.f1_assist_words", true}};
  struct Row {
    std::string_view name;
    snapshot::Sim sim;
    Facts facts;
    std::optional<std::string_view> want;  // the single line, offer false; none for no line
  };
  using snapshot::Sim;
  // Pads are mentioned only below 80 percent, so 80 stays silent, 79.5 is named and a word that is
  // no number is left out. In F1, TC 0 is off, 1 is medium and 5 is full, and ABS is on for
  // anything above 0. If either value cannot be read, such as -1 or 256, both fall back to plain
  // numbers. Brakes need both axles, and TC without ABS gives no line even when a slip value is
  // there.
  const Row rows[] = {
      {"brakes, pads fine",
       Sim::lmu,
       {{"front_brake_c", "400"}, {"rear_brake_c", "350"}, {"brakes_pct", "80"}},
       "if asked: brakes {front_brake_c} C front, {rear_brake_c} C rear"},
      {"brakes, pads worn",
       Sim::lmu,
       {{"front_brake_c", "400"}, {"rear_brake_c", "350"}, {"brakes_pct", "79.5"}},
       "if asked: brakes {front_brake_c} C front, {rear_brake_c} C rear, {brakes_pct} percent of "
       "the pads left"},
      {"brakes, pads not a number",
       Sim::lmu,
       {{"front_brake_c", "400"}, {"rear_brake_c", "350"}, {"brakes_pct", "worn"}},
       "if asked: brakes {front_brake_c} C front, {rear_brake_c} C rear"},
      {"one brake only", Sim::lmu, {{"front_brake_c", "400"}}, std::nullopt},
      {"pressures",
       Sim::lmu,
       {{"front_psi", "27.1"}, {"rear_psi", "26.9"}},
       "if asked: tyre pressures {front_psi} psi front, {rear_psi} psi rear (hot)"},
      {"F1 assists by name",
       Sim::f1,
       {{"tc", "1"}, {"abs", "0"}},
       "if asked: TC medium and ABS off (the game's assists: TC off, medium or full, ABS off or "
       "on)"},
      {"F1 full TC",
       Sim::f1,
       {{"tc", "5"}, {"abs", "+1"}},
       "if asked: TC full and ABS on (the game's assists: TC off, medium or full, ABS off or on)"},
      {"F1 TC off",
       Sim::f1,
       {{"tc", "0"}, {"abs", "2"}},
       "if asked: TC off and ABS on (the game's assists: TC off, medium or full, ABS off or on)"},
      {"F1 TC not a whole number",
       Sim::f1,
       {{"tc", "-1"}, {"abs", "0"}},
       "if asked: TC {tc}, ABS {abs}"},
      {"F1 ABS above a byte",
       Sim::f1,
       {{"tc", "1"}, {"abs", "256"}},
       "if asked: TC {tc}, ABS {abs}"},
      {"numbers elsewhere",
       Sim::iracing,
       {{"tc", "1"}, {"abs", "0"}},
       "if asked: TC {tc}, ABS {abs}"},
      {"every setting",
       Sim::lmu,
       {{"tc", "4"}, {"abs", "2"}, {"tc_slip", "3"}, {"tc_cut", "5"}, {"motor_map", "1"}},
       "if asked: TC {tc}, TC slip {tc_slip}, TC cut {tc_cut}, ABS {abs}, motor map {motor_map}"},
      {"TC without ABS", Sim::lmu, {{"tc", "4"}, {"tc_slip", "3"}}, std::nullopt},
      {"fuel alone", Sim::lmu, {{"fuel_l", "40"}}, "if asked: fuel {fuel_l} L in the tank"},
      {"fuel in full",
       Sim::lmu,
       {{"fuel_l", "40"}, {"fuel_lap_l", "3.1"}, {"fuel_race_l", "55"}, {"fuel_from", "practice"}},
       "if asked: fuel {fuel_l} L in the tank, {fuel_lap_l} L a lap, about {fuel_race_l} L to the "
       "flag (measured in {fuel_from}; the race's figure has a lap of margin)"},
      {"fuel to the flag",
       Sim::lmu,
       {{"fuel_l", "40"}, {"fuel_race_l", "55"}},
       "if asked: fuel {fuel_l} L in the tank, about {fuel_race_l} L to the flag"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Lines lines = run(car(row.sim), row.facts);
    // A row without a text expects no lines whatever, not just the absence of one.
    if (!row.want) {
      EXPECT_TRUE(lines.empty());
      continue;
    }
    EXPECT_EQ(lines, (Lines{{false, std::string(*row.want)}}));
  }
}

TEST(car_state_entry, follows_the_settings_switches) {
  const Facts lmu{{"tc", "4"}, {"abs", "2"}, {"tc_slip", "3"}, {"motor_map", "1"}};
  {
    // Despite its name this switch also governs TC slip: the facts hold tc_slip 3, but the line
    // passes from TC to ABS and motor map. The braces end each switch's life before the next case
    // installs its own.
    const InstalledSwitches off{{"s4.fuel_litres", false}};
    EXPECT_EQ(only_line(car(), lmu),
              (SkillNote{false, "if asked: TC {tc}, ABS {abs}, motor map {motor_map}"}));
  }
  {
    // The same F1 facts that read as TC medium and ABS off with the switch on are given as numbers
    // here.
    const InstalledSwitches off{{"s4.f1_assist_words", false}};
    EXPECT_EQ(only_line(car(snapshot::Sim::f1), Facts{{"tc", "1"}, {"abs", "0"}}),
              (SkillNote{false, "if asked: TC {tc}, ABS {abs}"}));
  }
}

TEST(car_state_entry, words_the_way_of_the_tc_and_abs_numbers) {
  struct Row {
    Facts facts;
    Lines want;
  };
  // Only the exact word less turns the scale round; Less with a capital is worded as higher is
  // more. Both the highest step and the direction are needed, and the last two rows each lack one.
  // They also lack the other assist, so the plain TC and ABS line does not appear in its place.
  const Row rows[] = {
      {{{"tc", "3"}, {"tc_max", "11"}, {"tc_dir", "less"}},
       {{false,
         "if asked: TC {tc} of {tc_max} on this car, a LOWER number is more TC on this car, "
         "1 is the most"}}},
      {{{"tc", "3"}, {"tc_max", "11"}, {"tc_dir", "Less"}},
       {{false, "if asked: TC {tc} of {tc_max} on this car, a higher number is more TC"}}},
      {{{"abs", "3"}, {"abs_max", "11"}, {"abs_dir", "more"}},
       {{false, "if asked: ABS {abs} of {abs_max} on this car, a higher number is more ABS"}}},
      {{{"tc", "3"}, {"tc_dir", "less"}}, {}},  // no highest step
      {{{"tc", "3"}, {"tc_max", "11"}}, {}},    // no direction
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.want.empty() ? "none" : row.want.front().text);
    EXPECT_EQ(run(car(), row.facts), row.want);
  }
}

TEST(car_state_entry, words_the_pressure_correction_for_the_next_run) {
  const std::string start =
      "setup for the next run (practice only, never in a race): hot pressures on that run "
      "{run_front_psi} psi front, {run_rear_psi} rear; the GT3 hot window is {psi_target_lo} to "
      "{psi_target_hi} psi: ";
  struct Row {
    Facts facts;
    std::optional<SkillNote> want;
  };
  // The wording follows the way facts and not the numbers. The middle of 26 to 27.5 is 26.75 and
  // 28.4 lies above it, yet without psi_front_way the line says the fronts are in the window. The
  // rear pressure is missing here and the line still appears.
  const Facts base{{"run_front_psi", "28.4"}, {"psi_target_lo", "26"}, {"psi_target_hi", "27.5"}};
  // Adds to a copy of base, so one row's extra facts cannot reach another.
  auto with = [&](std::initializer_list<Facts::value_type> extra) {
    Facts facts = base;
    facts.insert(extra);
    return facts;
  };
  // The first field turns true only when an axle needs a change; with both in the window the line
  // waits to be asked for. The last row has a pressure and a way but no window, and gives nothing.
  const Row rows[] = {
      {base, SkillNote{false, start + "fronts in it, rears in it"}},
      {with({{"psi_front_way", "down"}}),
       SkillNote{true, start + "fronts about {psi_front_change} psi over the middle, take that "
                               "out cold, rears in it"}},
      {with({{"psi_rear_way", "up"}}),
       SkillNote{true, start + "fronts in it, rears about {psi_rear_change} psi under the "
                               "middle, add that cold"}},
      {Facts{{"run_front_psi", "28.4"}, {"psi_front_way", "down"}}, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.want ? row.want->text : "none");
    const Lines lines = run(car(), row.facts);
    EXPECT_EQ(lines, row.want ? Lines{*row.want} : Lines{});
  }
}

TEST(car_state_entry, gives_its_lines_in_order) {
  const InstalledSwitches switches{{"s4.fuel_litres", true}, {"s4.f1_assist_words", true}};
  snapshot::GameSnapshot snap = car();
  snap.player->wheels[1].flat = true;
  snap.player->overheating = true;
  // Enough facts to bring out every kind of line at once. The pressure line for the next run gets
  // only the front pressure and the lower end of the window, which suffices.
  const Facts facts{{"front_brake_c", "400"},
                    {"rear_brake_c", "350"},
                    {"front_psi", "27"},
                    {"rear_psi", "27"},
                    {"tc", "3"},
                    {"abs", "2"},
                    {"fuel_l", "40"},
                    {"tc_max", "11"},
                    {"tc_dir", "more"},
                    {"abs_max", "12"},
                    {"abs_dir", "less"},
                    {"run_front_psi", "28"},
                    {"psi_target_lo", "26"}};
  const Lines lines = run(snap, facts);
  std::vector<std::string> starts;
  // Twenty characters are just enough to tell the two TC lines apart: they agree through {tc} and
  // then go on with a comma or with of. A change to this length means recutting every expected
  // string below.
  for (const SkillNote& line : lines) starts.push_back(line.text.substr(0, 20));
  const std::vector<std::string> want{
      "front right tyre is ", "engine running hot, ", "if asked: brakes {fr",
      "if asked: tyre press", "if asked: TC {tc}, A", "if asked: fuel {fuel",
      "if asked: TC {tc} of", "if asked: ABS {abs} ", "setup for the next r",
  };
  EXPECT_EQ(starts, want);
}

}  // namespace
}  // namespace wendivalo::engine
