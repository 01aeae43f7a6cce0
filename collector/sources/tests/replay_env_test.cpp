/*
 * Checks how the replay settings are read from text: a recording path with an optional speed, an
 * optional end time, and a list of push-to-talk presses. Bad input is not an error here: it falls
 * back to speed 1, gives no value, or drops the one bad item. The parsers are tested on plain
 * strings, and only the last test goes through the process environment.
 */
#include "collector/sources/replay_env.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>

namespace wendivalo::collector {
namespace {

TEST(replay_config_parse, takes_the_speed_after_the_last_at_sign) {
  struct Row {
    std::string text;
    std::string folder;
    double speed;
  };
  // The text after the last "@" is cut from the path even when it is no usable speed, so
  // "/rec/run@word" still opens "/rec/run", at speed 1.
  const Row rows[] = {
      {"/rec/1700000000-lmu@2", "/rec/1700000000-lmu", 2.0},
      {"/rec/run@0.5", "/rec/run", 0.5},
      {"/rec/run", "/rec/run", 1.0},            // no "@"
      {"/rec/run@word", "/rec/run", 1.0},       // not a number
      {"/rec/run@", "/rec/run", 1.0},           // nothing after it
      {"/rec/run@ 2", "/rec/run", 1.0},         // blanks are not part of a number
      {"/rec/run@0", "/rec/run", 1.0},          // pacing needs a positive speed
      {"/rec/run@-1", "/rec/run", 1.0},
      {"/rec/run@inf", "/rec/run", 1.0},
      {"/rec/run@nan", "/rec/run", 1.0},
      {"/home/a@b/run@3", "/home/a@b/run", 3.0},  // only the last "@" counts
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    const ReplayConfig config = replay_config_parse(row.text);
    EXPECT_EQ(config.path, std::filesystem::path(row.folder));
    EXPECT_EQ(config.speed, row.speed);
  }
}

TEST(replay_until_parse, reads_a_decimal_number_or_nothing) {
  EXPECT_EQ(replay_until_parse("90"), 90.0);
  EXPECT_EQ(replay_until_parse("12.5"), 12.5);
  EXPECT_EQ(replay_until_parse(""), std::nullopt);
  EXPECT_EQ(replay_until_parse("ninety"), std::nullopt);
  // The whole text must be the number; a valid beginning such as "90" is not enough.
  EXPECT_EQ(replay_until_parse("90s"), std::nullopt);
  EXPECT_EQ(replay_until_parse("nan"), std::nullopt);
}

TEST(replay_presses_parse, reads_start_end_and_an_optional_file) {
  // Items are split at commas and blanks are trimmed only around the parts, so the blank inside "q
  // 1.wav" stays in the file name.
  const auto presses = replay_presses_parse("12-15=/tmp/q 1.wav, 40-41");
  ASSERT_EQ(presses.size(), 2u);
  EXPECT_EQ(presses[0].start, 12.0);
  EXPECT_EQ(presses[0].end, 15.0);
  EXPECT_EQ(presses[0].file, std::filesystem::path("/tmp/q 1.wav"));
  EXPECT_EQ(presses[1].start, 40.0);
  EXPECT_EQ(presses[1].end, 41.0);
  EXPECT_EQ(presses[1].file, std::nullopt);

  const auto trimmed = replay_presses_parse("  1.5 -  2 =  a.wav  ");
  ASSERT_EQ(trimmed.size(), 1u);
  EXPECT_EQ(trimmed[0].start, 1.5);
  EXPECT_EQ(trimmed[0].end, 2.0);
  EXPECT_EQ(trimmed[0].file, std::filesystem::path("a.wav"));

  EXPECT_TRUE(replay_presses_parse("").empty());
}

TEST(replay_presses_parse, skips_malformed_items_and_keeps_the_others) {
  struct Row {
    std::string text;
    std::vector<double> starts;
  };
  // Each item is judged alone: the file is split off at "=" first, then the times at the first
  // "-". In "-5-10" that "-" comes first, which leaves an empty start, and in "3=4-5" the time
  // part is just "3".
  const Row rows[] = {
      {"a-b, 3-4", {3}},
      {"5, 3-4", {3}},             // no "-"
      {"3-4, 6-x=q.wav, 7-8", {3, 7}},
      {"-5-10, 3-4", {3}},         // negative times cannot be written
      {"1e-3-4, 3-4", {3}},        // cut at the first "-": "1e" is no number
      {"nan-4, 3-inf, 3-4", {3}},  // times must be finite
      {"3-4,,9-10,", {3, 9}},
      {"3=4-5", {}},               // the file part holds the "-"
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    std::vector<double> starts;
    for (const ReplayPress& press : replay_presses_parse(row.text)) starts.push_back(press.start);
    EXPECT_EQ(starts, row.starts);
  }
}

TEST(replay_env, reads_the_three_variables) {
  ::setenv("WENDIVALO_REPLAY_UNTIL", "90", 1);
  ::setenv("WENDIVALO_PRESSES", "12-15, x", 1);
  EXPECT_EQ(replay_until_from_env(), 90.0);
  // "12-15" counts and "x" is dropped, as in the parser tests.
  EXPECT_EQ(replay_presses_from_env().size(), 1u);
  ::unsetenv("WENDIVALO_REPLAY_UNTIL");
  ::unsetenv("WENDIVALO_PRESSES");
  // Both variables are read anew at each call, so removing them shows at once.
  EXPECT_EQ(replay_until_from_env(), std::nullopt);
  EXPECT_TRUE(replay_presses_from_env().empty());

  // WENDIVALO_REPLAY is left alone: the process reads its presence once.
  if (std::getenv("WENDIVALO_REPLAY") == nullptr) {
    EXPECT_EQ(replay_config_from_env(), std::nullopt);
  }
}

}  // namespace
}  // namespace wendivalo::collector
