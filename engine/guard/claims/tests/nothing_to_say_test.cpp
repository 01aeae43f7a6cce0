#include "engine/guard/claims/nothing_to_say.h"

#include <gtest/gtest.h>

#include <string_view>

namespace wendivalo::engine {
namespace {

TEST(claims_says_nothing, only_acknowledgements_filler_and_joiners_say_nothing) {
  struct Row {
    std::string_view text;
    bool portuguese;
    bool nothing;
  };
  const std::string_view drivers = "Sven Dahl\nLucas Moraes";
  const Row rows[] = {
      {"Okay.", false, true},
      {"Ok!", false, true},
      {"Right.", false, true},
      {"Copy that, mate.", false, true},
      {"Understood, roger.", false, true},
      {"Good.", false, true},
      {"Nice.", false, true},  // a bare interjection praises nothing named
      {"So... and then", false, true},
      {"Okay, keep pushing.", false, true},
      {"Alright, Dahl.", false, true},  // a name alone is no claim
      {"", false, true},
      {"Beleza.", true, true},
      {"Certo.", true, true},
      {"Ok, entendido.", true, true},
      {"Show!", true, true},
      {"E então?", true, true},
      {"Boa, segue firme.", true, true},
      {"Beleza, Moraes.", true, true},
      // Praise that names what it praises is for the praise rules.
      {"Nice move.", false, false},
      {"Good job.", false, false},
      {"Well done.", false, false},
      {"Great drive, mate.", false, false},
      {"Boa ultrapassagem.", true, false},
      {"Bom trabalho.", true, false},
      // Anything with a number, a placeholder or a word of its own says something.
      {"Okay, 1.4 to Dahl.", false, false},
      {"Okay, {gap_ahead}.", false, false},
      {"Right, box.", false, false},
      {"Push.", false, false},
      {"Okay, Dahl's pitting.", false, false},
      {"Certo, fica na pista.", true, false},
      {"Beleza.", false, false},  // not an English word
  };
  for (const Row& row : rows) {
    EXPECT_EQ(claims_says_nothing(row.text, row.portuguese, drivers), row.nothing) << row.text;
  }
  EXPECT_FALSE(claims_says_nothing("Alright, Dahl.", false, ""));  // no such driver
}

}  // namespace
}  // namespace wendivalo::engine
