// What a server line may bring into the text the driver hears, from the
// fuzz target's findings: no placeholder brace, and none of the private-use
// characters the guard works with.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/guard/review/guard_state.h"
#include "engine/guard/review/tests/admit_and_check.h"
#include "engine/guard/review/tests/random_facts.h"

namespace wendivalo::engine {
namespace {

Facts moment() {
  return {{"session_kind", "race"}, {"phase", "green"}, {"driver_ahead", "Kenji Mori"},
          {"class_place", "5"},     {"laps_left", "6"}, {"last_lap", "1:40.2"},
          {"gap_ahead", "0.9"}};
}

testing::EarOutcome hear(std::string_view text) {
  GuardState state = guard_state_new(false);
  testing::EarMoment at;
  at.now_s = 300;
  const BrainLine line[] = {testing::brain_line(std::string(text))};
  return testing::admit_and_check(state, at, line, {}, moment());
}

TEST(ear_text, no_brace_of_a_broken_placeholder_is_said) {
  for (const std::string_view text :
       {"Gap {gap_ahead}, you ok? {oops, keep pushing.", "Gap {gap_ahead {driver_ahead}.",
        "{gap_ahead} to him. Lap {nope}.", "Gap {{gap_ahead}}."}) {
    for (const CheckedLine& said : hear(text).said)
      EXPECT_EQ(said.text.find('{'), std::string::npos) << text << " said as " << said.text;
  }
}

// Every private-use character leaves the server's text on entry, the guard's
// own marks (U+E000 to U+E00B) and any other.
TEST(ear_text, no_private_use_character_is_said) {
  for (const std::string_view text :
       {"Gap {gap_ahead}\uE00B, keep pushing.", "Gap {gap_ahead}\uE00E, keep pushing.",
        "Gap {gap_ahead}\uF8FF, keep pushing.", "\uE100Gap {gap_ahead}."}) {
    const testing::EarOutcome out = hear(text);
    ASSERT_FALSE(out.said.empty()) << text << "\n" << testing::ear_outcome_text(out);
    for (const CheckedLine& said : out.said)
      EXPECT_FALSE(testing::text_has_private_use(said.text)) << text << " said as " << said.text;
  }
}

}  // namespace
}  // namespace wendivalo::engine
