// Places, traffic and single rivals on the radio: places gained and lost, the
// full list of place lines to warm the voice up with, faster cars from
// behind, the spotter's side calls and the lines about one rival.
//
// The nameless place lines turn with the place's remainder by 3, so one place
// is always said the same way:
//   words_position_lost({}, std::nullopt, 3)   -> "Down to P3."
//   words_position_gained({}, std::nullopt, 4) -> "Moved up, P4."
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/words/words_context.h"

namespace wendivalo::engine {

// The gap to a watched car: seconds and the side it is on ("ahead", else
// behind).
struct GapNote {
  double gap_s = 0;
  std::string direction;
};

std::string words_position_lost(const WordsContext& context, std::optional<std::string_view> name,
                                std::uint8_t place);
std::string words_position_gained(const WordsContext& context, std::optional<std::string_view> name,
                                  std::uint8_t place);
std::string words_moved_up(const WordsContext& context, std::uint8_t place);
std::string words_place(const WordsContext& context, std::uint8_t place);

// For each place from first to last inclusive, the nameless gained line and
// then the nameless lost line; empty when first is above last.
std::vector<std::string> words_all_position_lines(const WordsContext& context,
                                                  std::uint8_t first_place,
                                                  std::uint8_t last_place);

// Two or a group of faster cars; named by class only when every key is the
// same LMP2, LMP3 or Hypercar class.
std::string words_faster_group_behind(bool language_pt, std::span<const std::string> class_keys);
std::string words_faster_class_behind(bool language_pt, std::string_view class_key);
std::string words_faster_rejoin(bool language_pt);

// car_left, car_right, three_wide, clear_left, clear_all; any other kind is
// the clear-right call.
std::string words_side_call(bool language_pt, std::string_view kind);

std::string words_dirty_driver_close(bool language_pt, std::string_view name);
std::string words_car_pitting(bool language_pt, std::string_view name);

// A watched car's lap: the surname, the lap time text as given (decimal comma
// in Portuguese) and the gap with one decimal when known.
std::string words_car_gap_direction(bool language_pt, std::string_view name,
                                    std::string_view lap_time, const std::optional<GapNote>& gap);

}  // namespace wendivalo::engine
