#include "engine/knowledge/control_direction.h"

#include <gtest/gtest.h>

#include <string>

namespace wendivalo::engine {
namespace {

using D = ControlDirection;

TEST(control_direction, reads_the_wording_of_the_knowledge_documents) {
  // Windows are 40 characters after the word; 30 two-byte letters keep the
  // phrase inside the window in characters but not in bytes.
  std::string accented = "Higher ";
  for (int i = 0; i < 30; ++i) accented += "\u00e9";
  accented += " = more";
  const std::string far = "Higher " + std::string(34, 'x') + " = more";

  struct Case {
    std::string text;
    D want;
  };
  const Case cases[] = {
      {"Higher = more intervention", D::higher},
      {"Higher number = more traction control", D::higher},
      {"1 = most, 12 = least", D::lower},
      {"12 = most, 1 = least", D::higher},
      {"TC1 = most", D::unknown},  // one end of the scale only, no words
      {"Lower means more support", D::lower},
      {"Slower to react = less", D::higher},  // "slower" holds "lower"
      {"Higher is more on the Porsche and most other cars in the class; higher is less on "
       "the Ferrari",
       D::unknown},
      // The first window says both and counts for nothing; the second says less.
      {"Higher is more on the Porsche, higher is less on the Ferrari", D::lower},
      {"1 = most, 11 = least; higher = more", D::unknown},
      // The earliest scale phrase has no number before it: the words decide.
      {"Higher = more intervention; 1 = most, 11 = least", D::higher},
      {"Not confirmed: higher = more", D::unknown},
      {"inverted on this car; higher = more", D::unknown},
      {"Unclear which way; higher = more", D::unknown},
      {"It is unclear to some, but higher = more", D::higher},
      {"HIGHER = STRONGER", D::higher},
      {accented, D::higher},
      {far, D::unknown},  // the phrase ends beyond the window
      {"", D::unknown},
      {"12.5 = more, 3 = less", D::higher},
      {"1.2.3 = more, 3 = less", D::unknown},  // the run is no number
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(control_direction(c.text), c.want);
  }
}

}  // namespace
}  // namespace wendivalo::engine
