/*
 * Checks the line rules that take car-setting, defend, box and braking advice, and rivals put on
 * the wrong side, out of a server line when the facts contradict it or don't back it. Rows of rule
 * name, facts, line, wanted text and wanted reason go through expect_rows to the shared case
 * checker, along with the line rule table. A line with nothing left is expected as nullopt with a
 * "dropped:" reason, and one that keeps another sentence as the shorter text with a "cut:" reason.
 * Where a rule hangs on a switch, a row that lost text is run again with the switch off and must
 * come through whole.
 */
#include "engine/guard/advice/car_setting_rival_rules.h"

#include <gtest/gtest.h>

#include "engine/features/tests/installed_switches.h"
#include "engine/guard/advice/advice_clause_rules.h"
#include "engine/guard/advice/tests/advice_rule_cases.h"

namespace wendivalo::engine {
namespace {

// The table is the same for each row, so a row picks its rule by name alone. A trailing true marks
// the line as Portuguese.
void expect_rows(std::initializer_list<AdviceRuleCase> rows) {
  for (const AdviceRuleCase& row : rows) expect_advice_rule_case(advice_line_rules(), row);
}

// With tc_way "up", advice to lower the TC goes and so does advice to keep it; with "top", adding
// a click goes but leaving it stands. "Wheelspin on exit, one click less." never names the TC and
// still goes, while the same click said of brake pressure stays.
TEST(tc_against_finding, tc_advice_holds_to_the_wheelspin_finding) {
  constexpr std::string_view drop = "dropped: TC the other way from the finding";
  const Facts up{{"tc_way", "up"}};
  const Facts top{{"tc_way", "top"}};
  {
    // The inner block ends these switches' lifetime before the next set is installed below, so the
    // two sets never overlap.
    const InstalledSwitches on{{"s4.tc_way_phrasings", true}, {"s4.tc_way_words", true}};
    expect_rows({
        {"tc_against_finding", up, "Good lap. Back off the TC a click.", "Good lap.",
         "TC cut: the other way from the finding"},
        {"tc_against_finding", up, "TC is fine, leave it.", std::nullopt, drop},
        {"tc_against_finding", up, "TC {tc} tá bom.", std::nullopt, drop, true},
        // A number said with the keep phrase is no reason to keep it.
        {"tc_against_finding", up, "TC 7 tá bom.", std::nullopt, drop, true},
        {"tc_against_finding", up, "One click more TC.", "One click more TC."},
        {"tc_against_finding", up, "Wheelspin on exit, one click less.", std::nullopt, drop},
        {"tc_against_finding", up, "Brake pressure one click less with wheelspin",
         "Brake pressure one click less with wheelspin"},
        {"tc_against_finding", top, "Add a click of TC.", std::nullopt, drop},
        {"tc_against_finding", top, "Leave the TC.", "Leave the TC."},
        {"tc_against_finding", {{"tc_way", "down"}}, "Add a click of TC.", "Add a click of TC."},
        {"tc_against_finding", {}, "Lower the TC.", "Lower the TC."},
    });
  }
  // Same facts and same line as the first row above, so the switch alone accounts for the second
  // sentence staying.
  const InstalledSwitches off{{"s4.tc_way_phrasings", false}};
  expect_rows({{"tc_against_finding", up, "Good lap. Back off the TC a click.",
                "Good lap. Back off the TC a click."}});
}

// The rule asks whether kb_abs_more is known, not whether the advice agrees with it: "one click
// lower" stands even with the fact at "up". "ABS is fine." gives no direction and stays without
// the fact.
TEST(abs_direction, an_abs_direction_goes_while_the_scale_is_unknown) {
  expect_rows({
      {"abs_direction", {}, "ABS one click lower.", std::nullopt, "dropped: an ABS direction"},
      {"abs_direction",
       {},
       "Good. ABS um clique acima.",
       "Good.",
       "ABS cut: a direction its scale doesn't back",
       true},
      {"abs_direction", {}, "ABS is fine.", "ABS is fine."},
      {"abs_direction", {{"kb_abs_more", "up"}}, "ABS one click lower.", "ABS one click lower."},
  });
  const InstalledSwitches off{{"s4.abs_no_way", false}};
  expect_rows({{"abs_direction", {}, "ABS one click lower.", "ABS one click lower."}});
}

// A surname in the line is enough to match the full name in the facts. "You're ahead of Jonas."
// stays because it puts the driver ahead, not Jonas. When both neighbours are called Jonas the
// name can't settle the side, so the line is left alone.
TEST(rival_wrong_side, a_rival_named_on_the_other_side_goes) {
  const Facts facts{{"driver_ahead", "Kai Brandt"}, {"driver_behind", "Lee Jonas"}};
  expect_rows({
      {"rival_wrong_side", facts, "Jonas is 2.4 ahead.", std::nullopt,
       "dropped: a rival named on the wrong side"},
      {"rival_wrong_side", facts, "Push. Brandt tá atrás.", "Push.",
       "side cut: the car is on the other side", true},
      {"rival_wrong_side", facts, "You're ahead of Jonas.", "You're ahead of Jonas."},
      {"rival_wrong_side", facts, "Brandt ahead, Jonas behind.", "Brandt ahead, Jonas behind."},
      {"rival_wrong_side",
       {{"driver_ahead", "Kai Jonas"}, {"driver_behind", "Lee Jonas"}},
       "Jonas is 2.4 ahead.",
       "Jonas is 2.4 ahead."},
  });
}

// Either ground is enough: a practice session, or traffic named in the line itself, as the blue
// flag is in a race.
TEST(defend_against_traffic, a_defend_call_needs_a_race_and_no_traffic) {
  constexpr std::string_view drop = "dropped: a defend call against traffic or in practice";
  const Facts practice{{"session_kind", "practice"}};
  const Facts race{{"session_kind", "race"}};
  expect_rows({
      {"defend_against_traffic", practice, "Defend the inside into turn one.", std::nullopt, drop},
      {"defend_against_traffic", race, "Defend the inside into turn one.",
       "Defend the inside into turn one."},
      {"defend_against_traffic", race, "Blue flag behind, defend.", std::nullopt, drop},
      // "cover" is found inside "recover", as the phrase test has it.
      {"defend_against_traffic", practice, "Recover the gap.", std::nullopt, drop},
      {"defend_against_traffic", practice, "Boa volta. Fecha a porta.", "Boa volta.",
       "defend cut: nothing to defend", true},
  });
}

// In qualifying the one reason tried is low fuel: a box call stands at two laps or fewer.
TEST(box_in_practice, a_box_call_outside_a_race_needs_a_reason) {
  constexpr std::string_view drop = "dropped: a box call in practice with no reason";
  const Facts quali{{"session_kind", "qualifying"}};
  Facts fuel = quali;
  expect_rows({
      {"box_in_practice", quali, "Box this lap.", std::nullopt, drop},
      {"box_in_practice", quali, "Box, box.", std::nullopt, drop},
      {"box_in_practice", {{"session_kind", "race"}}, "Box this lap.", "Box this lap."},
      {"box_in_practice", quali, "Nice lap. Box agora.", "Nice lap.",
       "box cut: no reason in practice", true},
  });
  // 2 is the limit and still counts as low.
  for (const char* laps : {"2", "1.5"}) {
    fuel["fuel_laps"] = laps;
    expect_rows({{"box_in_practice", fuel, "Box this lap.", "Box this lap."}});
  }
  // 2.1 is just over the limit, and "lots" can't be read as a number, so it gives no reason to
  // stop either.
  for (const char* laps : {"2.1", "lots"}) {
    fuel["fuel_laps"] = laps;
    expect_rows({{"box_in_practice", fuel, "Box this lap.", std::nullopt, drop}});
  }
}

// "Up one" says nothing about which axle gains, so it goes; "forward" or "to the front" names the
// axle and keeps the advice, even beside "one up".
TEST(bias_number_way, a_bias_way_needs_an_axle) {
  constexpr std::string_view drop = "dropped: a brake-bias direction as a number's way";
  expect_rows({
      {"bias_number_way", {}, "Bias up one.", std::nullopt, drop},
      {"bias_number_way", {}, "Bias one click forward.", "Bias one click forward."},
      {"bias_number_way", {}, "Brake balance, mais um clique.", std::nullopt, drop},
      {"bias_number_way", {}, "Bias to the front, one up.", "Bias to the front, one up."},
      {"bias_number_way",
       {},
       "Boa. Balanço de freio, sobe um.",
       "Boa.",
       "bias cut: the dial's way isn't known",
       true},
  });
}

// The wet_corner fact names Harbour Hairpin while the lines speak of turn 3: one wet corner is
// enough to stop the advice at another.
TEST(brake_later_wet, braking_later_goes_on_a_wet_track) {
  const Facts wet{{"wet_corner", "Harbour Hairpin"}};
  expect_rows({
      {"brake_later_wet", wet, "Brake later into turn 3.", std::nullopt,
       "dropped: brake later on a wet track"},
      {"brake_later_wet", wet, "Good lap. Freia mais tarde na curva 3.", "Good lap.",
       "brake-later cut: the track is wet", true},
      {"brake_later_wet", {}, "Brake later into turn 3.", "Brake later into turn 3."},
  });
}

// A car on either side counts: a gap of 2.0 ahead doesn't help when the one behind is 1.2. The
// limit itself is outside the fight, so 1.5 keeps the line. The sentence left over keeps its own
// letter case, as "good LAP!" shows.
TEST(tc_change_in_fight, no_setting_change_within_one_and_a_half_seconds) {
  constexpr std::string_view drop = "dropped: a TC change in a fight";
  expect_rows({
      {"tc_change_in_fight", {{"gap_ahead", "0.8"}}, "TC down one.", std::nullopt, drop},
      {"tc_change_in_fight", {{"gap_ahead", "0.8"}}, "TC is fine.", "TC is fine."},
      {"tc_change_in_fight", {{"gap_ahead", "1.5"}}, "TC down one.", "TC down one."},
      {"tc_change_in_fight",
       {{"gap_ahead", "2.0"}, {"gap_behind", "1.2"}},
       "TC down one.",
       std::nullopt,
       drop},
      {"tc_change_in_fight",
       {{"gap_behind", "1.2"}},
       "good LAP! TC down one.",
       "good LAP!",
       "setting cut: a rival is within 1.5 s"},
  });
  const InstalledSwitches off{{"sk.traction_help", false}};
  expect_rows({{"tc_change_in_fight", {{"gap_ahead", "0.8"}}, "TC down one.", "TC down one."}});
}

}  // namespace
}  // namespace wendivalo::engine
