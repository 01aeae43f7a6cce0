/*
 * Checks how a traction control or ABS setting turns into facts and words. One path goes from
 * table rows to the tc and abs facts and from those to a word; the other goes from the player's
 * car document straight to the word or to the direction facts. Written facts are compared as whole
 * maps, so a surplus fact fails just as a missing one does. The last test changes the installed
 * feature switches, which outlive a test, and restores them through a guard.
 */
#include "engine/knowledge/car_control_facts.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/features/feature_registry.h"
#include "engine/knowledge/tests/car_knowledge_fixture.h"

namespace wendivalo::engine {
namespace {

using snapshot::Sim;
using Word = std::optional<std::string_view>;

// The gaps matter as much as the rows: the Mercedes has no ABS row, the Ford has no TC row and no
// off position, and no row carries the EVO name that the cases below ask for.
constexpr std::string_view kSystemRowsJson = R"json([
  {"game": "iracing", "car": "BMW M4 GT3", "system": "tc", "present": true,
   "higher_is": "more", "min": 1, "max": 9, "off_at": 10, "conf": "V"},
  {"game": "iracing", "car": "BMW M4 GT3", "system": "abs", "present": true,
   "higher_is": "more", "min": 1, "max": 11, "off_at": 12, "conf": "V"},
  {"game": "iracing", "car": "Mercedes-AMG GT3 2020", "system": "tc", "present": true,
   "higher_is": "less", "min": 1, "max": 11, "off_at": 12, "conf": "V"},
  {"game": "iracing", "car": "Ford GT GT3", "system": "abs", "present": true,
   "higher_is": "more", "min": 1, "max": 11, "conf": "V"}
])json";

// Copies the facts into an ordered map, so that one comparison covers every key and value and a
// failure prints them in key order.
std::map<std::string, std::string> sorted(const Facts& facts) {
  return {facts.begin(), facts.end()};
}

// A system is written as a group of three facts or not at all: a setting outside its row's minimum
// and maximum leaves out the maximum and the direction too.
TEST(cars_kb_control_facts, writes_the_setting_scale_and_way_of_a_dial_on_its_scale) {
  const std::vector<Row> table = car_systems_from_text(kSystemRowsJson);
  // Checked first because several cases expect no facts, and those would also pass on an empty
  // table.
  ASSERT_EQ(table.size(), 4u);
  using Map = std::map<std::string, std::string>;
  struct Case {
    std::string_view car;
    std::uint8_t tc;
    std::uint8_t abs;
    Map want;
  };
  // In the first case TC 6 lies within 1 to 9 and is written, while ABS 12 lies past 11 and is
  // not. The Mercedes gets TC facts alone although its ABS setting is also 3, because no row
  // describes that system.
  const Case cases[] = {
      // ABS 12 is the row's off position.
      {"BMW M4 GT3 EVO", 6, 12, {{"tc", "6"}, {"tc_max", "9"}, {"tc_dir", "more"}}},
      {"BMW M4 GT3 EVO",
       10,
       11,
       {{"abs", "11"}, {"abs_max", "11"}, {"abs_dir", "more"}}},  // TC 10 is off
      {"BMW M4 GT3 EVO", 0, 0, {}},                               // below the minimum
      {"BMW M4 GT3 EVO",
       9,
       1,
       {{"tc", "9"},
        {"tc_max", "9"},
        {"tc_dir", "more"},
        {"abs", "1"},
        {"abs_max", "11"},
        {"abs_dir", "more"}}},
      {"Mercedes-AMG GT3 2020", 3, 3, {{"tc", "3"}, {"tc_max", "11"}, {"tc_dir", "less"}}},
      {"Ford GT GT3", 0, 12, {}},  // above the maximum; no off position given
      {"Unknown car", 3, 3, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.car) + " tc " + std::to_string(c.tc));
    Facts facts;
    cars_kb_control_facts(table, c.car, c.tc, c.abs, facts);
    EXPECT_EQ(sorted(facts), c.want);
  }

  // Facts already present are overwritten only by a group that is written. TC 2 is on the scale
  // and replaces "99" and "less"; ABS 12 is off, so the older "4" stays. A caller that wants no
  // leftovers must start from facts without them.
  Facts facts{{"tc", "99"}, {"tc_dir", "less"}, {"abs", "4"}};
  cars_kb_control_facts(table, "BMW M4 GT3", 2, 12, facts);
  EXPECT_EQ(sorted(facts), (Map{{"tc", "2"}, {"tc_max", "9"}, {"tc_dir", "more"}, {"abs", "4"}}));
}

// The maximum arrives as text and counts only as a whole number that a setting can reach: "+9" is
// read, while "-9", "9.0" and "300", which is more than a std::uint8_t holds, give no word. At or
// above the maximum the word is "top", so 12 against 9 is "top" and 8 is "up".
TEST(facts_tc_scale, gives_a_word_only_on_a_more_scale) {
  struct Case {
    std::optional<std::string> tc_max;
    std::optional<std::string> tc_dir;
    std::uint8_t tc;
    Word want;
  };
  const Case cases[] = {
      {"9", "more", 9, "top"},       {"9", "more", 8, "up"},  {"9", "more", 12, "top"},
      {"+9", "more", 8, "up"},       {"-9", "more", 8, {}},   {"9.0", "more", 8, {}},
      {"300", "more", 8, {}},        {"9", "less", 8, {}},    {"9", std::nullopt, 8, {}},
      {std::nullopt, "more", 8, {}}, {"0", "more", 0, "top"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tc_max.value_or("-") + " " + c.tc_dir.value_or("-") + " " +
                 std::to_string(c.tc));
    Facts facts;
    // Written only when the case has a value, so that a missing fact is tested as a missing key
    // and not as an empty text.
    if (c.tc_max) facts["tc_max"] = *c.tc_max;
    if (c.tc_dir) facts["tc_dir"] = *c.tc_dir;
    EXPECT_EQ(facts_tc_scale(facts, c.tc), c.want);
  }

  // A "less" scale from the table gives no word.
  Facts facts;
  // TC 3 of 11 would be "up" on a "more" scale, so the empty answer comes from the direction that
  // the table wrote.
  cars_kb_control_facts(car_systems_from_text(kSystemRowsJson), "Mercedes-AMG GT3 2020", 3, 3,
                        facts);
  EXPECT_EQ(facts_tc_scale(facts, 3), Word{});
}

// Only the first TC control counts here. The Porsche 911 Cup gets no word because that control is
// unconfirmed, though car_controls_direction_facts moves on to a later one for the same car. A
// maximum of 0 gives no word either, unlike facts_tc_scale above, where 0 of "0" is "top".
TEST(car_controls_tc_word, reads_the_first_tc_control_of_the_player_document) {
  const std::vector<CarKnowledge> library = car_fixture::fixture_library();
  using car_fixture::player_in;
  struct Case {
    std::string_view what;
    snapshot::GameSnapshot snap;
    std::uint8_t tc;
    std::uint8_t tc_max;
    Word want;
  };
  snapshot::GameSnapshot nobody = player_in(Sim::lmu, "Hypercar", "");
  nobody.cars.pop_back();
  const Case cases[] = {
      {"hypercar at the top", player_in(Sim::lmu, "Hypercar", ""), 11, 11, "top"},
      {"hypercar below it", player_in(Sim::lmu, "Hypercar", ""), 7, 11, "up"},
      {"a maximum of zero", player_in(Sim::lmu, "Hypercar", ""), 0, 0, {}},
      {"a sourced direction", player_in(Sim::lmu, "LMP2", ""), 3, 11, "up"},
      {"a direction that settles nothing",
       player_in(Sim::iracing, "", "Mercedes-AMG GT4"),
       3,
       11,
       {}},
      {"not a number scale", player_in(Sim::f1, "", ""), 1, 2, {}},
      {"the first tc control is unconfirmed",
       player_in(Sim::iracing, "", "Porsche 911 Cup"),
       3,
       11,
       {}},
      {"no controls", player_in(Sim::f1, "", "", "", true), 1, 2, {}},
      {"no document", player_in(Sim::lmu, "GT4", ""), 1, 2, {}},
      {"no player car", nobody, 1, 2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(car_controls_tc_word(library, c.snap, c.tc, c.tc_max), c.want);
  }
}

// Turns a switch off for the length of a test through the installed set.
class SwitchOff {
 public:
  // before_ takes its copy before anything is installed. The new set differs from it in one flag,
  // so the other switches keep their state during the test.
  explicit SwitchOff(const std::string& name) : before_(feature_overrides_current()) {
    Set set = before_;
    set.flags.insert_or_assign(name, false);
    feature_overrides_install(std::move(set));
  }
  // Runs also when a failed assertion leaves the test early, so later tests in the same process do
  // not inherit the switched-off flag.
  ~SwitchOff() { feature_overrides_install(before_); }
  // A copied guard would install the old set a second time, possibly over a newer one.
  SwitchOff(const SwitchOff&) = delete;
  SwitchOff& operator=(const SwitchOff&) = delete;

 private:
  // The whole set is kept, not the single flag, because the flag may have been absent before and
  // has to be absent again afterwards.
  Set before_;
};

// The value names which way of turning gives more of the system: "lower" for the cup car means
// that a smaller number is more traction control.
TEST(car_controls_direction_facts, takes_the_first_control_whose_way_is_settled) {
  const std::vector<CarKnowledge> library = car_fixture::fixture_library();
  using car_fixture::player_in;
  using Map = std::map<std::string, std::string>;
  struct Case {
    std::string_view what;
    snapshot::GameSnapshot snap;
    Map want;
  };
  const Case cases[] = {
      // Its ABS direction is unconfirmed.
      {"lmgt3", player_in(Sim::lmu, "LMGT3", ""), {{"kb_tc_more", "higher"}}},
      // Both "tc" controls and the ABS read unknown.
      {"gt4", player_in(Sim::iracing, "", "BMW M4 G82 GT4 EVO"), {}},
      {"gt3", player_in(Sim::iracing, "", "BMW M4 GT3 EVO"), {{"kb_abs_more", "higher"}}},
      // The unconfirmed first control is passed over; adjustable plays no part.
      {"cup", player_in(Sim::iracing, "", "Porsche 911 Cup"), {{"kb_tc_more", "lower"}}},
      {"no document", player_in(Sim::iracing, "", "Ferrari"), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Facts facts;
    car_controls_direction_facts(library, c.snap, facts);
    EXPECT_EQ(sorted(facts), c.want);
  }

  // Created after the loop because the cases there need the switch on. The LMGT3 car gave
  // kb_tc_more above, so empty facts here can come only from the switch.
  const SwitchOff off("sk.car_controls");
  Facts facts;
  car_controls_direction_facts(library, player_in(Sim::lmu, "LMGT3", ""), facts);
  EXPECT_TRUE(facts.empty());
}

}  // namespace
}  // namespace wendivalo::engine
