// What the radio says at the opening of a session and at the race's phases:
// the session start, the radio check, the grid slot, back in the car, the
// flags and safety cars, pits open and the two qualifying calls about pole.
//
//   words_grid_slot({}, 3, 2, "Ivo Bexley", "Ann Moss") -> "Row 2, P3, beside Bexley, Moss ahead."
//   words_off_pole(true, 0.349)                       -> "0,3 da pole."
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/words/words_context.h"

namespace wendivalo::engine {

std::string words_green_flag(bool language_pt);
std::string words_safety_car(bool language_pt);
std::string words_vsc(bool language_pt);
std::string words_pace_car(bool language_pt);
std::string words_pits_open(bool language_pt);
std::string words_provisional_pole(bool language_pt);

// "Qualifying at Spa.", "60 minutes of qualifying at Spa." (w2.start_words, for
// a race, practice or qualifying), else "Warm-up at Spa, 15 minutes.".
std::string words_session_start(bool language_pt, std::string_view session_kind,
                                std::string_view track, bool has_time, float minutes);

// "Radio check. Practice 2, P6."; a race with w2.start_words on says where
// the car starts, or where it is once the race runs. Session numbers below 2
// are not said.
std::string words_radio_check(const WordsContext& context, std::string_view session_kind,
                              std::int32_t session_number, std::uint8_t place,
                              bool before_start);

// The grid place with its row and the cars beside and ahead, said by surname;
// pole names only the car beside. A multi-class grid place is marked "overall"
// while s1.grid_order_kept is on.
std::string words_grid_slot(const WordsContext& context, std::uint8_t grid_place,
                            std::uint8_t row, std::optional<std::string_view> name_beside,
                            std::optional<std::string_view> name_ahead);

// The same for the grid place within the class.
std::string words_class_grid_slot(const WordsContext& context, std::uint8_t class_place,
                                  std::uint8_t row, std::optional<std::string_view> name_beside,
                                  std::optional<std::string_view> name_ahead);

// "{head}, beside {surname}, {surname} ahead." with the names that are given.
std::string words_grid_neighbours(bool language_pt, std::string_view head,
                                  std::optional<std::string_view> name_beside,
                                  std::optional<std::string_view> name_ahead);

// "Back in the car. P4, 12 minutes left." The singular is chosen on the minutes
// rounded half away from zero, the number is written halves to even, so 2.5
// minutes is "2 minutes left".
std::string words_back_in_car(const WordsContext& context, std::uint8_t place, bool has_time,
                              float minutes);

// "0.3 off pole." with one decimal.
std::string words_off_pole(bool language_pt, double gap_s);

}  // namespace wendivalo::engine
