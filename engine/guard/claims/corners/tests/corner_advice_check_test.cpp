#include "engine/guard/claims/corners/corner_advice_check.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/features/tests/installed_switches.h"
#include "engine/guard/claims/tests/corner_facts_fixture.h"

namespace wendivalo::engine {
namespace {

using Flags = std::vector<CornerAdviceFlag>;

// The fixture's track with a worst corner, brake points and one corner that
// only the track's corner names know.
Facts advice_facts() {
  Facts facts = testing::corner_facts_fixture();
  facts["corners"] += "\nLighthouse Bend";
  facts["worst_corner"] = "Moinho";
  facts["corner_brakes"] =
      "Harbour Hairpin\tcorner_1_brake_m\tearlier\n"
      "Esses\tcorner_2_brake_m\n"
      "Esses\tcorner_2_brake_m\tlater\n"
      "Moinho\tcorner_4_brake3_m\tlater\r\n"
      "\tcorner_5_brake_m\tlater\n"
      "Lighthouse Bend\tcorner_21_brake_m\tlater\r";
  return facts;
}

constexpr const char* kHairpinEarlierEn =
    "Harbour Hairpin: on the last lap you braked {corner_1_brake_m} m earlier than on your best; "
    "brake later.";

TEST(claims_corner_advice_check, advice_held_to_the_corner_s_finding) {
  struct Row {
    const char* text;
    bool portuguese;
    Flags want;
  };
  const Row rows[] = {
      // Harbour Hairpin's finding: brake_later, exit.
      {"Brake later into Harbour Hairpin.", false, {}},
      {"At Harbour Hairpin, brake later and work on the exit.", false, {}},
      {"Harbour Hairpin: brake earlier, on your marker.",
       false,
       {{"Harbour Hairpin: brake earlier, on your marker.", kHairpinEarlierEn}}},
      {"Harbour Hairpin: defend, brake earlier.",
       true,
       {{"Harbour Hairpin: defend, brake earlier.",
         "Harbour Hairpin: na última volta você freou {corner_1_brake_m} metros mais cedo que na "
         "sua melhor; freia mais tarde."}}},
      // One fix of two backed: flagged; the recent laps' brake point.
      {"Into turn 8, brake later and carry more speed.",
       false,
       {{"Into turn 8, brake later and carry more speed.",
         "Moinho: on the recent laps you braked {corner_4_brake3_m} m later on average than on "
         "your best; brake later."}}},
      // The first brake line of a corner decides, even when it is short.
      {"Esses: brake later.",
       false,
       {{"Esses: brake later.", "Esses: a touch less brake pressure."}}},
      {"Variante Nord: carry more speed.",
       false,
       {{"Variante Nord: carry more speed.", std::nullopt}}},
      {"Lighthouse Bend: more speed there.",
       false,
       {{"Lighthouse Bend: more speed there.", std::nullopt}}},
      {"Lighthouse Bend: brake later.",
       false,
       {{"Lighthouse Bend: brake later.",
         "Lighthouse Bend: on the last lap you braked {corner_21_brake_m} m later than on your "
         "best."}}},
      // The corner carries to the next sentence; two corners clear it.
      {"Harbour Hairpin is next. Brake earlier there.",
       false,
       {{"Brake earlier there.", kHairpinEarlierEn}}},
      {"Brake earlier at Harbour Hairpin and turn 8. Then brake earlier again.", false, {}},
      {"You lose {corner_delta} there, brake earlier. Turn 1 next.",
       false,
       {{"You lose {corner_delta} there, brake earlier.",
         "Moinho: on the recent laps you braked {corner_4_brake3_m} m later on average than on "
         "your best; brake later."}}},
      // Rival talk is not checked, but its corner carries on.
      {"Defend into Harbour Hairpin, brake earlier. Brake earlier there.",
       false,
       {{"Brake earlier there.", kHairpinEarlierEn}}},
      {"{driver_ahead} brakes early at Harbour Hairpin, brake earlier.", false, {}},
      {"Souza brakes at Harbour Hairpin, you brake earlier.", false, {}},
      {"Segura ele na Harbour Hairpin, antecipa a freada.", true, {}},
      {"Segura ele na Harbour Hairpin, antecipa a freada.",
       false,
       {{"Segura ele na Harbour Hairpin, antecipa a freada.", kHairpinEarlierEn}}},
      // A corner without a name is never said.
      {"You lose {corner_5_loss} there, brake later.",
       false,
       {{"You lose {corner_5_loss} there, brake later.", std::nullopt}}},
  };
  const InstalledSwitches switches{{"nr.speak_recheck", true}};
  const Facts facts = advice_facts();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(claims_corner_advice_check(row.text, facts, row.portuguese), row.want);
  }
}

TEST(claims_corner_advice_check, nothing_to_hold_advice_to) {
  const InstalledSwitches switches{{"nr.speak_recheck", true}};
  Facts facts = advice_facts();
  // A worst corner that is no corner of the list: the loss sentence and the
  // ones after it have no corner.
  facts["worst_corner"] = "Moinho Velho";
  EXPECT_EQ(claims_corner_advice_check(
                "You lose {corner_delta} there, brake earlier. Brake earlier again.", facts, false),
            Flags{});
  facts.erase("corner_fixes");
  EXPECT_EQ(claims_corner_advice_check("Harbour Hairpin: brake earlier.", facts, false), Flags{});
}

TEST(claims_corner_advice_check, corners_without_findings_only_with_the_recheck) {
  const Facts facts = advice_facts();
  const InstalledSwitches switches{{"nr.speak_recheck", false}};
  EXPECT_EQ(claims_corner_advice_check("Lighthouse Bend: brake later.", facts, false), Flags{});
}

}  // namespace
}  // namespace wendivalo::engine
