#include "engine/guard/grounding/place_grounding.h"

#include <gtest/gtest.h>

#include <span>
#include <string_view>

#include "engine/guard/grounding/tests/grounding_rows.h"

namespace wendivalo::engine {
namespace {

void expect_place_rows(std::span<const GroundingRow> rows, const Facts& facts) {
  for (const GroundingRow& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(ground_places(row.text, facts), row.want);
  }
}

TEST(ground_places, binds_place_tokens_by_their_digits_as_text) {
  const Facts facts{{"class_place", "3"}, {"start_class_place", "3"}, {"place", "12"}};
  const GroundingRow rows[] = {
      {"P3 now", "P{class_place} now"},  // the first key in order wins
      {"(P3), hold it", "(P{class_place}), hold it"},
      {"P3P4", "P3P4"},  // a letter after the digits: neither is a token
      {"P3rd", "P3rd"},
      {"GP3", "GP3"},
      {"P3x", "P3x"},
      {"P 3", "P 3"},
      {"PP3", "PP3"},
      {"P03", "P03"},  // text equality, not numeric
      {"P4", "P4"},
      {"ÉP3", "ÉP3"},  // a Unicode letter before the "P"
      {"P12 overall", "P{place} overall"},
      {"P12 in the race", "P{class_place} in the race"},
      {"P", "P"},
      {"", ""},
  };
  expect_place_rows(rows, facts);
  EXPECT_EQ(ground_places("P3 now", Facts{}), "P3 now");
  EXPECT_EQ(ground_places("P3", Facts{{"class_place", "03"}}), "P3");
}

// A place binds only to a place fact of the car the sentence is about.
TEST(ground_places, binds_only_a_place_of_the_car_spoken_of) {
  const Facts p5{{"class_place", "5"},
                 {"place", "9"},
                 {"start_class_place", "7"},
                 {"podium_place", "3"},
                 {"podium_driver", "Rui Tavares"},
                 {"leader_place", "1"},
                 {"leader_driver", "Ivo Bexley"},
                 {"two_ahead_place", "3"},
                 {"two_ahead_driver", "Rui Tavares"},
                 {"driver_ahead", "Tom Quist"},
                 {"drivers", "Ivo Bexley\nTom Quist\nRui Tavares\nLia Moss"}};
  const GroundingRow rows[] = {
      {"You're up to P3", "You're up to P3"},
      {"P3 is yours", "P3 is yours"},
      {"You're P5, Tavares is P3.", "You're P{class_place}, Tavares is P{podium_place}."},
      {"Tavares in P3. You're P5.", "Tavares in P{podium_place}. You're P{class_place}."},
      {"TAVARES in P3", "TAVARES in P{podium_place}"},  // names in any case
      {"The podium is P3", "The podium is P{podium_place}"},
      {"O pódio é P3", "O pódio é P{podium_place}"},
      {"Bexley leads, P1", "Bexley leads, P{leader_place}"},
      {"The leader, P1, is 20 seconds up", "The leader, P{leader_place}, is 20 seconds up"},
      {"{leader_driver} in P1", "{leader_driver} in P{leader_place}"},
      {"Quist is P5", "Quist is P5"},  // a rival with no place fact
      {"Moss is P5", "Moss is P5"},    // any driver of the field
      {"He's P5", "He's P5"},
      {"{driver_ahead} P5", "{driver_ahead} P5"},
      {"Tavares P5", "Tavares P5"},  // a rival is never said at the driver's place
      {"Last lap, P5, Quist 0.3 ahead", "Last lap, P{class_place}, Quist 0.3 ahead"},
      {"Quist in P4, you're P5", "Quist in P4, you're P{class_place}"},
      {"P3 is the podium", "P{podium_place} is the podium"},
      {"Started P7, now P5", "Started P{start_class_place}, now P{class_place}"},
      {"Now P7", "Now P7"},  // the start place only where the start is spoken of
      {"Largou P7, agora P5", "Largou P{start_class_place}, agora P{class_place}"},
      {"P9 overall", "P{place} overall"},
      {"Boa, você tá P5", "Boa, você tá P{class_place}"},
  };
  expect_place_rows(rows, p5);

  // A number ending a driver's name is no surname: "2 laps" names nobody.
  const Facts numbered{{"class_place", "7"}, {"drivers", "Driver 2\nDriver 17"}};
  EXPECT_EQ(ground_places("2 laps to go, P7", numbered), "2 laps to go, P{class_place}");
  EXPECT_EQ(ground_places("Driver 17 is P7", numbered), "Driver 17 is P7");

  const Facts p3{{"class_place", "3"}, {"podium_place", "3"}};
  EXPECT_EQ(ground_places("You're up to P3", p3), "You're up to P{class_place}");
}

// An ordinal said as a place binds like "P" and digits: to the place fact of
// the car spoken of, its article and place noun with it; any other stays a
// word (and line rule 6 rejects it as a number no fact backs).
TEST(ground_places, binds_ordinals_said_as_places) {
  const Facts p5{{"class_place", "5"},
                 {"place", "9"},
                 {"start_class_place", "7"},
                 {"podium_place", "3"},
                 {"podium_driver", "Rui Tavares"},
                 {"leader_place", "1"},
                 {"leader_driver", "Ivo Bexley"},
                 {"driver_ahead", "Tom Quist"},
                 {"drivers", "Ivo Bexley\nTom Quist\nRui Tavares\nLia Moss"}};
  const GroundingRow rows[] = {
      {"Você é quinto, segura o ritmo.", "Você é P{class_place}, segura o ritmo."},
      {"Você é terceiro, segura o ritmo.", "Você é terceiro, segura o ritmo."},
      {"Você é o quinto agora", "Você é P{class_place} agora"},
      {"Tá em quinto lugar na classe", "Tá em P{class_place} na classe"},
      {"Na quinta posição, boa", "Na P{class_place}, boa"},
      {"You're fifth, keep it clean", "You're P{class_place}, keep it clean"},
      {"You're third, keep it clean", "You're third, keep it clean"},
      {"Fifth place, 1.2 to Quist", "P{class_place}, 1.2 to Quist"},
      {"In the fifth place now", "In P{class_place} now"},
      {"Ninth overall", "P{place} overall"},  // first in its clause, a place word after it
      {"Ninth", "Ninth"},                     // nothing says it is a place
      {"You're ninth overall", "You're P{place} overall"},
      {"Tavares is third", "Tavares is P{podium_place}"},
      {"Tavares is fifth", "Tavares is fifth"},  // never the driver's place
      {"Quist is fifth", "Quist is fifth"},
      {"The podium is third place", "The podium is P{podium_place}"},
      {"Started seventh, now fifth", "Started P{start_class_place}, now P{class_place}"},
      {"Now seventh", "Now seventh"},  // the start place only where the start is spoken of
      {"Okay, fifth now", "Okay, P{class_place} now"},
      {"Largou em sétimo, agora quinto", "Largou em P{start_class_place}, agora P{class_place}"},
      {"First lap, fifth gear", "First lap, fifth gear"},
      {"Quinto, P5 e quinto lugar", "Quinto, P{class_place} e P{class_place}"},
      {"Tavares holds third", "Tavares holds P{podium_place}"},
      {"O Tavares segura o terceiro", "O Tavares segura P{podium_place}"},
      // "Overall" is never the place in class.
      {"P5 overall", "P5 overall"},
      {"P9 overall, P5 in class", "P{place} overall, P{class_place} in class"},
      {"Quinto no geral", "Quinto no geral"},
  };
  expect_place_rows(rows, p5);
  const Facts p11{{"class_place", "11"}};
  EXPECT_EQ(ground_places("Você tá em décimo primeiro", p11), "Você tá em P{class_place}");
  EXPECT_EQ(ground_places("Beleza, décimo primeiro agora", p11), "Beleza, P{class_place} agora");
  EXPECT_EQ(ground_places("Você é quinto", Facts{}), "Você é quinto");
}

TEST(names_prompt_example_driver, finds_example_surnames_no_car_of_the_race_has) {
  const std::string_view surname = prompt_example_surnames().front();
  const std::string line = std::string(surname) + " is closing";
  const Facts names{{"rivals", "Ivo Bexley\nTom Quist"}, {"drivers", "Ivo Bexley\nTom Quist"}};
  EXPECT_TRUE(names_prompt_example_driver(line, names));
  EXPECT_TRUE(names_prompt_example_driver("Gap to " + std::string(surname) + ", 1.2", names));

  Facts held = names;
  held["drivers"] += "\nAna " + std::string(surname);
  EXPECT_FALSE(names_prompt_example_driver(line, held));
  EXPECT_FALSE(names_prompt_example_driver(std::string(surname) + "son is closing", names));
  EXPECT_FALSE(names_prompt_example_driver("x" + line, names));
  std::string lower(surname);
  lower[0] = static_cast<char>(lower[0] - 'A' + 'a');
  EXPECT_FALSE(names_prompt_example_driver(lower + " is closing", names));  // exact case
  EXPECT_FALSE(names_prompt_example_driver("Bexley is closing", names));

  EXPECT_FALSE(names_prompt_example_driver(line, Facts{}));
  EXPECT_FALSE(names_prompt_example_driver(
      line, Facts{{"rivals", " "}, {"class_ahead", ""}, {"drivers", "Tom Quist"}}));
  EXPECT_TRUE(names_prompt_example_driver(line, Facts{{"driver_behind", "Tom Quist"}}));
  EXPECT_EQ(prompt_example_surnames().size(), 9u);
}

}  // namespace
}  // namespace wendivalo::engine
