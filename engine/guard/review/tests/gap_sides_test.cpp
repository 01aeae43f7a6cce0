/*
 * Checks how the cars ahead of and behind the player become snapshots of a surname, a gap text and
 * a moving flag, and whether such a driver was named in a recent radio line. Facts are plain text
 * pairs, so a missing key is itself a case. The last test changes one GuardState step by step, and
 * its final checks build on the values left by the earlier ones.
 */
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
  // The moving argument is false, yet the side moves because off_behind is among the facts. With
  // no gap_behind fact the gap stays empty, and the blank after "Rossi" is dropped.
  EXPECT_EQ(guard_gap_side_snapshot(facts, kPhraseBookEnglish, false, GapSide::behind),
            (GapSideSnapshot{"Rossi", std::nullopt, true}));
  // A name made of blanks has no last word to take, so it comes back as it stands.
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
  // The line naming Souza is exactly 30 s old at 100 and no longer counts; at 99.9 it is 29.9 s
  // old and does.
  EXPECT_TRUE(guard_side_driver_not_named_recently(facts, GapSide::ahead, state, 100));
  EXPECT_FALSE(guard_side_driver_not_named_recently(facts, GapSide::ahead, state, 99.9));
  EXPECT_TRUE(guard_side_driver_not_named_recently(facts, GapSide::behind, state, 100));
  EXPECT_FALSE(guard_side_driver_not_named_recently({}, GapSide::ahead, state, 100));
  EXPECT_TRUE(
      guard_side_driver_not_named_recently({{"driver_ahead", " "}}, GapSide::ahead, state, 100));
}

TEST(guard_gap_settled, moving_while_the_place_settles_or_something_forces_it) {
  const Facts facts{{"driver_ahead", "Ana Souza"}, {"gap_ahead", "1.4"}, {"gap_behind", "0.9"}};
  GuardState state = guard_state_new(true);
  state.place_changed_at = 100;
  const auto moving = [&](double review_at) {
    state.last_review_at = review_at;
    const auto sides = guard_gap_settled(state, facts);
    EXPECT_EQ(sides[0].moving, sides[1].moving);
    return sides[0].moving;
  };
  // The place changed at 100: 2 s later it is still settling, 5 s later it has settled.
  EXPECT_TRUE(moving(102));
  EXPECT_FALSE(moving(105));
  {
    const InstalledSwitches off{{"s3.gap_settled", false}};
    EXPECT_FALSE(moving(102));
  }
  state.crawling = true;
  EXPECT_TRUE(moving(105));
  state.crawling = false;
  state.session_flag = "full_course_yellow";
  EXPECT_TRUE(moving(105));
  state.session_flag = "green";
  state.switches.gaps = false;
  EXPECT_TRUE(moving(105));

  // The gaps switch is still off from the step above, which keeps both sides moving.
  const auto sides = guard_gap_settled(state, facts);
  EXPECT_EQ(sides[0], (GapSideSnapshot{"Souza", "1,4", true})) << "ahead first, in the language";
  EXPECT_EQ(sides[1], (GapSideSnapshot{std::nullopt, "0,9", true}));
}

}  // namespace
}  // namespace wendivalo::engine
