/*
 * Puts the driver's radio requests to a guard state: exact command words that change the switches,
 * and a request for quiet that sets the time until which the radio is held. Each case starts from
 * a new state, passes the time of the request in seconds, and then compares the switches,
 * quiet_until or the whole state, and mostly the log. A request that is taken leaves one log entry
 * with its own time, while a refused word must leave no trace.
 */
#include "engine/guard/review/radio_commands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace wendivalo::engine {
namespace {

// Each field is the opposite of its default, which is why anywhere is true here. A command that
// turns a switch back then has something to change, and a stray reset to the defaults would show.
constexpr RadioSwitches kAllOff{
    .gaps = false, .yellows = false, .limits = false, .spotter = false, .anywhere = true};

TEST(guard_apply_radio_command, sets_one_switch_per_word_in_either_language) {
  struct Row {
    const char* word;
    RadioSwitches from, want;
  };
  // The rows from the defaults name just the field that changes. Those from kAllOff spell out all
  // five, because a field left out would fall back to its default and not to kAllOff.
  const Row rows[] = {
      {"gaps_off", {}, {.gaps = false}},
      {"yellows_off", {}, {.yellows = false}},
      {"limits_off", {}, {.limits = false}},
      {"spotter_off", {}, {.spotter = false}},
      {"anywhere", {}, {.anywhere = true}},
      {"gaps_on",
       kAllOff,
       {.gaps = true, .yellows = false, .limits = false, .spotter = false, .anywhere = true}},
      {"yellows_on",
       kAllOff,
       {.gaps = false, .yellows = true, .limits = false, .spotter = false, .anywhere = true}},
      {"limits_on",
       kAllOff,
       {.gaps = false, .yellows = false, .limits = true, .spotter = false, .anywhere = true}},
      {"spotter_on",
       kAllOff,
       {.gaps = false, .yellows = false, .limits = false, .spotter = true, .anywhere = true}},
      {"not_in_corners",
       kAllOff,
       {.gaps = false, .yellows = false, .limits = false, .spotter = false, .anywhere = false}},
      {"gaps_off", kAllOff, kAllOff},  // already so: still a command, still logged
  };
  // The command words and the log text are the same for both languages of the state.
  for (bool portuguese : {false, true}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(row.word);
      GuardState state = guard_state_new(portuguese);
      state.switches = row.from;
      EXPECT_TRUE(guard_apply_radio_command(state, 41.5, row.word));
      EXPECT_EQ(state.switches, row.want);
      EXPECT_EQ(guard_log_take(state),
                (std::vector<GuardLogEntry>{{row.word, "the driver switched the radio", 41.5}}));
    }
  }
}

TEST(guard_apply_radio_command, refuses_anything_but_the_exact_words) {
  const char* words[] = {"Gaps_off",  "GAPS_OFF",    "gaps off",     " gaps_off",
                         "gaps_off ", "gapsoff",     "informed.",    "Informed",
                         "",          "quiet",       "radio_level",  "repeat",
                         "spotter",   "anywhere_on", "desligar_gaps"};
  for (const char* word : words) {
    SCOPED_TRACE(word);
    GuardState state = guard_state_new(true);
    state.switches = kAllOff;
    // With a quiet period running and the switches away from their defaults, a refused word that
    // still reset something would fail the whole-state comparison below.
    state.quiet_until = 300;
    const GuardState before = state;
    EXPECT_FALSE(guard_apply_radio_command(state, 12, word));
    EXPECT_EQ(state, before);
  }
}

TEST(guard_apply_radio_command, informed_brings_back_the_full_radio) {
  GuardState state = guard_state_new(false);
  EXPECT_TRUE(guard_apply_radio_command(state, 10, "gaps_off"));
  EXPECT_TRUE(guard_apply_radio_command(state, 12, "anywhere"));
  EXPECT_TRUE(guard_apply_radio_command(state, 13, "spotter_off"));
  guard_quiet_for(state, 14, 120);
  // The three commands and the quiet request have each logged by now; clearing leaves the entry of
  // "informed" alone to compare.
  state.log.clear();

  // The quiet would have run to 134 (14 + 120), so at 20 it is still open and has to be ended
  // early.
  EXPECT_TRUE(guard_apply_radio_command(state, 20, "informed"));
  EXPECT_EQ(state.switches, RadioSwitches{});
  EXPECT_EQ(state.quiet_until, std::nullopt);
  EXPECT_EQ(guard_log_take(state),
            (std::vector<GuardLogEntry>{{"informed", "the driver switched the radio", 20}}));
}

TEST(guard_apply_radio_command, the_same_word_twice_logs_twice) {
  GuardState state = guard_state_new(false);
  EXPECT_TRUE(guard_apply_radio_command(state, 10, "gaps_off"));
  EXPECT_TRUE(guard_apply_radio_command(state, 11, "gaps_off"));
  EXPECT_FALSE(state.switches.gaps);
  EXPECT_EQ(guard_log_take(state),
            (std::vector<GuardLogEntry>{{"gaps_off", "the driver switched the radio", 10},
                                        {"gaps_off", "the driver switched the radio", 11}}));
}

TEST(guard_quiet_for, holds_the_radio_for_a_sane_length) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Row {
    double seconds, want_until;
  };
  // The result is 1000 plus the length, capped at 600 seconds: 600.5 and 1e12 both end at 1600. A
  // length that is zero, negative, infinite or not a number counts as 90 seconds, so infinity
  // gives 1090 and not the cap.
  const Row rows[] = {
      {120, 1120},   {0.5, 1000.5},        {600, 1600}, {600.5, 1600}, {1e12, 1600}, {kInf, 1090},
      {-kInf, 1090}, {std::nan(""), 1090}, {0, 1090},   {-0.0, 1090},  {-30, 1090},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.seconds);
    GuardState state = guard_state_new(false);
    guard_quiet_for(state, 1000, row.seconds);
    EXPECT_EQ(state.quiet_until, row.want_until);
    EXPECT_EQ(guard_log_take(state),
              (std::vector<GuardLogEntry>{{"quiet", "the driver asked for quiet", 1000}}));
  }
}

TEST(guard_quiet_for, a_later_request_replaces_the_earlier_one) {
  GuardState state = guard_state_new(true);
  guard_quiet_for(state, 100, 500);
  guard_quiet_for(state, 110, 20);
  // 110 + 20 gives 130, although the first request ran to 600: the later one wins even when it
  // ends sooner.
  EXPECT_EQ(state.quiet_until, 130);
  EXPECT_EQ(state.log.size(), 2u);
}

}  // namespace
}  // namespace wendivalo::engine
