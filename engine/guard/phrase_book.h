// The words the guard's checks look for, one book per radio language. Every
// phrase is lower case (lines are lower-cased before matching) and the order
// of each list is part of its meaning. The books hold only the lists read so
// far; the other lists join them as the checks that read them arrive.
#pragma once

#include <span>
#include <string_view>

namespace wendivalo::engine {

struct PhraseBook {
  std::span<const std::string_view> final_lap;      // the race's final lap
  std::span<const std::string_view> last_lap_time;  // the previous lap, not the final one
};

namespace internal {

inline constexpr std::string_view kFinalLapEn[] = {"last lap", "final lap", " lap left",
                                                   "one lap to go", "1 lap to go"};
inline constexpr std::string_view kLastLapTimeEn[] = {"the last lap",     "your last lap",
                                                      "last lap was",     "last lap time",
                                                      "last lap on pace", "last lap's"};

inline constexpr std::string_view kFinalLapPt[] = {"última volta", "ultima volta",
                                                   "falta uma volta", "uma volta pro fim"};
inline constexpr std::string_view kLastLapTimePt[] = {"na última volta", "a última volta foi",
                                                      "última volta foi", "sua última volta",
                                                      "tempo da última volta"};

}  // namespace internal

inline constexpr PhraseBook kPhraseBookEnglish{internal::kFinalLapEn, internal::kLastLapTimeEn};
inline constexpr PhraseBook kPhraseBookPortuguese{internal::kFinalLapPt, internal::kLastLapTimePt};

}  // namespace wendivalo::engine
