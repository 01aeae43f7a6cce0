/*
 * Rewrites a class word said of one numbered car to the class its car_classes row gives, sentence
 * by sentence. A sentence with two car numbers or two class words is left alone, since the pairing
 * is unclear, and so is one whose number has no row.
 */
#include "engine/guard/claims/rivals/car_class_words.h"

#include <gtest/gtest.h>

#include <string_view>

namespace wendivalo::engine {
namespace {

struct ClassCase {
  std::string_view text;
  std::string_view expected;
};

TEST(claims_fix_numbered_car_class, gives_the_one_numbered_car_its_class) {
  // What follows the class in a row is dropped, so "GT3 Am" is written as GT3, and a row without a
  // tab does not stop the later ones.
  const Facts facts = {{"car_classes", "#7\tHypercar\nbroken row\n#12\tLMP2 Pro\n#12\tGT3 Am"}};
  const ClassCase cases[] = {
      {"#12 is the LMP2 closing", "#12 is the GT3 closing"},  // the later #12 row wins
      {"#12 is the gt3 closing", "#12 is the gt3 closing"},
      {"#12 and #7, the LMP2s", "#12 and #7, the LMP2s"},
      {"#12 in the LMP2 ahead of the GT3", "#12 in the LMP2 ahead of the GT3"},
      {"#12a is an LMP2", "#12a is an GT3"},
      {"#12 is closing. The LMP2 is gone", "#12 is closing. The LMP2 is gone"},
      {"#99 is the LMP2", "#99 is the LMP2"},
      // Each sentence on its own, the spacing between them kept.
      {"#7 is a gte!  #12 hypercars ahead.", "#7 is a Hypercar!  #12 GT3 ahead."},
  };
  for (const ClassCase& c : cases)
    EXPECT_EQ(claims_fix_numbered_car_class(c.text, facts), c.expected) << c.text;
  EXPECT_EQ(claims_fix_numbered_car_class("#12 is the LMP2", Facts{}), "#12 is the LMP2");
  EXPECT_EQ(claims_fix_numbered_car_class("#12 is the LMP2", Facts{{"car_classes", "#12\tSafety"}}),
            "#12 is the LMP2");
}

}  // namespace
}  // namespace wendivalo::engine
