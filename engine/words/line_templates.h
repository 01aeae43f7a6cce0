// Line templates whose numbers stay placeholders ({gap_ahead},
// {time_left_min}, ...) until the line is spoken, so they are read from the
// facts of that moment and are never stale.
//
//   words_gap_ahead_template(false) -> "{driver_ahead}, {gap_ahead} ahead."
#pragma once

#include <string>

namespace wendivalo::engine {

std::string words_gap_ahead_template(bool language_pt);
std::string words_gap_behind_template(bool language_pt);

// "{time_left_min} minutes left, P{class_place}." or without the place.
std::string words_time_left_place_template(bool language_pt, bool with_place);

}  // namespace wendivalo::engine
