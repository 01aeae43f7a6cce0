/*
 * Checks how a recording is cut into windows of 50 ms, how loud each window is and which windows
 * count as voiced. The voiced flags come back as an optional that is empty when there is no
 * speech, whether for too few windows or for none above the threshold. Threshold cases are table
 * rows whose '#' and '.' patterns flags() turns into the expected vector. The last test starts
 * from such a vector and counts the quiet windows behind the last voiced one.
 */
#include "collector/ptt/ptt_speech.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace wendivalo::collector {
namespace {

// Below 40 samples a second a window is one sample, whose root mean square
// is exactly its size.
constexpr std::uint32_t kOneSampleWindows = 20;

std::vector<bool> flags(const std::string& pattern) {
  std::vector<bool> out;
  for (char c : pattern) out.push_back(c == '#');
  return out;
}

TEST(ptt_speech_window_length, is_fifty_milliseconds_and_at_least_one_sample) {
  struct Row {
    std::uint32_t rate;
    std::size_t length;
  };
  // The length is rate / 20 in integer division: 44100 gives 2205 and 39 gives 1. Rates below 20
  // would give zero and are raised to one sample.
  const Row rows[] = {{48000, 2400}, {44100, 2205}, {16000, 800}, {40, 2}, {39, 1}, {1, 1}, {0, 1}};
  for (const Row& r : rows) EXPECT_EQ(ptt_speech_window_length(r.rate), r.length) << r.rate;
}

TEST(ptt_window_levels, a_last_short_window_is_measured_over_its_own_samples) {
  std::vector<float> samples(10, 0.5f);
  samples.push_back(0.3f);
  samples.push_back(-0.3f);
  // At 200 samples a second a window holds 10 samples, so these 12 make one full window and one of
  // 2. Divided by 10 instead of 2, the second level would come out near 0.13.
  const std::vector<float> levels = ptt_window_levels(samples, 200);
  ASSERT_EQ(levels.size(), 2u);
  EXPECT_FLOAT_EQ(levels[0], 0.5f);
  EXPECT_FLOAT_EQ(levels[1], 0.3f);
}

TEST(ptt_speech_windows, floor_threshold_and_voiced_windows) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Row {
    const char* why;
    std::vector<float> levels;
    std::optional<std::string> voiced;  // '#' voiced, '.' not
  };
  const Row rows[] = {
      {"five windows or fewer give nothing", {0.9f, 0, 0, 0, 0}, std::nullopt},
      {"six windows are enough", {0.9f, 0, 0, 0, 0, 0}, "#....."},
      {"nothing above the threshold", {0.01f, 0.01f, 0.01f, 0.014f, 0.01f, 0.01f}, std::nullopt},
      {"the threshold is at least 0.015", {0.015f, 0.016f, 0, 0, 0, 0}, ".#...."},
      // Ten windows: the floor is sorted[2] = 0.1, the threshold 0.3, strictly above.
      {"three times the floor at n / 5",
       {0.05f, 0.1f, 0.1f, 0.3f, 0.31f, 0.5f, 0.1f, 0.1f, 0.1f, 0.1f},
       "....##...."},
      // NaN last: the floor is sorted[1] = 0.05; first, it would be 0.01.
      {"a NaN level sorts last", {nan, 0.01f, 0.05f, 0.1f, 0.2f, 0.2f}, "....##"},
      {"a negative NaN sorts last too", {-nan, 0.01f, 0.05f, 0.1f, 0.2f, 0.2f}, "....##"},
      {"a NaN floor leaves 0.015", {nan, nan, nan, nan, nan, 0.02f}, ".....#"},
      {"an infinite level is voiced", {inf, 0, 0, 0, 0, 0}, "#....."},
      {"all loud alike is no speech", {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}, std::nullopt},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    const auto got = ptt_speech_windows(r.levels, kOneSampleWindows);
    if (!r.voiced) {
      EXPECT_FALSE(got);
    } else {
      // Fatal on failure, because the next line dereferences the result.
      ASSERT_TRUE(got);
      EXPECT_EQ(*got, flags(*r.voiced));
    }
  }
}

TEST(ptt_speech_windows, nothing_recorded_is_no_speech) {
  EXPECT_FALSE(ptt_speech_windows({}, 48000));
  // 250 ms at 48 kHz is five windows: never speech, however loud one is.
  std::vector<float> samples(5 * 2400, 0.0f);
  std::fill_n(samples.begin(), 2400, 0.5f);
  EXPECT_FALSE(ptt_speech_windows(samples, 48000));
  samples.push_back(0.0f);  // a sixth window of one sample
  // With six windows the floor is sorted[1] = 0, so the threshold is 0.015 and the first window's
  // 0.5 passes it.
  EXPECT_TRUE(ptt_speech_windows(samples, 48000));
}

TEST(ptt_quiet_windows_at_end, counts_back_to_the_last_voiced_window) {
  EXPECT_EQ(ptt_quiet_windows_at_end(flags("..#..#...")), 3u);
  EXPECT_EQ(ptt_quiet_windows_at_end(flags("..#")), 0u);
  // Without a voiced window the count is the whole length.
  EXPECT_EQ(ptt_quiet_windows_at_end(flags("...")), 3u);
}

}  // namespace
}  // namespace wendivalo::collector
