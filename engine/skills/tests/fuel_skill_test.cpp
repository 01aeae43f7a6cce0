/*
 * Pins skill_fuel, which writes at most one note for the fuel tank and one for the virtual energy
 * tank, fuel first. A table walks the choice of text and news flag, and two further tests step the
 * clock to show when a margin counts as news. Wanted texts keep their {placeholders}, because the
 * skill returns them unfilled. The news gate keeps its memory between calls, so every row and test
 * starts by emptying it, and the time is passed in as seconds.
 */
#include "engine/skills/fuel_skill.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/digest/news_gate.h"
#include "engine/features/tests/installed_switches.h"
#include "engine/skills/tests/skill_note_print.h"

namespace wendivalo::engine {
namespace {

using Notes = std::vector<SkillNote>;

// With fewer laps in the tank than laps to go, the first of these that applies picks the text:
// over the target, on the target, a save percentage, a lap to box by, then the plain warning. The
// rows named "wins over" hold facts for two neighbouring steps at once, so swapping those steps in
// the skill fails a row.
TEST(skill_fuel, picks_one_note_per_tank_from_the_facts) {
  struct Row {
    const char* name;
    // Numbers travel as text and must be readable as a whole: "5 laps" silences the tank, "ten"
    // laps to go falls back to the bare "fuel for" text, and a gap of "1.2 s" doesn't count as a
    // car close behind.
    Facts facts;
    // Box by lap is news with 2 laps in the tank and not with 8, and in the pit lane not even with
    // 2.
    Notes want;
  };
  // A car behind counts as close strictly under 1.5 s: 1.2 and 0.4 ask for saving where he can't
  // pass, 1.5 gives the plain lift and coast. For a covered tank the spare laps decide: 10.5 - 10
  // = 0.5 is tight, 11 - 10 = 1 is enough, 11.5 - 10 = 1.5 is already a margin. A tank state of
  // "tight" or "enough" overrides that sum, while "short" only takes the push permission away, so
  // 20 laps for 10 still read "enough".
  const Row rows[] = {
      {"no facts", {}, {}},
      {"laps to go unknown", {{"fuel_laps", "5"}}, {{false, "fuel for {fuel_laps} laps"}}},
      {"laps to go unreadable, both tanks",
       {{"fuel_laps", "5"}, {"energy_laps", "4"}, {"laps_left", "ten"}},
       {{false, "fuel for {fuel_laps} laps"}, {false, "virtual energy for {energy_laps} laps"}}},
      {"tank laps unreadable", {{"fuel_laps", "5 laps"}, {"laps_left", "3"}}, {}},
      {"no fuel tank, energy only",
       {{"energy_laps", "8"}, {"laps_left", "10"}},
       {{true,
         "short of virtual energy, {energy_laps} laps' worth and {laps_left} to go: lift and "
         "coast or box"}}},
      // Short: over the target, with a car close behind.
      {"over, close behind, save corner",
       {{"fuel_laps", "8"},
        {"laps_left", "10"},
        {"fuel_over", "0.3"},
        {"gap_behind", "1.2"},
        {"save_corner", "Turn 5"}},
       {{true,
         "fuel target {fuel_target} litres a lap; the last lap was {fuel_over} over: save it into "
         "{save_corner}, where {driver_behind} can't pass; full commitment into the passing "
         "spots"}}},
      {"over, close behind, no save corner, next spot known",
       {{"fuel_laps", "8"},
        {"laps_left", "10"},
        {"fuel_over", "0.3"},
        {"gap_behind", "0.4"},
        {"next_spot", "Turn 1"}},
       {{true,
         "fuel target {fuel_target} litres a lap; the last lap was {fuel_over} over: save it "
         "before the slow corners where {driver_behind} can't pass; full commitment into "
         "{next_spot}"}}},
      {"over, gap exactly 1.5",
       {{"fuel_laps", "8"},
        {"laps_left", "10"},
        {"fuel_over", "0.3"},
        {"gap_behind", "1.5"},
        {"save_corner", "Turn 5"}},
       {{true,
         "fuel target {fuel_target} litres a lap; the last lap was {fuel_over} over: lift and "
         "coast more"}}},
      {"over, gap unreadable",
       {{"fuel_laps", "8"}, {"laps_left", "10"}, {"fuel_over", "0.3"}, {"gap_behind", "1.2 s"}},
       {{true,
         "fuel target {fuel_target} litres a lap; the last lap was {fuel_over} over: lift and "
         "coast more"}}},
      {"over wins over on target",
       {{"fuel_laps", "8"},
        {"laps_left", "10"},
        {"fuel_over", "0.3"},
        {"fuel_on_target", "yes"},
        {"fuel_save_pct", "4"}},
       {{true,
         "fuel target {fuel_target} litres a lap; the last lap was {fuel_over} over: lift and "
         "coast more"}}},
      {"on target wins over the save percentage",
       {{"fuel_laps", "8"}, {"laps_left", "10"}, {"fuel_on_target", "yes"}, {"fuel_save_pct", "4"}},
       {{false, "only if asked: fuel on target, {fuel_target} litres a lap, nothing to change"}}},
      {"save percentage wins over box by",
       {{"fuel_laps", "8"}, {"laps_left", "10"}, {"fuel_save_pct", "4"}, {"box_by_lap", "20"}},
       {{true,
         "short of fuel, {fuel_laps} laps' worth and {laps_left} to go: lift and coast, save "
         "{fuel_save_pct} percent a lap, or box"}}},
      {"box by, plenty of laps in the tank",
       {{"fuel_laps", "8"}, {"laps_left", "10"}, {"box_by_lap", "20"}},
       {{false, "fuel for {fuel_laps} laps: box by lap {box_by_lap}"}}},
      {"box by, two laps left in the tank",
       {{"fuel_laps", "2"}, {"laps_left", "10"}, {"box_by_lap", "14"}},
       {{true, "fuel for {fuel_laps} laps: box by lap {box_by_lap}"}}},
      {"box by, two laps left, in the pit lane",
       {{"fuel_laps", "2"}, {"laps_left", "10"}, {"box_by_lap", "14"}, {"in_pit_lane", "yes"}},
       {{false, "fuel for {fuel_laps} laps: box by lap {box_by_lap}"}}},
      {"short with nothing else",
       {{"fuel_laps", "8"}, {"laps_left", "10"}},
       {{true,
         "short of fuel, {fuel_laps} laps' worth and {laps_left} to go: lift and coast or box"}}},
      // Covered: tight, enough or a margin.
      {"under one lap spare is tight",
       {{"fuel_laps", "10.5"}, {"laps_left", "10"}},
       {{true, "fuel for {fuel_laps} laps, {laps_left} to go: tight, lift and coast a little"}}},
      {"one lap spare is enough, not a margin",
       {{"fuel_laps", "11"}, {"laps_left", "10"}},
       {{false, "fuel for {fuel_laps} laps, {laps_left} to go: enough"}}},
      {"a lap and a half spare is a margin",
       {{"fuel_laps", "11.5"}, {"laps_left", "10"}},
       {{true,
         "fuel for {fuel_laps} laps, {laps_left} to go: a margin, no saving needed, he can "
         "push"}}},
      {"the state tight wins over the numbers",
       {{"fuel_laps", "20"}, {"laps_left", "10"}, {"fuel_tank_state", "tight"}},
       {{true, "fuel for {fuel_laps} laps, {laps_left} to go: tight, lift and coast a little"}}},
      {"the state enough wins over the numbers",
       {{"fuel_laps", "10.5"}, {"laps_left", "10"}, {"fuel_tank_state", "enough"}},
       {{false, "fuel for {fuel_laps} laps, {laps_left} to go: enough"}}},
      {"no push permission against a short verdict",
       {{"fuel_laps", "20"}, {"laps_left", "10"}, {"fuel_tank_state", "short"}},
       {{false, "fuel for {fuel_laps} laps, {laps_left} to go: enough"}}},
      {"no push permission in the pit lane",
       {{"fuel_laps", "20"}, {"laps_left", "10"}, {"in_pit_lane", "yes"}},
       {{false, "fuel for {fuel_laps} laps, {laps_left} to go: enough"}}},
      {"both tanks, each on its own",
       {{"fuel_laps", "8"},
        {"laps_left", "10"},
        {"box_by_lap", "20"},
        {"energy_laps", "9"},
        {"energy_over", "1.2"},
        {"gap_behind", "3"}},
       {{false, "fuel for {fuel_laps} laps: box by lap {box_by_lap}"},
        {true,
         "virtual energy target {energy_target} percent a lap; the last lap was {energy_over} "
         "over: lift and coast more"}}},
      {"both tanks covered",
       {{"fuel_laps", "11"},
        {"laps_left", "10"},
        {"energy_laps", "10.5"},
        {"energy_on_target", "yes"}},
       {{false, "fuel for {fuel_laps} laps, {laps_left} to go: enough"},
        {true,
         "virtual energy for {energy_laps} laps, {laps_left} to go: tight, lift and coast a "
         "little"}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row must stand alone: a margin let through at time 1000 by one row would otherwise hold
    // back a margin in a later row, which runs at the same time.
    digest_news_gate_forget_all();
    const Notes got = skill_fuel(row.facts, 1000);
    EXPECT_EQ(got, row.want);
  }
}

// The calls come 300 s apart. Fuel is news at 1000, held at 1300 and news again at 1600, so
// exactly 600 s is long enough. It also shows that the held call at 1300 did not restart the wait,
// or 1600 would be only 300 s after it.
TEST(skill_fuel, a_margin_is_news_at_most_once_in_ten_minutes_per_tank) {
  digest_news_gate_forget_all();
  const std::string push =
      "fuel for {fuel_laps} laps, {laps_left} to go: a margin, no saving "
      "needed, he can push";
  const std::string energy_push =
      "virtual energy for {energy_laps} laps, {laps_left} to go: a "
      "margin, no saving needed, he can push";
  const Facts fuel_only = {{"fuel_laps", "11.5"}, {"laps_left", "10"}};
  // The energy tank has 14 - 10 = 4 laps spare and the fuel tank 1.5, so both ask for a margin in
  // the same call.
  const Facts both = {{"fuel_laps", "11.5"}, {"energy_laps", "14"}, {"laps_left", "10"}};

  EXPECT_EQ(skill_fuel(fuel_only, 1000), (Notes{{true, push}}));
  // The energy tank has its own key: its first margin is news.
  EXPECT_EQ(skill_fuel(both, 1300), (Notes{{false, push}, {true, energy_push}}));
  // Energy was let through at 1300, so only 300 s have passed for it. The held note keeps its full
  // text, push permission included, and loses only the news flag.
  EXPECT_EQ(skill_fuel(both, 1600), (Notes{{true, push}, {false, energy_push}}));
}

// Asking the gate uses up the news, so the skill must first settle whether it may give the
// permission at all. If either of the first two calls had asked, at 1000 or 1100, the last one at
// 1300 would fall inside the ten minutes and come back false.
TEST(skill_fuel, the_gate_is_asked_only_when_the_margin_counts) {
  digest_news_gate_forget_all();
  const std::string push =
      "fuel for {fuel_laps} laps, {laps_left} to go: a margin, no saving "
      "needed, he can push";
  const std::string enough = "fuel for {fuel_laps} laps, {laps_left} to go: enough";
  const Facts margin = {{"fuel_laps", "11.5"}, {"laps_left", "10"}};
  // Same tank and laps as the margin, so the pit lane alone turns the text into "enough".
  Facts in_pits = margin;
  in_pits.emplace("in_pit_lane", "yes");

  EXPECT_EQ(skill_fuel(in_pits, 1000), (Notes{{false, enough}}));
  {
    // The inner block ends the switch's life before the last call, which needs the permission back
    // on to get the push text.
    const InstalledSwitches off{{"sk.fuel_permission", false}};
    EXPECT_EQ(skill_fuel(margin, 1100), (Notes{{false, enough}}));
  }
  // Neither call above used up the news.
  EXPECT_EQ(skill_fuel(margin, 1300), (Notes{{true, push}}));
}

}  // namespace
}  // namespace wendivalo::engine
