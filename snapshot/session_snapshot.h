// The session part of a game snapshot. Unknown values: plain numbers 0,
// optionals absent, texts empty, `session_kind` and `phase` unknown,
// `yellow_state` none (the empty word). A default-constructed record is the
// fully unknown session.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "snapshot/f1_records.h"
#include "snapshot/words.h"

namespace wendivalo::snapshot {

// F1 25's last flashback. A change of it means the session was rewound, never
// that a new one began.
struct Flashback {
  double to_time_s = 0;    // the session time it went back to
  double from_time_s = 0;  // the session time at which it was made
  std::int32_t count = 0;  // flashbacks this session, 1 at the first

  bool operator==(const Flashback&) const = default;
};

struct SessionSnapshot {
  std::optional<Flashback> flashback;  // F1 25 only
  std::string track_name;
  std::string player_name;
  std::vector<F1ForecastSample> forecast;  // F1 25 only, current session type
  std::optional<std::int32_t> max_laps;    // only for sessions run over laps
  SessionKind session_kind = SessionKind::unknown;
  SessionPhase phase = SessionPhase::unknown;
  YellowState yellow_state = YellowState::none;
  double time_s = 0;          // the session clock now
  double end_time_s = 0;      // the session clock at the end; 0 unknown
  double track_length_m = 0;  // 0 or less is unknown
  double air_temp_c = 0;
  double track_temp_c = 0;
  double raining = 0;  // fractions, as are the next four
  double wetness_min = 0;
  double wetness_avg = 0;
  double wetness_max = 0;
  double dark_cloud = 0;
  double wind_speed = 0;                      // m/s
  std::optional<SafetyCar> safety_car;        // never set for Le Mans Ultimate
  std::uint64_t session_id = 0;               // a change between two non-zero ids is a new session
  std::int32_t session_number = 0;            // 1 to 4 within its kind; 0 unknown
  float time_left_s = 0;                      // 0 or less is unknown
  float time_of_day_s = 0;                    // seconds since midnight; 0 unknown
  bool in_realtime = false;                   // the player is in the car, not in menus
  bool session_ended = false;                 // F1 25 only
  std::int8_t yellow_flag_raw = 0;            // Le Mans Ultimate's own number
  std::array<std::int8_t, 3> sector_flags{};  // the game's numbers; 1 is a yellow
  std::uint8_t track_limit_penalty_points = 0;      // Le Mans Ultimate
  std::uint8_t track_limit_points_per_warning = 0;  // Le Mans Ultimate
  std::uint8_t start_lights = 0;                    // red lights lit now
  std::uint8_t red_lights = 0;                      // lights in the start sequence
  std::uint8_t game_session_type = 0;               // F1 25's own number; 0 for the others
  // True for F1 25 while the start lights count down, false for the other
  // games; while it is set, readers do not yet count the race as running.
  bool start_hold = false;

  bool operator==(const SessionSnapshot&) const = default;
};

// Night at the track: a known time of day before 6:30 or from 19:30 on.
// An unknown time of day (0) is never night.
bool session_is_night(const SessionSnapshot& session);

}  // namespace wendivalo::snapshot
