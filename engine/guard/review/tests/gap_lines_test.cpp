/*
 * Tests how a line that names no rival gets the nearer close gap added as an extra sentence.
 * gap_field builds the facts, and the state supplies the language and the lines said lately, which
 * can rule a driver out.
 */
#include "engine/guard/review/gap_lines.h"

#include <gtest/gtest.h>

namespace wendivalo::engine {
namespace {

Facts gap_field(const char* gap_ahead, const char* gap_behind) {
  Facts facts{{"driver_ahead", "Ana Souza"},
              {"driver_behind", "Luca Rossi"},
              {"drivers", "Ana Souza\nLuca Rossi\nLi Bo\nMax Weber"}};
  // An empty string leaves the fact out altogether, while both driver names stay known.
  if (*gap_ahead) facts.emplace("gap_ahead", gap_ahead);
  if (*gap_behind) facts.emplace("gap_behind", gap_behind);
  return facts;
}

TEST(guard_gap_lines_check, adds_the_nearer_fight_when_no_rival_is_named) {
  struct Case {
    const char* text;
    const char* gap_ahead;
    const char* gap_behind;
    const char* want;
  };
  // A gap of 1.5 still counts and 1.51 does not, with a comma or a point. At equal gaps the car
  // ahead wins. "Weber" already names a rival, but lowercase "weber" and the short "Bo" do not
  // count as names.
  const Case cases[] = {
      {"P5.", "1,5", "", "P5. Souza, 1,5 ahead."},
      {"P5.", "1.51", "", "P5."},
      {"P5.", "1.51", "1.5", "P5. Rossi, 1.5 behind."},
      {"P5.", "0.8", "0.6", "P5. Rossi, 0.6 behind."},
      {"P5.", "0.8", "0.8", "P5. Souza, 0.8 ahead."},
      {"P5.  ", "0.8", "", "P5. Souza, 0.8 ahead."},
      {"P5.", "fast", "", "P5."},
      {"Weber is pitting.", "0.8", "", "Weber is pitting."},
      {"weber is pitting.", "0.8", "", "weber is pitting. Souza, 0.8 ahead."},
      {"Bo is slow.", "0.8", "", "Bo is slow. Souza, 0.8 ahead."},
  };
  const GuardState state = guard_state_default();
  for (const Case& c : cases)
    EXPECT_EQ(guard_gap_lines_check(state, 100, c.text, gap_field(c.gap_ahead, c.gap_behind)),
              c.want)
        << c.text << " " << c.gap_ahead << " " << c.gap_behind;
}

TEST(guard_gap_lines_check, passes_over_a_driver_named_lately_and_speaks_the_language) {
  GuardState state = guard_state_new(true);
  EXPECT_EQ(guard_gap_lines_check(state, 100, "P5.", gap_field("0.8", "1.2")),
            "P5. Souza a 0,8 na frente.");
  // Said 25 seconds before the check, this rules Souza out although his gap is smaller, so Rossi
  // is taken. Without a gap behind, nothing is added.
  state.said.push_back(SaidLine{75, "Souza está perto."});
  EXPECT_EQ(guard_gap_lines_check(state, 100, "P5.", gap_field("0.8", "1.2")),
            "P5. Rossi a 1,2 atrás.");
  EXPECT_EQ(guard_gap_lines_check(state, 100, "P5.", gap_field("0.8", "")), "P5.");
  EXPECT_EQ(guard_gap_lines_check(state, 100, "P5.", {}), "P5.");
  EXPECT_EQ(guard_gap_lines_check(state, 100, "P5.", {{"gap_ahead", "0.5"}}), "P5.")
      << "no driver ahead";
}

}  // namespace
}  // namespace wendivalo::engine
