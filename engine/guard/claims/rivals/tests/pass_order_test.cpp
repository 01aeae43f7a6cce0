/*
 * Checks claims of a pass against the class order and the calls made before.
 * claims_class_pass_check cuts a clause that says the driver passed a car still ahead in class, or
 * that a car not ahead got by him, and wants a place gain behind a pass by the driver; it returns
 * what is left, tidied, or nothing. claims_place_gain_called tells whether such a gain is recent
 * enough, and its result goes in as the last argument. claims_pass_names_check compares the car
 * said to be passed with the one the calls name.
 */
#include "engine/guard/claims/rivals/pass_order.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wendivalo::engine {
namespace {

constexpr std::optional<std::string_view> kNothing = std::nullopt;

struct PassCase {
  std::string_view text;
  bool halden_ahead;
  std::optional<std::string_view> expected;
};

Facts halden_facts(bool ahead) {
  Facts facts = {{"rivals", "Kai Halden\nLee Halden\nAna Brandt"}};
  // Without this key neither Halden is ahead in class, so a pass of Halden stands and one by
  // Halden is cut.
  if (ahead) facts["class_ahead"] = "Kai Halden";
  return facts;
}

// The gain defaults to true, so the order rule alone decides in tests that leave it out.
std::optional<std::string> checked(std::string_view text, bool ahead, bool portuguese,
                                   bool gain = true) {
  return claims_class_pass_check(text, halden_facts(ahead), portuguese, gain);
}

TEST(claims_class_pass_check, holds_english_passes_to_the_class_order) {
  // The placeholders carry their own place: the car behind cannot have passed, so "{driver_behind}
  // passed" is turned into "Passed {driver_behind}", and for the car ahead the words become "got
  // by". "{driver_behind} passed you" leaves no such reading and is cut. The rest gets capitals
  // and single spaces, so "ok.  push now" changes without a pass in it.
  const PassCase cases[] = {
      {"You passed {driver_ahead}.", false, kNothing},
      {"{driver_behind} passed", false, "Passed {driver_behind}"},
      {"{driver_ahead} passed", false, "{driver_ahead} got by"},
      {"{driver_behind} passed you", false, kNothing},
      {"{driver_ahead} passed you", false, "{driver_ahead} passed you"},
      {"Good move, you got by Halden!", false, "Good move, you got by Halden!"},
      {"Good move, you got by Halden!", true, "Good move!"},
      {"Halden got by", true, "Halden got by"},
      {"Halden got by", false, kNothing},
      {"halden passed", true, "Halden passed"},      // names are case-sensitive
      {"Halden is close", true, "Halden is close"},  // no pass phrase
      {"Brandt passed you, push", false, "Push"},    // Brandt is not ahead
      {"ok.  push now", false, "Ok. Push now"},
      {"{driver_behind} PASSED", false, "Passed {driver_behind}"},  // pass words in any case
      {"Halden OVERTOOK you, push", false, "Push"},
  };
  for (const PassCase& c : cases) {
    EXPECT_EQ(checked(c.text, c.halden_ahead, false), c.expected)
        << c.text << " ahead " << c.halden_ahead;
  }
}

TEST(claims_class_pass_check, holds_portuguese_passes_to_the_class_order) {
  // The verb form tells who passed: "passamos" is our pass even after Halden's name, while
  // "passou" with Halden in front is Halden's. The same class order therefore gives them opposite
  // results.
  const PassCase cases[] = {
      {"Ultrapassamos o Halden", true, kNothing},
      {"Ultrapassamos o Halden", false, "Ultrapassamos o Halden"},
      {"o Halden passamos", false, "O Halden passamos"},
      {"o Halden passamos", true, kNothing},
      {"o Halden passou", true, "O Halden passou"},
      {"o Halden passou", false, kNothing},
  };
  for (const PassCase& c : cases) {
    EXPECT_EQ(checked(c.text, c.halden_ahead, true), c.expected)
        << c.text << " ahead " << c.halden_ahead;
  }
}

TEST(claims_class_pass_check, first_rival_line_of_a_surname_decides) {
  // "Lee Halden" shares the surname: Kai's line, which is ahead, decides.
  EXPECT_EQ(checked("Passed Halden", true, false), kNothing);
  // Lee is ahead this time, but Kai's line comes first and Kai is not, so the pass of Halden
  // stands.
  Facts facts = halden_facts(false);
  facts["class_ahead"] = "Lee Halden";
  EXPECT_EQ(claims_class_pass_check("Passed Halden", facts, false, true), "Passed Halden");
  // Without rivals only the placeholders name cars.
  EXPECT_EQ(claims_class_pass_check("Halden got by", Facts{}, false, true), "Halden got by");
}

TEST(claims_class_pass_check, a_pass_by_the_driver_needs_a_place_gain_called) {
  // Whoever is named: nobody of the field, a rival behind, the car behind,
  // nobody at all. A gain called 30 s ago still backs the claim; one called
  // 31 s ago, or a place lost, backs nothing.
  struct GainCase {
    std::string_view text;
    bool portuguese;
    std::optional<std::string_view> cut;
  };
  const GainCase cases[] = {
      {"Passed Whitaker, great move", false, "Great move"},
      {"Passed Halden, great move", false, "Great move"},
      {"Passed {driver_behind}, great move", false, "Great move"},
      {"Passed him, great move", false, "Great move"},
      {"Passou o Whitaker, boa", true, "Boa"},
      {"Passou o Halden, boa", true, "Boa"},
      {"Passou o {driver_behind}, boa", true, "Boa"},
      {"Passou o Whitaker!", true, kNothing},
  };
  // Called at second 100. Asked at 131 it is 31 s old and backs nothing; at 130 it is 30 s old,
  // still inside the limit, and the text must come back unchanged.
  const MoveCall gain{100, true};
  for (const GainCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(checked(c.text, false, c.portuguese, claims_place_gain_called(gain, 131)), c.cut);
    EXPECT_EQ(
        checked(c.text, false, c.portuguese, claims_place_gain_called(MoveCall{100, false}, 110)),
        c.cut);
    EXPECT_EQ(checked(c.text, false, c.portuguese, claims_place_gain_called(gain, 130)),
              std::string(c.text));
  }
  // A pass needs no name to be cut: "Got him" goes, and the sentence after it stays.
  EXPECT_EQ(checked("Got him! Keep it clean", false, false, false), "Keep it clean");
  EXPECT_EQ(checked("Good move, you got by Halden!", false, false, false), "Good move!");
  EXPECT_EQ(checked("Você passou o Silveira", false, true, false), kNothing);
  EXPECT_EQ(checked("Ultrapassou o Silveira, boa", false, true, false), "Boa");
  // A car getting by the driver is not his pass.
  EXPECT_EQ(checked("{driver_ahead} passed you", false, false, false), "{driver_ahead} passed you");
  EXPECT_EQ(checked("Ele te passou", false, true, false), "Ele te passou");
}

TEST(claims_class_pass_check, every_pass_wording_needs_a_place_gain_called) {
  // Kai Halden is not ahead in class here, so only the place-gain rule can
  // cut these: without a gain the pass clause goes, with one it stays.
  struct WordingCase {
    std::string_view text;
    bool portuguese;
    std::optional<std::string_view> without_gain;
  };
  // The cut takes the pass clause with its comma and gives the rest a capital; the point in "1.4"
  // does not end a clause.
  const WordingCase cases[] = {
      {"Great pass on Halden, 1.4 to the next car", false, "1.4 to the next car"},
      {"Nice overtake on Halden, keep going", false, "Keep going"},
      {"You overtook Halden, keep going", false, "Keep going"},
      {"Overtook him, keep going", false, "Keep going"},
      {"You've overtaken Halden, keep going", false, "Keep going"},
      {"Got past Halden, keep going", false, "Keep going"},
      {"You went past him, keep going", false, "Keep going"},
      {"Great pass on the outside, keep going", false, "Keep going"},
      {"Boa ultrapassagem no Halden, segue", true, "Segue"},
      {"Boa ultrapassagem, segue", true, "Segue"},
      {"Passou por Halden, segue", true, "Segue"},
      {"Você passou pelo Halden, segue", true, "Segue"},
      {"Já passou por ele, segue", true, "Segue"},
  };
  // Each wording runs twice: surviving with the gain shows that the cut came from the missing gain
  // and not from the order.
  for (const WordingCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(checked(c.text, false, c.portuguese, false), c.without_gain);
    EXPECT_EQ(checked(c.text, false, c.portuguese, true), std::string(c.text));
  }
  // A pass of the car still ahead in class is cut, gain or no gain.
  EXPECT_EQ(checked("Great pass on Halden, 1.4 to the next car", true, false, true),
            "1.4 to the next car");
  EXPECT_EQ(checked("Boa ultrapassagem no Halden, segue", true, true, true), "Segue");
}

TEST(claims_class_pass_check, a_car_getting_by_or_a_pass_to_come_is_no_pass_of_the_driver) {
  const std::string_view kept[] = {
      "Halden overtook you, stay with him",  // Halden is ahead now
      "He overtook you, stay with him",
      "He got past, stay with him",
      "You got passed by Halden, stay with him",
      "You've been overtaken, stay with him",
      "Try a pass on Halden into turn one",
      "Pass on the outside at the hairpin",
      "You can make the pass on him",
      "Set up the overtake on Halden",
      "Use overtake on the straight",
  };
  for (const std::string_view text : kept) {
    // Halden is ahead and no gain was called, so a text read as the driver's pass of Halden would
    // break both rules; coming back whole shows that it was not read so.
    EXPECT_EQ(checked(text, true, false, false), std::string(text)) << text;
  }
  // "Passou pela zebra" is running over a kerb, though it opens much like "Passou por Halden"; a
  // penalty for overtaking or a ban on it claims no pass either.
  const std::string_view kept_pt[] = {
      "O Halden passou por você, segura",      "Tenta a ultrapassagem no Halden",
      "Sem ultrapassagem na amarela",          "Penalidade por ultrapassagem na amarela",
      "Passou pela zebra na curva 3, cuidado",
  };
  for (const std::string_view text : kept_pt) {
    EXPECT_EQ(checked(text, true, true, false), std::string(text)) << text;
  }
  // Halden got by and is not ahead: that pass is against the order.
  EXPECT_EQ(checked("Halden overtook you, stay with him", false, false, false), "Stay with him");
}

TEST(claims_place_gain_called, only_a_gain_of_the_last_30_s) {
  EXPECT_TRUE(claims_place_gain_called(MoveCall{100, true}, 120));
  EXPECT_TRUE(claims_place_gain_called(MoveCall{100, true}, 130));
  EXPECT_FALSE(claims_place_gain_called(MoveCall{100, true}, 131));
  EXPECT_FALSE(claims_place_gain_called(MoveCall{100, false}, 110));
  // No call made yet counts as no gain.
  EXPECT_FALSE(claims_place_gain_called(std::nullopt, 110));
}

TEST(claims_pass_names_check, the_passed_car_must_be_one_the_calls_name) {
  // Surnames are given in lower case; sentences and calls may have capitals and still match.
  const std::vector<std::string> surnames = {"telver", "marrick"};
  const PhraseBook& book = phrase_book_for(false);
  const std::vector<std::string> marrick = {"Position gained on Marrick, P4"};
  const std::vector<std::string> telver = {"up to p4, telver behind"};
  const std::vector<std::string> nobody = {"position gained"};
  // True marks a mismatch: Telver is claimed while the call names Marrick.
  EXPECT_TRUE(claims_pass_names_check("We passed Telver", marrick, surnames, book));
  // A call without a name contradicts nothing, so there is no mismatch.
  EXPECT_FALSE(claims_pass_names_check("We passed Telver", nobody, surnames, book));
  EXPECT_FALSE(claims_pass_names_check("We passed Telver", telver, surnames, book));
  // One of the two names claimed is in the call, and that is enough.
  EXPECT_FALSE(claims_pass_names_check("we passed telver and marrick", marrick, surnames, book));
  // Surnames match whole words, so "telverson" is not Telver.
  EXPECT_FALSE(claims_pass_names_check("we passed telverson", marrick, surnames, book));
  EXPECT_FALSE(claims_pass_names_check("Telver is close", marrick, surnames, book));
  // Every pass wording names the passed car.
  for (const std::string_view sentence :
       {"Great pass on Telver", "You overtook Telver", "You went past Telver"})
    EXPECT_TRUE(claims_pass_names_check(sentence, marrick, surnames, book)) << sentence;
  const PhraseBook& pt = phrase_book_for(true);
  for (const std::string_view sentence : {"Você passou pelo Telver", "Boa ultrapassagem no Telver"})
    EXPECT_TRUE(claims_pass_names_check(sentence, marrick, surnames, pt)) << sentence;
}

}  // namespace
}  // namespace wendivalo::engine
