// What the radio says about laps and the clock: the lap report with its
// optional place and fuel clause, the time left, the last lap and the
// checkered flag with the result.
//
//   words_lap_done({}, 7, "1:32.4", true, 3, false, true, 12.4)
//       -> "1:32.4, lap 7. P3. Fuel's good for 12 laps."
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/words/words_context.h"

namespace wendivalo::engine {

// The lap report. The form turns with the lap number so consecutive reports
// do not sound alike; the lap time text is quoted as given, with its point in
// both languages. Fuel laps are said rounded half away from zero, and a value
// that is negative or not a number says less than a lap.
std::string words_lap_done(const WordsContext& context, std::int16_t lap,
                           std::string_view lap_time, bool with_place, std::uint8_t place,
                           bool personal_best, bool with_fuel, double fuel_laps);

// "5 minutes left. P4." With nr.speak_recheck on, the minutes stay the
// placeholder {time_left_min}, filled when the line is spoken.
std::string words_time_left(const WordsContext& context, float minutes_left, std::uint8_t place);

// The last lap: the leader is told he leads; in a single-class session
// another place is not said.
std::string words_last_lap(const WordsContext& context, std::uint8_t place);

// "Last lap, P{n}. Bring it home." with the plain place, never "in class".
std::string words_last_lap_place(bool language_pt, std::uint8_t place);

std::string words_checkered_flag(bool language_pt, bool lap_to_finish);

// "Checkered flag! You finish P3, from P7. Best lap 1:32.456." The lap time
// text (best, else last) gets the decimal comma in Portuguese.
std::string words_checkered_result(const WordsContext& context, std::uint8_t final_place,
                                   bool with_start_place, std::uint8_t start_place,
                                   std::optional<std::string_view> best_lap,
                                   std::optional<std::string_view> last_lap);

}  // namespace wendivalo::engine
