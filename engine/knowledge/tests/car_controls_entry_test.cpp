/*
 * Compares the complete list of lines that car_controls_lines gives for the player's car, so
 * wording, order and left-out controls are tested together. The snapshot selects a document from
 * the fixture library, that document supplies the sentences, and the facts decide whether a line
 * also mentions the live setting.
 */
#include "engine/knowledge/car_controls_entry.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/digest/digest_state.h"
#include "engine/knowledge/tests/car_knowledge_fixture.h"
#include "engine/knowledge/tests/control_words.h"

namespace wendivalo::engine {
namespace {

using snapshot::Sim;

// Spelled out in the test, so a changed wording in the engine fails here. It is expected as the
// last line, and only for an iRacing car that has other lines.
constexpr std::string_view kIracingLine =
    "car control: the game does not give the live setting here, so never say what it is now, "
    "only which way it goes";

// Uses EXPECT and not ASSERT because a fatal assertion returns without a value, which does not
// compile in a function that returns one.
std::vector<std::string> texts_of(const std::vector<SkillNote>& lines) {
  std::vector<std::string> texts;
  for (const SkillNote& line : lines) {
    EXPECT_FALSE(line.news) << line.text;  // every line waits to be asked for
    texts.push_back(line.text);
  }
  return texts;
}

// The live part needs both the setting and its maximum: without tc_max the hypercar's TC line
// loses "now {tc} of {tc_max}" and nothing else changes. The placeholders stay in the text as they
// are; the figures 5 and 11 from the facts must not appear in it.
TEST(car_controls_lines, words_each_adjustable_control_of_the_player_car) {
  const std::vector<CarKnowledge> library = car_fixture::fixture_library();
  using car_fixture::player_in;
  using Texts = std::vector<std::string>;
  struct Case {
    std::string_view what;
    snapshot::GameSnapshot snap;
    Facts facts;
    Texts want;
  };
  // The same car has five lines in the GT3 case below, so an empty result here can come only from
  // the missing player.
  snapshot::GameSnapshot nobody = player_in(Sim::iracing, "", "BMW M4 GT3 EVO");
  nobody.cars.pop_back();
  // Controls of unconfirmed direction share one line after the others, with "them" for two names
  // and "it" for one. The live setting never rescues such a control: the LMP2 case has abs and
  // abs_max, yet its abs appears only on that shared line.
  const Case cases[] = {
      {"hypercar",
       player_in(Sim::lmu, "Hypercar", ""),
       {{"tc", "5"}, {"tc_max", "11"}},
       {"car control, the Hypercar's Brake bias: " + std::string(kForward) +
            "; Use the bias buttons on the wheel",
        // "forward" within 60 characters of "higher".
        "car control, the Hypercar's Brake migration: " + std::string(kForward),
        "car control, the Hypercar's Traction control (TC): a higher number is more traction "
        "control; now {tc} of {tc_max}; reportedly, turn the TC rotary on the wheel",
        "car control, the Hypercar's Regen level: A higher level recovers more energy under "
        "braking",
        "car control, the Hypercar's Motor map: A higher map deploys more electric power",
        "car control, the Hypercar: which way TC slip angle and TC power cut go is not "
        "confirmed: never say up or down for them, only that it changes the car"}},
      {"hypercar without tc_max",
       player_in(Sim::lmu, "Hypercar", ""),
       {{"tc", "5"}},
       {"car control, the Hypercar's Brake bias: " + std::string(kForward) +
            "; Use the bias buttons on the wheel",
        "car control, the Hypercar's Brake migration: " + std::string(kForward),
        "car control, the Hypercar's Traction control (TC): a higher number is more traction "
        "control; reportedly, turn the TC rotary on the wheel",
        "car control, the Hypercar's Regen level: A higher level recovers more energy under "
        "braking",
        "car control, the Hypercar's Motor map: A higher map deploys more electric power",
        "car control, the Hypercar: which way TC slip angle and TC power cut go is not "
        "confirmed: never say up or down for them, only that it changes the car"}},
      {"iracing gt3",
       player_in(Sim::iracing, "", "BMW M4 GT3 EVO"),
       {{"abs", "4"}, {"abs_max", "11"}},
       // "front" lies beyond 60 characters of "higher": the direction's own
       // sentence; the TC reads unknown and gives its own sentence too; the
       // ABS how text speaks of a number and is left out.
       {"car control, the GT3's Brake bias: Higher puts a larger share of the total braking "
        "force on the axle at the front of the car",
        "car control, the GT3's Traction control: Inverted on some models, so check the car",
        "car control, the GT3's ABS: a higher number is more ABS; now {abs} of {abs_max}",
        "car control, the GT3: which way Engine map go is not confirmed: never say up or down "
        "for it, only that it changes the car",
        std::string(kIracingLine)}},
      {"no radio name, a control without a name or direction",
       player_in(Sim::lmu, "LMP2", ""),
       {{"abs", "1"}, {"abs_max", "1"}},
       {"car control, this car's TC: a higher number is more traction control",
        "car control, this car: which way abs go is not confirmed: never say up or down for it, "
        "only that it changes the car"}},
      {"an iRacing car with nothing adjustable gets no iRacing line either",
       player_in(Sim::iracing, "", "Porsche 911 Cup"),
       {},
       {}},
      {"no document", player_in(Sim::iracing, "", "Ferrari"), {}, {}},
      {"no player car", nobody, {}, {}},
  };
  // One const digest serves all cases, so none of them can change what the next one sees.
  const DigestState digest;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const EntryContext context{c.snap, c.facts, digest, ""};
    // The vectors compare element by element, so a line in the wrong place fails like a wrong
    // word.
    EXPECT_EQ(texts_of(car_controls_lines(library, context)), c.want);
  }
}

}  // namespace
}  // namespace wendivalo::engine
