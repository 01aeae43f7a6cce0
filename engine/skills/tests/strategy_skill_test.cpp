#include "engine/skills/strategy_skill.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/digest/news_gate.h"
#include "engine/features/tests/installed_switches.h"
#include "engine/skills/tests/skill_note_print.h"

namespace wendivalo::engine {
namespace {

using Notes = std::vector<SkillNote>;

// A green-flag moment that gives every step of the skill a note.
Facts busy_green_moment() {
  return {
      {"pit_loss_s", "24"},        {"rejoin_class_place", "7"}, {"rejoin_ahead", "Bob Hale"},
      {"rejoin_gap_ahead", "1.2"}, {"laps_done", "9"},          {"window_lap", "10"},
      {"box_by_lap", "15"},        {"stops_left", "1"},         {"since_stop", "4"},
      {"pitting", "Carl Iden"},    {"overcut", "stay"},         {"driver_ahead", "Bob Hale"},
      {"gap_ahead", "1.5"},        {"since_stop_ahead", "20"},  {"must_stop_ahead", "1"},
      {"stop_next", "Bob Hale"},   {"stop_next_laps", "2"},     {"laps_left", "20"},
      {"energy_laps_ahead", "5"},  {"penalties", "1"},          {"tl_left", "2"},
      {"rain_chance_pct", "50"},   {"brakes_pct", "20"},
  };
}

const SkillNote kWindowOpenNote{
    true,
    "pit window open, box by lap {box_by_lap}; a stop now puts you out in P{rejoin_class_place}, "
    "{rejoin_gap_ahead} behind {rejoin_ahead}"};
const SkillNote kStopCost{false, "a stop costs about {pit_loss_s} s here"};

// Every note after the window and the stop cost, in the skill's order: the
// penalty after the energy notes and before the rules.
Notes notes_after_the_stop(const Notes& stops_to_flag) {
  Notes notes = stops_to_flag;
  const Notes rest = {
      {true, "push now, these laps count: {pitting} is in the pit lane and their out-lap is slow"},
      {true,
       "stay out and push: {driver_ahead} pitted and fresh tyres gain nothing here, the overcut "
       "can work"},
      {true,
       "be patient, {driver_ahead} will fade: his tyres are {since_stop_ahead} laps old, yours "
       "{since_stop}; keep the pressure, no risk"},
      {true,
       "{driver_ahead} ahead must stop for energy in about {stop_next_laps} laps; you stop too, so "
       "it's who stops later"},
      {true,
       "{driver_ahead} must stop before you do: energy for {energy_laps_ahead} laps, {laps_left} "
       "to go. Stay close, no risky move"},
      {true,
       "a penalty to serve: what to serve is on your screen; in the pits: limiter on before the "
       "entry line, stop in the box, limiter on to the exit line"},
      {true, "track limits: {tl_left} warnings left before a penalty"},
      {true, "rain chance {rain_chance_pct} percent in about {rain_in_min} minutes"},
      {true, "brakes worn, {brakes_pct} percent left: brake earlier and gentler"},
  };
  notes.insert(notes.end(), rest.begin(), rest.end());
  return notes;
}

TEST(skill_strategy, says_nothing_without_facts) { EXPECT_EQ(skill_strategy(Facts{}), Notes{}); }

TEST(skill_strategy, keeps_its_order_under_green_and_under_the_yellow) {
  digest_news_gate_forget_all();
  InstalledSwitches switches{{"s1.penalty_pit", true}, {"s1.penalty_everywhere", true}};
  const SkillNote one_more_stop{false, "one more stop needed to the flag, by lap {box_by_lap}"};

  Notes green = notes_after_the_stop({one_more_stop});
  green.insert(green.begin() + 1, kStopCost);
  green.insert(green.begin(), kWindowOpenNote);
  EXPECT_EQ(skill_strategy(busy_green_moment()), green);

  // Under the yellow the caution call stands in for the window, the stop's
  // green cost is not given, and the stops to the flag still are.
  Facts yellow = busy_green_moment();
  yellow["caution_pits"] = "open";
  yellow["caution_stop"] = "free";
  Notes caution = notes_after_the_stop({one_more_stop});
  caution.insert(caution.begin(),
                 SkillNote{true,
                           "pits open under the yellow and a stop now adds none: box this lap, "
                           "it costs less with the field slowed"});
  EXPECT_EQ(skill_strategy(yellow), caution);

  // A yellow with no call to make still keeps the window note out.
  yellow["caution_stop"] = "unknown";
  EXPECT_EQ(skill_strategy(yellow), notes_after_the_stop({one_more_stop}));
}

}  // namespace
}  // namespace wendivalo::engine
