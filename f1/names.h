// Words for the numbers the F1 25 packets carry: team and track names as the
// game spells them, every other word in lower snake case. Other code compares
// these words as text, so each spelling matters. A number outside a table gives
// that table's default; nothing allocates.
//
//   f1_track_name(7)       // "Silverstone"
//   f1_ers_mode_word(3, true)  // "boost"
#pragma once

#include <cstdint>
#include <string_view>

namespace wendivalo::f1 {

// The empty text for an id without a team.
std::string_view f1_team_name(std::uint16_t team_id);
// "unknown" for ids without a track, including 255 (the game's -1).
std::string_view f1_track_name(std::uint8_t track_id);
// "practice", "qualifying", "race", "time_trial" or "unknown".
std::string_view f1_session_kind(std::uint8_t session_type);
std::string_view f1_weather_word(std::uint8_t weather);

std::string_view f1_pit_status_word(std::uint8_t pit_status);
std::string_view f1_driver_status_word(std::uint8_t driver_status);
std::string_view f1_result_status_word(std::uint8_t result_status);
std::string_view f1_fia_flag_word(std::int8_t flag);

// The visual and the actual compound use different numberings; the empty text
// for a number the table lacks.
std::string_view f1_visual_compound_word(std::uint8_t compound);
std::string_view f1_actual_compound_word(std::uint8_t compound);
std::string_view f1_fuel_mix_word(std::uint8_t fuel_mix);

// Mode 3 is "overtake" in format 2025 and "boost" when the car status record
// carries the format-2026 energy value.
std::string_view f1_ers_mode_word(std::uint8_t mode, bool has_2026_energy);

std::string_view f1_penalty_word(std::uint8_t penalty_type);
std::string_view f1_infringement_word(std::uint8_t infringement_type);

}  // namespace wendivalo::f1
