/*
 * Checks the tyre lines that tyres_entry builds from the wheel readings of the player's car and a
 * map of facts. A full result runs in a fixed order: temperature, fresh sets, which end slides,
 * last lap's locking or wheelspin, and tread. Most tests leave out what the other lines need,
 * often with wheel temperatures that count as unknown, so that the line under test comes first.
 * Two feature switches change where hot and cold come from and how a difference between the axles
 * is worded. Texts are compared with their placeholders unfilled.
 */
#include "engine/knowledge/tyres_entry.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/digest/digest_state.h"
#include "engine/features/tests/installed_switches.h"

namespace wendivalo::engine {
namespace {

using Lines = std::vector<SkillNote>;

// Gives the four wheels their carcass temperature and their tread as a share, where 1 is full
// tread. Fields that are not set keep their defaults, so no optimum is reported unless the test
// adds one.
snapshot::GameSnapshot car_with(std::array<double, 4> carcass_c,
                                std::array<double, 4> tread = {1, 1, 1, 1}) {
  snapshot::GameSnapshot snap;
  // The player detail has to exist before its wheels are written, and a snapshot without it gives
  // no lines at all.
  snap.player.emplace();
  for (std::size_t w = 0; w < 4; ++w) {
    snap.player->wheels[w].carcass_temp_c = carcass_c[w];
    snap.player->wheels[w].wear = tread[w];
  }
  return snap;
}

Lines run_tyres(const snapshot::GameSnapshot& snap, const Facts& facts) {
  const DigestState digest;
  return tyres_entry(EntryContext{snap, facts, digest, ""});
}

// The general tread line. It appears when neither the laps of tread nor the tread at the last stop
// gives a more exact one, so many tests use it as the sign that nothing else was said.
constexpr std::string_view kWorstTread = "worst tyre has {tread_pct} percent tread left";

TEST(tyres_entry, is_empty_without_player_detail) {
  // The facts passed below would be enough for a slip line on a car with player detail, so the
  // empty result shows that the missing detail stops everything, the tread line included.
  const snapshot::GameSnapshot snap;
  EXPECT_TRUE(
      run_tyres(snap, Facts{{"front_tyre_c", "90"}, {"rear_tyre_c", "90"}, {"slip_kind", "lock"}})
          .empty());
}

TEST(tyres_entry, words_the_hottest_tyre_against_the_car_optimum) {
  struct Row {
    std::string_view name;
    std::array<double, 4> carcass;
    // Left empty, the wheels report no optimum and the temperatures are measured against 92.
    std::optional<double> optimum;  // on every wheel
    bool in_pit_lane;
    Facts facts;
    SkillNote want;
  };
  // The hottest wheel decides, measured against 92 unless the wheels report an optimum. 106 is 14
  // over and overheats, 105 is 13 over and still in the window. 80 is 12 under and a little under,
  // 70 is 22 under and coming in, 64 is 28 under and cold. With a reported optimum of 80, 94 is
  // already 14 over. In the pit lane 64 is worded as coming in and is not news. When both axle
  // temperatures are numbers, each axle gets its own word, merged if the words agree.
  const Row rows[] = {
      {"14 over 92 overheats",
       {106, 90, 90, 90},
       {},
       false,
       {},
       {true, "tyres overheating at {hottest_tyre_c} C: ease the slides"}},
      {"13 over 92 is the window",
       {105, 90, 90, 90},
       {},
       false,
       {},
       {false, "tyres in the working window, hottest {hottest_tyre_c} C"}},
      {"28 under is cold",
       {64, 60, 60, 60},
       {},
       false,
       {},
       {true, "tyres still cold at {hottest_tyre_c} C: careful until they come in"}},
      {"cold in the pit lane",
       {64, 60, 60, 60},
       {},
       true,
       {},
       {false, "tyres still coming in, hottest {hottest_tyre_c} C"}},
      {"a little under",
       {80, 60, 60, 60},
       {},
       false,
       {},
       {false, "tyres a little under LMU's optimal, hottest {hottest_tyre_c} C"}},
      {"unknown readings take no part",
       {-273.15, -100, 70, 70},
       {},
       false,
       {},
       {false, "tyres still coming in, hottest {hottest_tyre_c} C"}},
      {"the reported optimum counts",
       {94, 60, 60, 60},
       80.0,
       false,
       {},
       {true, "tyres overheating at {hottest_tyre_c} C: ease the slides"}},
      {"with the optimal fact",
       {95, 95, 95, 95},
       {},
       false,
       {{"optimal_tyre_c", "92"}},
       {false,
        "tyres in the working window, hottest {hottest_tyre_c} C (LMU's optimal "
        "{optimal_tyre_c} C)"}},
      {"axles from their temperatures",
       {95, 95, 95, 95},
       {},
       false,
       {{"front_tyre_c", "95"}, {"rear_tyre_c", "80"}},
       {false,
        "fronts in the working window at {front_tyre_c} C, rears a little under LMU's "
        "optimal at {rear_tyre_c} C"}},
      {"one word for both axles",
       {90, 90, 90, 90},
       {},
       false,
       {{"front_tyre_c", "90"}, {"rear_tyre_c", "88"}, {"optimal_tyre_c", "92"}},
       {false,
        "tyres in the working window: fronts {front_tyre_c} C, rears {rear_tyre_c} C "
        "(LMU's optimal {optimal_tyre_c} C)"}},
      {"an axle that is not a number",
       {90, 90, 90, 90},
       {},
       false,
       {{"front_tyre_c", "90"}, {"rear_tyre_c", "warm"}},
       {false, "tyres in the working window, hottest {hottest_tyre_c} C"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    snapshot::GameSnapshot snap = car_with(row.carcass);
    snap.player->in_pit_lane = row.in_pit_lane;
    if (row.optimum) {
      for (auto& wheel : snap.player->wheels) wheel.optimal_temp_c = row.optimum;
    }
    const Lines lines = run_tyres(snap, row.facts);
    // Fatal, because front() on an empty vector is undefined. Just the first line is compared, as
    // a tread line follows it.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), row.want);
  }
}

TEST(tyres_entry, no_known_temperature_gives_no_temperature_line) {
  // Not just -273.15 counts as unknown, -100 and -150 do too. With no reading left the temperature
  // line is dropped instead of calling the tyres cold, and the tread line remains alone.
  const Lines lines = run_tyres(car_with({-273.15, -273.15, -100, -150}), {});
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text, kWorstTread);
}

TEST(tyres_entry, takes_hot_and_cold_from_the_band_facts_while_the_tyre_state_is_on) {
  const InstalledSwitches on{{"pe.tyre_state", true}};
  // Chosen to disagree with the wheels, which stand at 90 in this test. By the wheels the tyres
  // would be in the window, 2 under 92, while 70 lies 22 under it, so the wording shows which
  // source was used.
  const Facts temps{{"front_tyre_c", "70"}, {"rear_tyre_c", "60"}};
  struct Row {
    std::string_view name;
    Facts extra;
    SkillNote want;
  };
  // Cold needs both axles, hot needs one axle or the tyre_hot fact. With one cold axle the line
  // falls back to the milder wording for coming in, which then covers both axles. Band words are
  // matched exactly, capital letters included, as the last row shows.
  const Row rows[] = {
      {"one axle cold is not cold",
       {{"front_tyre_band", "cold"}, {"rear_tyre_band", "coming_in"}},
       {false, "tyres still coming in: fronts {front_tyre_c} C, rears {rear_tyre_c} C"}},
      {"both axles cold",
       {{"front_tyre_band", "cold"}, {"rear_tyre_band", "cold"}},
       {true, "tyres still cold at {hottest_tyre_c} C: careful until they come in"}},
      {"one axle hot",
       {{"front_tyre_band", "window"}, {"rear_tyre_band", "hot"}},
       {true, "tyres overheating at {hottest_tyre_c} C: ease the slides"}},
      {"the hot fact",
       {{"front_tyre_band", "window"}, {"rear_tyre_band", "window"}, {"tyre_hot", "yes"}},
       {true, "tyres overheating at {hottest_tyre_c} C: ease the slides"}},
      {"little under and window",
       {{"front_tyre_band", "little_under"}, {"rear_tyre_band", "window"}},
       {false,
        "fronts a little under LMU's optimal at {front_tyre_c} C, rears in the working "
        "window at {rear_tyre_c} C"}},
      // Not a band word: the wheels decide (hottest 90 against 92), and the
      // axle words come from the temperatures 70 and 60.
      {"a word that is no band",
       {{"front_tyre_band", "Cold"}, {"rear_tyre_band", "cold"}},
       {false, "tyres still coming in: fronts {front_tyre_c} C, rears {rear_tyre_c} C"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Facts facts = temps;
    // insert keeps existing keys, which does no harm here because the extra facts share no key
    // with the two temperatures.
    facts.insert(row.extra.begin(), row.extra.end());
    const Lines lines = run_tyres(car_with({90, 90, 90, 90}), facts);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), row.want);
  }
}

TEST(tyres_entry, ignores_the_band_facts_while_the_tyre_state_is_off) {
  const InstalledSwitches off{{"pe.tyre_state", false}};
  // With the switch on, two cold bands would give the cold line. With it off the temperatures
  // decide: 95 is 3 over 92 and in the window, 80 is 12 under and a little under.
  const Facts facts{{"front_tyre_band", "cold"},
                    {"rear_tyre_band", "cold"},
                    {"front_tyre_c", "95"},
                    {"rear_tyre_c", "80"}};
  const Lines lines = run_tyres(car_with({95, 95, 80, 80}), facts);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), (SkillNote{false,
                                      "fronts in the working window at {front_tyre_c} C, rears a "
                                      "little under LMU's optimal at {rear_tyre_c} C"}));
}

TEST(tyres_entry, tells_which_end_is_sliding) {
  const std::string fronts_at_optimum =
      "fronts at LMU's optimal ({front_tyre_c} C against {optimal_tyre_c}), rears under it at "
      "{rear_tyre_c} C: the rears aren't up to temperature, nothing is sliding";
  const std::string rears_at_optimum =
      "rears at LMU's optimal ({rear_tyre_c} C against {optimal_tyre_c}), fronts under it at "
      "{front_tyre_c} C: the fronts aren't up to temperature, nothing is sliding";
  const std::string front_slides =
      "fronts {front_tyre_c} C against rears {rear_tyre_c} C: the front is sliding (understeer), "
      "slower in, don't overdrive the front";
  const std::string rear_slides =
      "rears {rear_tyre_c} C against fronts {front_tyre_c} C: the rear is sliding, smoother on "
      "the throttle out of the corners";
  // The rows probe the limits one at a time. 95 against 86 is 9 apart and gives nothing, 88
  // against 78 is 10 apart and is enough, with 78 itself still allowed for the colder axle. At
  // 96.9 the hotter axle counts as being at the optimum, at 97 it counts as sliding.
  struct Row {
    std::string_view front, rear;
    // With the switch off, the same 95 against 80 is worded as a slide and is news; with it on, it
    // is explained as rears not yet up to temperature and stays a hint.
    bool window_switch;
    // Empty means that no sliding line is expected and the tread line is the sole result.
    std::optional<SkillNote> want;
  };
  // Optimum 92: the colder axle must be at least 78; below 97 the hotter
  // axle is at the optimum.
  const Row rows[] = {
      {"95", "80", true, SkillNote{false, fronts_at_optimum}},
      {"95", "80", false, SkillNote{true, front_slides}},
      {"80", "95", true, SkillNote{false, rears_at_optimum}},
      {"80", "96.9", true, SkillNote{false, rears_at_optimum}},
      {"80", "97", true, SkillNote{true, rear_slides}},
      {"100", "85", true, SkillNote{true, front_slides}},
      {"88", "78", true, SkillNote{false, fronts_at_optimum}},
      {"82", "70", true, std::nullopt},  // the colder axle is below 78
      {"95", "86", true, std::nullopt},  // 9 apart
      {"95", "hot", true, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message()
                 << row.front << " / " << row.rear << ", switch " << row.window_switch);
    // Made anew for each row, since the rows differ in this switch, and before the call that
    // depends on it.
    const InstalledSwitches switches{{"s4.tyre_window", row.window_switch}};
    const Lines lines = run_tyres(
        car_with({-273.15, -273.15, -273.15, -273.15}),
        Facts{{"front_tyre_c", std::string(row.front)}, {"rear_tyre_c", std::string(row.rear)}});
    // No wheel reading: no temperature line, so the sliding line comes first.
    if (row.want) {
      // The sliding line and the tread line. The size is checked first so that reading lines[0] is
      // valid.
      ASSERT_EQ(lines.size(), 2u);
      EXPECT_EQ(lines[0], *row.want);
    } else {
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_EQ(lines[0].text, kWorstTread);
    }
  }
}

TEST(tyres_entry, words_the_last_laps_locking_and_wheelspin) {
  const std::string lock =
      "{slip_what} last lap, {slip_s} s locked: lighter on the first hit of the brake, then build "
      "it";
  const std::string spin =
      "{slip_what} last lap, {slip_s} s of wheelspin: feed the throttle in until the wheel is "
      "straight";
  struct Row {
    std::string_view name;
    Facts facts;
    SkillNote want;
  };
  // Locking is a hint at 0.5 s and news at 0.6 s, wheelspin a hint at 0.9 s and news at 1.0 s. A
  // repeat is news whatever the length, even at 0.1 s or with no length given. A length that is
  // not a number does not drop the line, it just leaves it a hint. The tc_way fact adds an ending
  // to the wheelspin line, and the kind "wheelspin" is treated like "spin".
  const Row rows[] = {
      {"short lock", {{"slip_kind", "lock"}, {"slip_s", "0.5"}}, {false, lock}},
      {"long lock", {{"slip_kind", "lock"}, {"slip_s", "0.6"}}, {true, lock}},
      {"lock again",
       {{"slip_kind", "lock"}, {"slip_s", "0.1"}, {"slip_again", "yes"}},
       {true, lock}},
      {"lock of no length", {{"slip_kind", "lock"}, {"slip_s", "long"}}, {false, lock}},
      {"spin, TC can go up",
       {{"slip_kind", "spin"}, {"slip_s", "1.0"}, {"tc_way", "up"}},
       {true, spin + ", or TC one click up (a higher number is more TC; now {tc})"}},
      {"spin, TC at the top",
       {{"slip_kind", "spin"}, {"slip_s", "0.9"}, {"tc_way", "top"}},
       {false, spin + "; TC is already at its top ({tc}), so the throttle is the fix"}},
      {"spin again, no TC word", {{"slip_kind", "wheelspin"}, {"slip_again", "yes"}}, {true, spin}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The unknown wheel temperatures remove the temperature line and no axle facts are given, so
    // the slip line comes first and the tread line second.
    const Lines lines = run_tyres(car_with({-273.15, -273.15, -273.15, -273.15}), row.facts);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], row.want);
  }
}

TEST(tyres_entry, gives_exactly_one_tread_line) {
  struct Row {
    std::string_view name;
    Facts facts;
    std::array<double, 4> tread;
    SkillNote want;
  };
  // The rows follow the precedence. With both lap figures the comparison decides: 12 against 12
  // lasts, 12 against 13 does not, and the wheels' 30 percent tread is not mentioned. Without
  // laps_left, the tread at the last stop is used, even with a wheel at 0.2. Otherwise the lowest
  // wheel counts: 0.45 is news, 0.5 is not. A wear figure is appended to that line.
  const Row rows[] = {
      {"lasts to the flag",
       {{"tyre_laps", "12"}, {"laps_left", "12"}},
       {0.3, 0.3, 0.3, 0.3},
       {false, "tyres will last to the flag at this wear"}},
      {"will not last",
       {{"tyre_laps", "12"}, {"laps_left", "13"}},
       {1, 1, 1, 1},
       {true,
        "tyres have about {tyre_laps} laps of tread left at this wear, {laps_left} to go: "
        "manage them, fewer slides"}},
      {"as at the last stop",
       {{"tyre_laps", "12"}, {"tread_at_stop_pct", "64"}},
       {0.2, 1, 1, 1},
       {false,
        "tyres as at the last stop: worst {tread_at_stop_pct} percent tread (iRacing shows "
        "them only in the pit box)"}},
      {"worn below half", {}, {0.9, 0.45, 0.8, 0.8}, {true, std::string(kWorstTread)}},
      {"half left", {{"laps_left", "x"}}, {0.5, 0.5, 1.2, 0.9}, {false, std::string(kWorstTread)}},
      {"with the wear a lap",
       {{"wear_pct", "2.5"}},
       {0.4, 1, 1, 1},
       {true, std::string(kWorstTread) + ", losing {wear_pct} percent a lap"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Lines lines =
        run_tyres(car_with({-273.15, -273.15, -273.15, -273.15}, row.tread), row.facts);
    // The size is as much the point as the text: several of these rows hold facts for more than
    // one tread line, and just one may come out.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], row.want);
  }
}

TEST(tyres_entry, gives_its_lines_in_order) {
  // The window switch is off so that the 12 degrees between the axles are worded as a slide, which
  // makes that line news in the expected list.
  const InstalledSwitches switches{{"pe.tyre_state", true}, {"s4.tyre_window", false}};
  // Facts for all five kinds of line at once. The bands give the axle words, 92 against 80 gives
  // the sliding line, 0.7 s is long enough to make the lock news, and 30 laps of tread against 10
  // to go last to the flag.
  const Facts facts{{"front_tyre_band", "window"}, {"rear_tyre_band", "little_under"},
                    {"front_tyre_c", "92"},        {"rear_tyre_c", "80"},
                    {"optimal_tyre_c", "92"},      {"f1_fresh_sets", "2 soft, 1 medium"},
                    {"slip_kind", "lock"},         {"slip_s", "0.7"},
                    {"tyre_laps", "30"},           {"laps_left", "10"}};
  const Lines lines = run_tyres(car_with({92, 92, 80, 80}), facts);
  const Lines want{
      {false,
       "fronts in the working window at {front_tyre_c} C, rears a little under LMU's "
       "optimal at {rear_tyre_c} C (LMU's optimal {optimal_tyre_c} C)"},
      {false, "if asked: fresh tyre sets in the garage: {f1_fresh_sets}"},
      {true,
       "fronts {front_tyre_c} C against rears {rear_tyre_c} C: the front is sliding "
       "(understeer), slower in, don't overdrive the front"},
      {true,
       "{slip_what} last lap, {slip_s} s locked: lighter on the first hit of the brake, then "
       "build it"},
      {false, "tyres will last to the flag at this wear"},
  };
  // Compares the whole vector, so a line too many, a changed order or a wrong news flag fails as
  // well as a wrong text.
  EXPECT_EQ(lines, want);
}

}  // namespace
}  // namespace wendivalo::engine
