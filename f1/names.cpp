/*
 * Translates the game's numeric codes into fixed words. Closely packed ids index an array through
 * lookup, while scattered ids and short sets go through a switch. An id without an entry never
 * fails: depending on the function it gives "unknown", an empty view or an ordinary word such as
 * "running". The views returned point at string literals, so they stay valid for the whole run and
 * can be kept without copying.
 */
#include "f1/names.h"

#include <array>
#include <cstddef>

namespace wendivalo::f1 {
namespace {

// Serves both as the filler for holes in kTracks and as the fallback past a table's end, so track
// ids 1 and 43 read the same.
constexpr std::string_view kUnknown = "unknown";

// N comes from the table, so the bound follows its declared size: with 43 entries index 42 gives
// the last one and 43 gives the fallback. Only the index is checked; an empty entry inside the
// table would be returned as it is.
template <std::size_t N>
std::string_view lookup(const std::array<std::string_view, N>& table, std::size_t index,
                        std::string_view fallback) {
  return index < N ? table[index] : fallback;
}

// Indexed by track id; the game leaves holes for tracks it no longer ships.
constexpr std::array<std::string_view, 43> kTracks = {
    "Melbourne",             // 0
    kUnknown,                // 1
    "Shanghai",              // 2
    "Sakhir",                // 3
    "Catalunya",             // 4
    "Monaco",                // 5
    "Montreal",              // 6
    "Silverstone",           // 7
    kUnknown,                // 8
    "Hungaroring",           // 9
    "Spa",                   // 10
    "Monza",                 // 11
    "Singapore",             // 12
    "Suzuka",                // 13
    "Abu Dhabi",             // 14
    "Texas",                 // 15
    "Brazil",                // 16
    "Austria",               // 17
    kUnknown,                // 18
    "Mexico",                // 19
    "Baku",                  // 20
    kUnknown,                // 21
    kUnknown,                // 22
    kUnknown,                // 23
    kUnknown,                // 24
    kUnknown,                // 25
    "Zandvoort",             // 26
    "Imola",                 // 27
    kUnknown,                // 28
    "Jeddah",                // 29
    "Miami",                 // 30
    "Las Vegas",             // 31
    "Losail",                // 32
    kUnknown,                // 33
    kUnknown,                // 34
    kUnknown,                // 35
    kUnknown,                // 36
    kUnknown,                // 37
    kUnknown,                // 38
    "Silverstone (reverse)", // 39
    "Austria (reverse)",     // 40
    "Zandvoort (reverse)",   // 41
    "Madrid",                // 42
};

// The position is the id, from 0 for "clear" to 5 for "storm". A word inserted in the middle would
// shift the meaning of those after it.
constexpr std::array<std::string_view, 6> kWeather = {
    "clear", "light_cloud", "overcast", "light_rain", "heavy_rain", "storm"};

// The declared size must grow with the list. Too many words for it fail to compile, but a size
// raised without a new word leaves an empty view at the end, which lookup returns in place of
// "unknown".
constexpr std::array<std::string_view, 18> kPenalties = {
    "drive_through",                                    // 0
    "stop_go",                                          // 1
    "grid_penalty",                                     // 2
    "penalty_reminder",                                 // 3
    "time_penalty",                                     // 4
    "warning",                                          // 5
    "disqualified",                                     // 6
    "removed_from_formation_lap",                       // 7
    "parked_too_long_timer",                            // 8
    "tyre_regulations",                                 // 9
    "this_lap_invalidated",                             // 10
    "this_and_next_lap_invalidated",                    // 11
    "this_lap_invalidated_without_reason",              // 12
    "this_and_next_lap_invalidated_without_reason",     // 13
    "this_and_previous_lap_invalidated",                // 14
    "this_and_previous_lap_invalidated_without_reason", // 15
    "retired",                                          // 16
    "black_flag_timer",                                 // 17
};

// This numbering is separate from kPenalties: id 3 is "big_collision" here and "penalty_reminder"
// there. "black_flag_timer" stands in both, at 44 here and at 17 there, so the word alone does not
// tell which table it came from.
constexpr std::array<std::string_view, 55> kInfringements = {
    "blocking_by_slow_driving",                        // 0
    "blocking_by_wrong_way_driving",                   // 1
    "reversing_off_the_start_line",                    // 2
    "big_collision",                                   // 3
    "small_collision",                                 // 4
    "collision_failed_to_hand_back_position_single",   // 5
    "collision_failed_to_hand_back_position_multiple", // 6
    "corner_cutting_gained_time",                      // 7
    "corner_cutting_overtake_single",                  // 8
    "corner_cutting_overtake_multiple",                // 9
    "crossed_pit_exit_lane",                           // 10
    "ignoring_blue_flags",                             // 11
    "ignoring_yellow_flags",                           // 12
    "ignoring_drive_through",                          // 13
    "too_many_drive_throughs",                         // 14
    "drive_through_reminder_serve_within_n_laps",      // 15
    "drive_through_reminder_serve_this_lap",           // 16
    "pit_lane_speeding",                               // 17
    "parked_for_too_long",                             // 18
    "ignoring_tyre_regulations",                       // 19
    "too_many_penalties",                              // 20
    "multiple_warnings",                               // 21
    "approaching_disqualification",                    // 22
    "tyre_regulations_select_single",                  // 23
    "tyre_regulations_select_multiple",                // 24
    "lap_invalidated_corner_cutting",                  // 25
    "lap_invalidated_running_wide",                    // 26
    "corner_cutting_ran_wide_gained_time_minor",       // 27
    "corner_cutting_ran_wide_gained_time_significant", // 28
    "corner_cutting_ran_wide_gained_time_extreme",     // 29
    "lap_invalidated_wall_riding",                     // 30
    "lap_invalidated_flashback_used",                  // 31
    "lap_invalidated_reset_to_track",                  // 32
    "blocking_the_pitlane",                            // 33
    "jump_start",                                      // 34
    "safety_car_to_car_collision",                     // 35
    "safety_car_illegal_overtake",                     // 36
    "safety_car_exceeding_allowed_pace",               // 37
    "virtual_safety_car_exceeding_allowed_pace",       // 38
    "formation_lap_below_allowed_speed",               // 39
    "formation_lap_parking",                           // 40
    "retired_mechanical_failure",                      // 41
    "retired_terminally_damaged",                      // 42
    "safety_car_falling_too_far_back",                 // 43
    "black_flag_timer",                                // 44
    "unserved_stop_go_penalty",                        // 45
    "unserved_drive_through_penalty",                  // 46
    "engine_component_change",                         // 47
    "gearbox_change",                                  // 48
    "parc_ferme_change",                               // 49
    "league_grid_penalty",                             // 50
    "retry_penalty",                                   // 51
    "illegal_time_gain",                               // 52
    "mandatory_pitstop",                               // 53
    "attribute_assigned",                              // 54
};

}  // namespace

// Takes 16 bits because ids run up to 499; cut to a byte, 476 would become 220 and lose its name.
// An id without a case gives an empty view, not "unknown".
std::string_view f1_team_name(std::uint16_t team_id) {
  // The game numbers each team once per season pack, hence several ids a name.
  switch (team_id) {
    // The first nine teams keep one order in three runs, starting at 0, 185 and 476. McLaren is
    // the ninth, so its ids are 8, 193 and 484.
    case 0: case 185: case 476: return "Mercedes";
    case 1: case 186: case 477: return "Ferrari";
    case 2: case 187: case 478: return "Red Bull Racing";
    case 3: case 188: case 479: return "Williams";
    case 4: case 189: case 480: return "Aston Martin";
    case 5: case 190: case 481: return "Alpine";
    case 6: case 191: case 482: return "RB";
    case 7: case 192: case 483: return "Haas";
    case 8: case 193: case 484: return "McLaren";
    // The third run parts from the other two here: the slot after 484 is 485, which has a name of
    // its own below, so this team has two ids only.
    case 9: case 194: return "Sauber";
    case 485: return "Audi";
    case 486: return "Cadillac";
    case 41: return "F1 Generic";
    case 104: return "F1 Custom Team";
    // The second ids cross over: 155 belongs with 129, and 154 with 142 on the next line.
    case 129: case 155: return "Konnersport";
    case 142: case 154: return "APXGP";
    // From here eleven teams share one order in the runs 158 to 168, 465 to 475 and 489 to 499.
    // The steps between a team's ids are fixed, 307 and then 24: 158, 465, 489.
    case 158: case 465: case 489: return "Art GP";
    case 159: case 466: case 490: return "Campos";
    case 160: case 467: case 491: return "Rodin Motorsport";
    case 161: case 468: case 492: return "AIX Racing";
    case 162: case 469: case 493: return "DAMS";
    case 163: case 470: case 494: return "Hitech";
    case 164: case 471: case 495: return "MP Motorsport";
    case 165: case 472: case 496: return "Prema";
    case 166: case 473: case 497: return "Trident";
    case 167: case 474: case 498: return "Van Amersfoort Racing";
    case 168: case 475: case 499: return "Invicta";
    default: return "";
  }
}

std::string_view f1_track_name(std::uint8_t track_id) { return lookup(kTracks, track_id, kUnknown); }

// Types 1 to 18 fall into four kinds without gaps; 0 and anything from 19 up is "unknown". The
// race range is written out again in is_race_type in f1/car_view.cpp, so a change here needs one
// there.
std::string_view f1_session_kind(std::uint8_t session_type) {
  if (session_type >= 1 && session_type <= 4) return "practice";
  if (session_type >= 5 && session_type <= 14) return "qualifying";  // sprint shootouts too
  if (session_type >= 15 && session_type <= 17) return "race";
  if (session_type == 18) return "time_trial";
  return kUnknown;
}

std::string_view f1_weather_word(std::uint8_t weather) { return lookup(kWeather, weather, kUnknown); }

// An unlisted status reads "none", the same as 0, so the word cannot reveal an unexpected value.
std::string_view f1_pit_status_word(std::uint8_t pit_status) {
  switch (pit_status) {
    case 1: return "pitting";
    case 2: return "in_pit_area";
    default: return "none";
  }
}

// "on_track" is the fallback as well as a real answer: 4 and 200 both give it.
std::string_view f1_driver_status_word(std::uint8_t driver_status) {
  switch (driver_status) {
    case 0: return "garage";
    case 1: return "flying_lap";
    case 2: return "in_lap";
    case 3: return "out_lap";
    default: return "on_track";
  }
}

// Values 0 to 2 and those above 7 all read "running". f1_car_view compares against that exact
// spelling before it turns the player's result into "finished", so renaming the word here would
// silently stop that.
std::string_view f1_result_status_word(std::uint8_t result_status) {
  switch (result_status) {
    case 3: return "finished";
    case 4: return "dnf";
    case 5: return "dq";
    case 6: return "not_classified";
    case 7: return "retired";
    default: return "running";
  }
}

// The parameter is signed, so a negative flag reaches the default and reads "none", as 0 does.
std::string_view f1_fia_flag_word(std::int8_t flag) {
  switch (flag) {
    case 1: return "green";
    case 2: return "blue";
    case 3: return "yellow";
    default: return "none";
  }
}

// Visual and actual compounds are numbered apart, though both use 16 to 22: 16 is "soft" here and
// "C5" in f1_actual_compound_word. Passing an id to the wrong function therefore gives a plausible
// but wrong word. f1_car_view uses this one for the current tyre and for past stints.
std::string_view f1_visual_compound_word(std::uint8_t compound) {
  switch (compound) {
    case 7: return "inter";
    case 8: case 15: return "wet";
    case 16: case 20: return "soft";
    case 17: case 21: return "medium";
    case 18: case 22: return "hard";
    case 19: return "super_soft";
    default: return "";
  }
}

// Ids 11 to 14 give plain words such as "soft" for 12, which the visual function does not know and
// answers with an empty view.
std::string_view f1_actual_compound_word(std::uint8_t compound) {
  switch (compound) {
    case 7: return "inter";
    case 8: case 10: case 15: return "wet";
    case 9: return "dry";
    case 11: return "super_soft";
    case 12: return "soft";
    case 13: return "medium";
    case 14: return "hard";
    // The C numbers fall as the id rises, from C5 at 16 to C0 at 21. C6 at 22 breaks that order,
    // so the name cannot be worked out from the id.
    case 16: return "C5";
    case 17: return "C4";
    case 18: return "C3";
    case 19: return "C2";
    case 20: return "C1";
    case 21: return "C0";
    case 22: return "C6";
    default: return "";
  }
}

// The four mixes rise from 0 to 3, and anything above gives an empty view rather than a default
// mix.
std::string_view f1_fuel_mix_word(std::uint8_t fuel_mix) {
  switch (fuel_mix) {
    case 0: return "lean";
    case 1: return "standard";
    case 2: return "rich";
    case 3: return "max";
    default: return "";
  }
}

// The flag matters for mode 3 only, which is "boost" with it and "overtake" without. Mode 0 and
// those above 3 read "none" either way.
std::string_view f1_ers_mode_word(std::uint8_t mode, bool has_2026_energy) {
  switch (mode) {
    case 1: return "medium";
    case 2: return "hotlap";
    case 3: return has_2026_energy ? "boost" : "overtake";
    default: return "none";
  }
}

// Ids 0 to 17 have a word; 18 and above give "unknown".
std::string_view f1_penalty_word(std::uint8_t penalty_type) {
  return lookup(kPenalties, penalty_type, kUnknown);
}

// Ids 0 to 54 have a word, and a byte can hold up to 255, so the bound in lookup covers the
// remaining 201 values.
std::string_view f1_infringement_word(std::uint8_t infringement_type) {
  return lookup(kInfringements, infringement_type, kUnknown);
}

}  // namespace wendivalo::f1
