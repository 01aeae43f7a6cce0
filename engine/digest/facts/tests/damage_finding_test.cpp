/*
 * Checks the damage sentence and the closer-look car row word for word, so a change of wording
 * fails here until the expected text changes too. A short text is turned into a map of facts, and
 * the result is compared as a template: {key} placeholders stay in the finding's text and in the
 * row's note, while the row's now field has the values put in. The damage tests go from no dent at
 * all, through a table of cases, to a call with two switches off.
 */
#include "engine/digest/facts/damage_finding.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/digest/facts/fact_values.h"
#include "engine/features/tests/installed_switches.h"

namespace wendivalo::engine {
namespace {

using Dents = std::array<std::uint8_t, 8>;
// One panel at level 1. Rows with this array read as light damage unless a heavy_hit fact says the
// hit itself was heavy.
constexpr Dents kLight = {1, 0, 0, 0, 0, 0, 0, 0};
// The 2 on the second panel turns the wording to heavy damage, except where a hit just now decides
// it.
constexpr Dents kHeavy = {1, 2, 0, 0, 0, 0, 0, 0};

// "key=value|key=value" to facts.
Facts facts_of(std::string_view text) {
  // Each item needs an '='. Without one, find gives npos, and npos + 1 wraps to 0, so the whole
  // item would become both key and value.
  Facts facts;
  while (!text.empty()) {
    const std::size_t bar = text.find('|');
    const std::string_view item = text.substr(0, bar);
    const std::size_t eq = item.find('=');
    fact_set(facts, item.substr(0, eq), std::string(item.substr(eq + 1)));
    // The npos check ends the loop: bar + 1 would wrap to 0 and hand back the same text for ever.
    // A lone "a=1" is read once and leaves text empty.
    text = bar == std::string_view::npos ? std::string_view{} : text.substr(bar + 1);
  }
  return facts;
}

// Starts with "; " because it is joined straight onto the end of a sentence. Rows with a verdict,
// a just-now sentence or a car on its pace go without it.
constexpr std::string_view kWeigh =
    "; weigh it and make one pit call with its reason (box for repairs, or stay out and bring it "
    "home), don't change it without a new fact";

TEST(digest_damage_finding, no_dented_panel_no_finding) {
  // The facts here speak for a finding: a heavy hit this lap, 2.0 s a lap lost and a box verdict.
  // With all eight dents at 0 the result is still empty, so a dent is a precondition that facts
  // can't override.
  EXPECT_EQ(digest_damage_finding(Dents{}, facts_of("hit_this_lap=yes|heavy_hit=yes|"
                                                    "damage_loss_lap_s=2.0|repair_verdict=box")),
            std::nullopt);
}

// The expected texts are templates, so a row may name {dented_panels} or {suspension_pct} without
// supplying that fact. The facts a row does supply choose the wording: stop_cost_floor, for one,
// turns the bare stop cost into "at least {stop_cost_s} s".
TEST(digest_damage_finding, words_the_damage_and_the_pit_call) {
  struct Row {
    const char* what;
    Dents dents;
    const char* facts;
    // Checked apart from the wording: the two "light just now" rows on kHeavy share their text and
    // differ only in hit_recent, which turns news on.
    bool news;
    const char* text;  // the weigh piece is added where the row ends in "+"
  };
  // The break-even time picks between three wordings: 5.1 s advises staying out, 0.9 s says boxing
  // loses less, and 4.0 s just states the figure. A known damage cost can put a comparison first:
  // 12 s against 62 s leads with staying out, 30 s against 25 s with boxing. Where the stop cost
  // is a floor, a dearer damage cost doesn't lead with boxing: 50 s against 40 s with
  // stop_unproven leads with the doubt, and 60 s against 40 s moves the comparison behind the lap
  // loss.
  const Row rows[] = {
      {"heavy just now, no verdict", kLight,
       "hit_this_lap=yes|heavy_hit=yes|dented_panels=1|stop_cost_floor=yes|stop_cost_s=20|"
       "laps_left=12",
       true,
       "a stop with repairs costs at least {stop_cost_s} s. Heavy damage just now ({dented_panels} "
       "panels dented), {laps_left} laps to go; what it costs a lap shows after a lap. Ask how the "
       "car feels; make one pit call with its reason, don't change it without a new fact"},
      // The hit decides, not the dent level.
      {"light just now on a badly dented car", kHeavy, "hit_this_lap=yes", false,
       "light damage just now: stay out for now; whether it costs time shows after a lap"},
      {"light just now, hit recent", kHeavy, "hit_this_lap=yes|hit_recent=yes", true,
       "light damage just now: stay out for now; whether it costs time shows after a lap"},
      {"heavy, last lap on pace", kHeavy, "dented_panels=2", false,
       "heavy damage but the last lap was on pace: stay out, watch the handling"},
      {"heavy, last clean lap on pace", kHeavy, "spin_lap=yes|last_vs_best=1.0", false,
       "heavy damage but the last clean lap was on pace: stay out, watch the handling"},
      {"heavy, measured on pace", kHeavy, "damage_loss_lap_s=0.2|last_vs_best=1.4", false,
       "heavy damage but measured since the hit the car is on its pace (under a tenth or two of "
       "what it did before, net of the field): stay out, watch the handling"},
      {"light, last clean lap on pace", kLight, "spin_lap=yes", false,
       "light damage, last clean lap on pace: not news, don't mention it"},
      {"a measured loss, the class as before", kLight,
       "damage_loss_lap_s=0.5|damage_field_way=same|stop_cost_s=40|break_even_s=4.0|laps_left=10|"
       "damage_sector=2|damage_sector_s=0.4",
       true,
       "light damage ({dented_panels} panels dented), measured since the hit: {damage_loss_lap_s} "
       "s a lap slower than before it (the class around you lapped as before), most of it in "
       "sector {damage_sector} ({damage_sector_s} s), {laps_left} laps to go, a stop with repairs "
       "costs {stop_cost_s} s: it pays back only if the damage costs more than {break_even_s} s a "
       "lap+"},
      {"the class got slower", kLight, "damage_loss_lap_s=0.5|damage_field_way=slower", true,
       "light damage ({dented_panels} panels dented), measured since the hit: {damage_loss_lap_s} "
       "s a lap slower than before it (the class around you got {damage_field_s} s a lap slower "
       "over the same laps: that part is the track and the fuel, not the damage), laps to go "
       "unknown, the stop's cost isn't measured yet+"},
      {"break-even over 5 s", kLight, "last_vs_best=0.5|stop_cost_s=60|break_even_s=5.1", true,
       "light damage ({dented_panels} panels dented), last lap {last_vs_best} s off your best, "
       "laps to go unknown, stay out if the car still drives, box only if it won't last: a stop "
       "with repairs costs {stop_cost_s} s, so it pays back only if the damage costs over "
       "{break_even_s} s a lap, far more than damage that still drives costs+"},
      {"break-even under a second", kLight, "last_vs_best=0.5|stop_cost_s=8|break_even_s=0.9",
       true,
       "light damage ({dented_panels} panels dented), last lap {last_vs_best} s off your best, "
       "laps to go unknown, a stop with repairs costs {stop_cost_s} s: it pays back if the damage "
       "costs more than {break_even_s} s a lap, less than even light damage usually costs, so "
       "boxing for repairs loses less+"},
      {"a floor and no break-even", kLight,
       "last_vs_best=0.5|stop_cost_s=20|stop_cost_floor=yes|suspension_corner=rear left", true,
       "light damage ({dented_panels} panels dented, suspension damaged at the rear left "
       "({suspension_pct}%): check it steers and brakes straight), last lap {last_vs_best} s off "
       "your best, laps to go unknown, a stop with repairs costs at least {stop_cost_s} s+"},
      {"staying out loses less", kLight,
       "last_vs_best=1.2|damage_cost_s=12|stop_cost_s=62|stop_cost_floor=yes|laps_left=10", true,
       "staying out loses less: about {damage_cost_s} s to the flag at this pace, against at least "
       "{stop_cost_s} s for a stop with repairs. light damage ({dented_panels} panels dented), last "
       "lap {last_vs_best} s off your best, {laps_left} laps to go+"},
      {"boxing loses less", kHeavy,
       "last_vs_best=3.0|damage_cost_s=30|stop_cost_s=25|badly_dented=1|damage_pct=7", true,
       "boxing for repairs loses less: the damage costs about {damage_cost_s} s to the flag at "
       "this pace, the stop {stop_cost_s} s. heavy damage ({dented_panels} panels dented, "
       "{badly_dented} badly, car damage {damage_pct}%), last lap {last_vs_best} s off your best, "
       "laps to go unknown+"},
      {"a floor stop not known to pay", kLight,
       "last_vs_best=5.0|damage_cost_s=50|stop_cost_s=40|stop_cost_floor=yes|stop_unproven=yes",
       true,
       "a stop isn't known to pay: it costs at least {stop_cost_s} s and usually more, and the "
       "damage costs about {damage_cost_s} s to the flag at this pace; stay out and bring it home "
       "unless the car won't last. light damage ({dented_panels} panels dented), last lap "
       "{last_vs_best} s off your best, laps to go unknown+"},
      {"dearer than the floor, no lead", kLight,
       "last_vs_best=6.0|damage_cost_s=60|stop_cost_s=40|stop_cost_floor=yes", true,
       "light damage ({dented_panels} panels dented), last lap {last_vs_best} s off your best: "
       "about {damage_cost_s} s lost to the flag at that pace, more than the stop's floor, laps to "
       "go unknown, a stop with repairs costs at least {stop_cost_s} s+"},
      // Verdicts.
      {"fresh light stay, hit now: the just-now sentence", kLight,
       "hit_this_lap=yes|repair_verdict=stay|repair_why=fresh_light", false,
       "light damage just now: stay out for now; whether it costs time shows after a lap"},
      {"box is never skipped", kLight,
       "repair_verdict=box|repair_why=unsafe", false,
       "box for repairs now: the car isn't safe to go on (a flat, a wheel off, bent suspension or "
       "a part that can fall off), whatever the arithmetic says. light damage ({dented_panels} "
       "panels dented), last lap {last_vs_best} s off your best, laps to go unknown"},
      {"box just now", kLight,
       "hit_this_lap=yes|heavy_hit=yes|repair_verdict=box|repair_why=pays|laps_left=8", true,
       "box for repairs: the damage measured costs more over the laps left than a stop with "
       "repairs, {stop_cost_s} s. The damage is heavy and just now ({dented_panels} panels "
       "dented), {laps_left} laps to go; what it costs a lap shows after a lap. Ask how the car "
       "feels; the pit call is the one above, don't change it without a new fact"},
      {"stay on a loss shown", kLight,
       "last_vs_best=0.8|repair_verdict=stay|repair_why=break_even", true,
       "stay out and bring it home: a stop with repairs costs {stop_cost_s} s and has "
       "{repair_payback} laps to pay back, over {repair_break_even_s} s a lap, far more than "
       "damage that still drives costs. light damage ({dented_panels} panels dented), last lap "
       "{last_vs_best} s off your best, laps to go unknown"},
      {"stay without a loss: the plain sentence", kLight,
       "repair_verdict=stay|repair_why=on_pace", false,
       "light damage, last lap on pace: not news, don't mention it"},
      {"an unknown call on a loss", kHeavy,
       "last_vs_best=0.8|repair_verdict=unknown|repair_why=need_laps", true,
       "no pit call for the damage yet: it takes a lap to show what it costs, ask how the car "
       "feels. heavy damage ({dented_panels} panels dented), last lap {last_vs_best} s off your "
       "best, laps to go unknown"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::string want = row.text;
    // The marker is cut off before the shared piece is joined on, so "a lap+" is compared as "a
    // lap; weigh it and make one pit call ...".
    if (want.ends_with('+')) want = want.substr(0, want.size() - 1) + std::string(kWeigh);
    const auto got = digest_damage_finding(row.dents, facts_of(row.facts));
    // ASSERT rather than EXPECT: it leaves the test on an empty result, which the lines below
    // would otherwise dereference. Rows after a missing finding are then not run.
    ASSERT_TRUE(got);
    EXPECT_EQ(got->text, want);
    EXPECT_EQ(got->news, row.news);
  }
}

TEST(digest_damage_finding, switches_drop_the_verdict_and_the_lead) {
  const InstalledSwitches s{{"pe.repair_verdict", false}, {"s4.damage_lead", false}};
  const auto got = digest_damage_finding(
      kLight, facts_of("last_vs_best=1.2|damage_cost_s=12|stop_cost_s=62|repair_verdict=box|"
                       "repair_why=unsafe"));
  ASSERT_TRUE(got);
  // Neither the unsafe box verdict nor the comparison may open the sentence now. The 12 s against
  // 62 s that leads with "staying out loses less" in the table above is worked in after the lap
  // loss as "less than the stop", and the weigh piece is back because no verdict is given.
  EXPECT_EQ(got->text, "light damage ({dented_panels} panels dented), last lap {last_vs_best} s "
                       "off your best: about {damage_cost_s} s lost to the flag at that pace, less "
                       "than the stop, laps to go unknown, a stop with repairs costs {stop_cost_s} "
                       "s" + std::string(kWeigh));
}

TEST(digest_car_look_row, lists_what_is_measured) {
  struct Row {
    const char* facts;
    const char* list;
  };
  // Water and oil are listed as a pair: water alone in the first row and oil alone in the second
  // are both left out. A count of 0 dented panels is left out too, and with no part to list the
  // row says so instead of staying empty. The last row fixes the order of its parts, from dents to
  // fluids.
  const Row rows[] = {
      {"water_c=90", "nothing measured yet"},
      {"dented_panels=0|oil_c=100|tread_pct=80", "worst tyre {tread_pct} percent tread"},
      {"dented_panels=2|badly_dented=1|suspension_corner=front left|fl_tyre_c=80|fr_tyre_c=81|"
       "rl_tyre_c=82|rr_tyre_c=83|optimal_tyre_c=92|front_psi=26.1|rear_psi=25.9|"
       "front_brake_c=400|rear_brake_c=350|water_c=90|oil_c=100",
       "{dented_panels} panels dented, {badly_dented} badly; suspension damaged at the front left "
       "({suspension_pct}%): check it steers and brakes straight; tyre cores {fl_tyre_c}, "
       "{fr_tyre_c}, {rl_tyre_c}, {rr_tyre_c} C front left to rear right (LMU's optimal "
       "{optimal_tyre_c} C); pressures {front_psi} psi front, {rear_psi} rear (hot); brakes "
       "{front_brake_c} C front, {rear_brake_c} C rear; water {water_c} C, oil {oil_c} C"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.facts);
    const Facts facts = facts_of(row.facts);
    const Finding got = digest_car_look_row(facts);
    EXPECT_EQ(got.skill, "car");
    EXPECT_EQ(got.note, "looking closer at the car: " + std::string(row.list));
    EXPECT_FALSE(got.id || got.kind || got.subject || got.verdict);
  }
  // The note checked above keeps its placeholders; now carries the values, so dented_panels=3 and
  // damage_pct=12 come out as 3 and 12%. Parts without facts drop out.
  const Finding filled = digest_car_look_row(facts_of("dented_panels=3|damage_pct=12"));
  EXPECT_EQ(filled.now, "looking closer at the car: 3 panels dented, car damage 12%");
}

}  // namespace
}  // namespace wendivalo::engine
