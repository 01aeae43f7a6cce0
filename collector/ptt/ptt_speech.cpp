/*
 * Turns samples into one loudness level per window and the levels into voiced flags, using a
 * threshold drawn from the same samples. The count of quiet windows at the end works on those
 * flags. Nothing is kept between calls, so each call measures the whole span it is given.
 */
#include "collector/ptt/ptt_speech.h"

#include <algorithm>
#include <cmath>

namespace wendivalo::collector {
namespace {

// A partial window counts too: at 48000 Hz, 12001 samples already make six windows.
constexpr std::size_t kFewestWindows = 6;
constexpr float kLeastThreshold = 0.015f;

// Eight running sums, so the loop need not wait on one add after another;
// the capture thread waits for this loop every 10 ms.
float sum_of_squares(const float* s, std::size_t n) {
  float lanes[8] = {};
  std::size_t i = 0;
  // Whole blocks of eight go to the lanes and the last loop adds the rest: 2205 samples make 275
  // blocks and leave 5.
  for (; i + 8 <= n; i += 8) {
    for (std::size_t k = 0; k < 8; ++k) lanes[k] += s[i + k] * s[i + k];
  }
  float sum = 0;
  for (float lane : lanes) sum += lane;
  for (; i < n; ++i) sum += s[i] * s[i];
  return sum;
}

// Ascending with every NaN last, whatever its sign.
bool level_before(float a, float b) {
  // A plain < with NaN is no strict weak ordering, which nth_element requires.
  if (std::isnan(a)) return false;
  if (std::isnan(b)) return true;
  return a < b;
}

}  // namespace

std::size_t ptt_speech_window_length(std::uint32_t rate) {
  // A rate under 20 divides to 0; without the minimum of 1 the loop over the windows would never
  // advance.
  return std::max<std::size_t>(rate / 20, 1);
}

std::vector<float> ptt_window_levels(std::span<const float> samples, std::uint32_t rate) {
  const std::size_t length = ptt_speech_window_length(rate);
  std::vector<float> levels;
  levels.reserve(samples.size() / length + 1);
  for (std::size_t at = 0; at < samples.size(); at += length) {
    const std::size_t n = std::min(length, samples.size() - at);
    // Divided by the window's own count, so a short last window is not made to look quieter.
    levels.push_back(std::sqrt(sum_of_squares(samples.data() + at, n) / static_cast<float>(n)));
  }
  return levels;
}

std::optional<std::vector<bool>> ptt_speech_windows(std::span<const float> samples,
                                                    std::uint32_t rate) {
  const std::vector<float> levels = ptt_window_levels(samples, rate);
  if (levels.size() < kFewestWindows) return std::nullopt;
  // Sorted in a copy because the flags need the levels in time order. With 20 levels the floor is
  // at index 4, the fifth quietest.
  std::vector<float> sorted = levels;
  const std::size_t at = sorted.size() / 5;
  std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(at), sorted.end(),
                   level_before);
  // fmax keeps 0.015 when the floor is NaN.
  const float threshold = std::fmax(3.0f * sorted[at], kLeastThreshold);
  std::vector<bool> voiced(levels.size());
  bool any = false;
  for (std::size_t i = 0; i < levels.size(); ++i) {
    // A floor of 0.01 asks for more than 0.03, while 0.002 falls back to 0.015. A NaN level
    // compares false and is not voiced.
    voiced[i] = levels[i] > threshold;
    any = any || voiced[i];
  }
  if (!any) return std::nullopt;
  return voiced;
}

std::size_t ptt_quiet_windows_at_end(const std::vector<bool>& voiced) {
  std::size_t quiet = 0;
  for (auto it = voiced.rbegin(); it != voiced.rend() && !*it; ++it) ++quiet;
  return quiet;
}

}  // namespace wendivalo::collector
