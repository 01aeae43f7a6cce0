/*
 * Checks the tests that pick out three kinds of bad call: a named car put on the wrong side, a
 * call to defend against traffic or outside a race, and a box call without a reason in practice or
 * qualifying. A true result means the sentence is at fault. The side and defend checks also have a
 * form for text that is already lower case, which has to agree with the ordinary one. Each check
 * has its own switch and reports nothing when that is off.
 */
#include "engine/guard/claims/rivals/side_defend_box.h"

#include <gtest/gtest.h>

#include "base/unicode.h"
#include "engine/features/tests/installed_switches.h"

namespace wendivalo::engine {
namespace {

// The gate may be open for a harmless line, but it must not be closed for a line the side check
// would flag.
TEST(claims_line_may_name_side, closed_only_when_no_piece_can_name_a_side) {
  const Facts facts{{"driver_ahead", "Kai Brandt"}, {"driver_behind", "Lee Jonas"}};
  EXPECT_TRUE(claims_line_may_name_side("Push now. JONAS is ahead.", facts));
  EXPECT_FALSE(claims_line_may_name_side("Push now, keep it tidy.", facts));
  // Not ASCII: lowered through the Unicode tables, the line is judged piece by piece.
  EXPECT_TRUE(claims_line_may_name_side("Força agora.", facts));
  // Both drivers share the surname, so "Jonas" cannot settle a side and the gate stays closed.
  EXPECT_FALSE(claims_line_may_name_side(
      "Jonas is ahead", {{"driver_ahead", "Lee Jonas"}, {"driver_behind", "Ana Jonas"}}));
  // With only one neighbour known the gate is closed too, even though the line contradicts
  // driver_behind.
  EXPECT_FALSE(claims_line_may_name_side("Jonas is ahead", {{"driver_behind", "Lee Jonas"}}));
}

TEST(claims_named_side_check, each_piece_puts_the_car_on_its_side) {
  // Brandt is ahead and Jonas behind, so "Jonas is 2.4 ahead" is wrong. When the player is the
  // subject the side flips: "You're 1.4 ahead of Brandt" puts Brandt behind, which is wrong as
  // well.
  const Facts facts{{"driver_ahead", "Kai Brandt"}, {"driver_behind", "Lee Jonas"}};
  struct Row {
    const char* text;
    bool want;
  };
  // The list of temporary rows lives as long as the loop. In "{gap_ahead} back" the "ahead" inside
  // the braces must not count as a side word.
  for (const Row& row : {
           Row{"Jonas is 2.4 ahead", true},
           Row{"Brandt is 2.4 ahead", false},
           Row{"Jonas tá 2,4 à frente e Brandt 2,4 atrás", true},
           Row{"We are ahead of Jonas", false},
           Row{"Brandt ahead, Jonas behind", false},
           Row{"Jonas ahead", true},
           Row{"Brandt behind, push", true},
           Row{"Jonas ahead of Brandt", false},
           Row{"Jonas is ahead or behind", false},
           Row{"You're 1.4 behind Brandt", false},
           Row{"You're 1.4 ahead of Brandt", true},
           Row{"Você tá 1,4 à frente do Jonas", false},
           Row{"Jonas is {gap_ahead} back", false},
           // By the whole name: the side word takes it as it takes the surname.
           Row{"You're 1.4 behind Kai Brandt", false},
           Row{"You're 1.4 ahead of Kai Brandt", true},
           Row{"Você tá 1,4 à frente do Lee Jonas", false},
           Row{"Lee Jonas is 2.4 ahead", true},
       }) {
    EXPECT_EQ(claims_named_side_check(row.text, facts), row.want) << row.text;
    EXPECT_EQ(claims_lower_named_side_check(base::to_lower(row.text), facts), row.want) << row.text;
    // The line's gate is open for every line whose check can cut.
    if (row.want) EXPECT_TRUE(claims_line_may_name_side(row.text, facts)) << row.text;
  }
  // Ana K is behind, so "K ahead" would be flagged if a one-letter surname could name a driver.
  EXPECT_FALSE(claims_named_side_check(
      "K ahead", {{"driver_ahead", "Kai Brandt"}, {"driver_behind", "Ana K"}}));
  EXPECT_FALSE(claims_named_side_check(
      "Jonas ahead", {{"driver_ahead", "Kai Jonas"}, {"driver_behind", "Lee Jonas"}}));
  const InstalledSwitches off{{"s3.named_side", false}};
  EXPECT_FALSE(claims_named_side_check("Jonas ahead", facts));
  EXPECT_FALSE(claims_lower_named_side_check("jonas ahead", facts));
}

TEST(claims_defend_against_traffic, traffic_or_a_session_with_nothing_to_defend) {
  // Without a session_kind the session is treated like a race: defending the inside is accepted
  // here and flagged in practice.
  const Facts race{};
  const Facts practice{{"session_kind", "practice"}};
  EXPECT_TRUE(claims_defend_against_traffic("Defend against the lapping car", race, false));
  EXPECT_TRUE(claims_lower_defend_against_traffic("defend against the lapping car", race, false));
  EXPECT_TRUE(claims_lower_defend_against_traffic("close the door, bandeira azul", race, true));
  EXPECT_FALSE(claims_lower_defend_against_traffic("defend, blue flag", race, true));
  EXPECT_TRUE(claims_defend_against_traffic("Defend, he's lapping you", race, false));
  EXPECT_TRUE(claims_defend_against_traffic("Defend the inside into turn 1", practice, false));
  EXPECT_FALSE(claims_defend_against_traffic("Defend the inside into turn 1", race, false));
  EXPECT_TRUE(claims_defend_against_traffic("Close the door, bandeira azul", race, true));
  EXPECT_FALSE(claims_defend_against_traffic("Defend, blue flag", race, true));  // pt words
  // Traffic alone is not enough; the sentence must also tell the driver to defend.
  EXPECT_FALSE(claims_defend_against_traffic("Let him by, blue flag", race, false));
  const InstalledSwitches off{{"s3.no_defend_traffic", false}};
  EXPECT_FALSE(claims_defend_against_traffic("Defend against the lapping car", race, false));
  EXPECT_FALSE(claims_lower_defend_against_traffic("defend against the lapping car", race, false));
}

TEST(claims_box_in_practice, box_calls_need_a_reason_outside_a_race) {
  struct Row {
    const char* sentence;
    // Held by value, because some rows take the temporary map that the helper below returns.
    Facts facts;
    bool want;
  };
  const Facts practice{{"session_kind", "practice"}};
  // Adds a qualifying session to the given facts, so that those rows differ only in the possible
  // reason to stop.
  auto with = [&](Facts extra) {
    extra.emplace("session_kind", "qualifying");
    return extra;
  };
  // Little fuel or energy is a reason: 1.8 laps of fuel clears the call and 3.5 does not, but 3.5
  // with 2 laps of energy does. An unreadable amount such as "few" is no reason. Without a
  // session_kind nothing is flagged.
  const Row rows[] = {
      {"Box this lap", practice, true},
      {"Box na próxima", practice, true},
      {"Box, box", practice, true},
      {"ok, box, now", practice, false},
      {"Pit now", practice, false},
      {"Ok, box now", practice, true},
      {"Box this lap", {}, false},
      {"Box this lap", {{"session_kind", "race"}}, false},
      {"Box this lap", with({{"fuel_laps", "1.8"}}), false},
      {"Box this lap", with({{"fuel_laps", "3.5"}, {"energy_laps", "2"}}), false},
      {"Box this lap", with({{"fuel_laps", "3.5"}}), true},
      {"Box this lap", with({{"fuel_laps", "few"}}), true},
      {"Box this lap", with({{"flat_fl", "yes"}}), false},
      {"Box this lap", with({{"heavy_hit", "yes"}}), false},
      {"Box this lap", with({{"penalty_what", "drive-through"}}), false},
      {"Box this lap", with({{"pit_now", "yes"}}), false},
  };
  for (const Row& row : rows)
    EXPECT_EQ(claims_box_in_practice(row.sentence, row.facts), row.want) << row.sentence;
  const InstalledSwitches off{{"s3.no_box_in_practice", false}};
  EXPECT_FALSE(claims_box_in_practice("Box this lap", practice));
}

}  // namespace
}  // namespace wendivalo::engine
