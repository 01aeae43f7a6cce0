#include "engine/guard/review/gap_sides.h"

#include <gtest/gtest.h>

#include "engine/features/tests/installed_switches.h"

namespace wendivalo::engine {
namespace {

TEST(guard_gap_side_snapshot, surname_gap_in_the_language_and_moving) {
  const Facts facts{{"driver_ahead", "Ana de Souza"},
                    {"gap_ahead", "1.4"},
                    {"driver_behind", "Rossi "},
                    {"off_behind", "1"}};
  EXPECT_EQ(guard_gap_side_snapshot(facts, kPhraseBookPortuguese, false, GapSide::ahead),
            (GapSideSnapshot{"Souza", "1,4", false}));
  EXPECT_EQ(guard_gap_side_snapshot(facts, kPhraseBookEnglish, true, GapSide::ahead),
            (GapSideSnapshot{"Souza", "1.4", true}));
  EXPECT_EQ(guard_gap_side_snapshot(facts, kPhraseBookEnglish, false, GapSide::behind),
            (GapSideSnapshot{"Rossi", std::nullopt, true}));
  EXPECT_EQ(
      guard_gap_side_snapshot({{"driver_ahead", "  "}}, kPhraseBookEnglish, false, GapSide::ahead),
      (GapSideSnapshot{"  ", std::nullopt, false}));
  const InstalledSwitches off{{"s3.gap_moving", false}};
  EXPECT_FALSE(guard_gap_side_snapshot(facts, kPhraseBookEnglish, false, GapSide::behind).moving);
}

TEST(guard_side_driver_not_named_recently, looks_30_seconds_back_case_sensitive) {
  GuardState state = guard_state_default();
  state.said.push_back(SaidLine{70, "Souza is pitting."});
  state.said.push_back(SaidLine{90, "rossi closing."});
  const Facts facts{{"driver_ahead", "Ana de Souza"}, {"driver_behind", "Luca Rossi"}};
  EXPECT_TRUE(guard_side_driver_not_named_recently(facts, GapSide::ahead, state, 100));
  EXPECT_FALSE(guard_side_driver_not_named_recently(facts, GapSide::ahead, state, 99.9));
  EXPECT_TRUE(guard_side_driver_not_named_recently(facts, GapSide::behind, state, 100));
  EXPECT_FALSE(guard_side_driver_not_named_recently({}, GapSide::ahead, state, 100));
  EXPECT_TRUE(
      guard_side_driver_not_named_recently({{"driver_ahead", " "}}, GapSide::ahead, state, 100));
}

}  // namespace
}  // namespace wendivalo::engine
