/*
 * Builds the session part of a snapshot from two sources: the newest telemetry row gives the
 * clocks, flags and weather, and the parsed session info gives the track, the player's name and
 * the session's kind and lap limit. The two are joined by SessionNum and by the player's car
 * index. The row values are read first, with a default for most missing ones; then the snapshot is
 * filled, where the session kind has to be set before the time limit is decided.
 */
#include "iracing/session_part.h"

#include <algorithm>
#include <limits>

#include "iracing/car_records.h"
#include "iracing/image.h"
#include "iracing/row_values.h"
#include "iracing/session_info.h"

namespace wendivalo::iracing {
namespace {

constexpr std::int64_t kRedFlag = 0x0010;
constexpr std::int64_t kCautionFlags = 0x4000 | 0x8000;
// The game writes 604,800 (a week) for a session without a time limit.
constexpr double kNoTimeLimit_s = 604799;

}  // namespace

snapshot::SessionPhase iracing_phase(std::optional<std::int64_t> session_state,
                                     std::int64_t session_flags) {
  switch (session_state.value_or(0)) {
    case 3:
      return snapshot::SessionPhase::formation;
    case 4:
      // The flags matter only in this state. Red is tested before caution, so 0x4010 gives
      // stopped, not full_course_yellow.
      if ((session_flags & kRedFlag) != 0) return snapshot::SessionPhase::stopped;
      if ((session_flags & kCautionFlags) != 0) return snapshot::SessionPhase::full_course_yellow;
      return snapshot::SessionPhase::green;
    case 5:
    case 6:
      return snapshot::SessionPhase::checkered;
    default:
      return snapshot::SessionPhase::before_start;
  }
}

double iracing_wetness(std::optional<std::int64_t> track_wetness) {
  const std::int64_t w = track_wetness.value_or(0);
  if (w < 1 || w > 7) return 0;
  // Shifts the range to start at 0: a value of 4 gives 3 / 6 = 0.5.
  return static_cast<double>(w - 1) / 6.0;
}

snapshot::SessionSnapshot iracing_session_part(const IracingView& view,
                                               const IracingSessionInfo& info,
                                               std::optional<std::int64_t> player_car_idx,
                                               const IracingCarRecord* player_row) {
  const std::int64_t session_num = iracing_i64(view, "SessionNum").value_or(0);
  // Points into info.sessions, or stays null when no session has the number, which later means
  // practice and no lap limit. A missing SessionNum reads as 0 and so selects session 0.
  const IracingSessionEntry* entry = nullptr;
  for (const IracingSessionEntry& e : info.sessions) {
    if (e.number == session_num) {
      entry = &e;
      break;
    }
  }
  const std::int64_t flags = iracing_i64(view, "SessionFlags").value_or(0);
  const std::int64_t unique_id = iracing_i64(view, "SessionUniqueID").value_or(0);
  const snapshot::SessionPhase phase = iracing_phase(iracing_i64(view, "SessionState"), flags);
  const double clock_s = iracing_f64(view, "SessionTime").value_or(0);
  const std::optional<double> remain_s = iracing_f64(view, "SessionTimeRemain");
  const double air_c = iracing_f64(view, "AirTemp").value_or(0);
  std::optional<double> track_c = iracing_f64(view, "TrackTempCrew");
  if (!track_c) track_c = iracing_f64(view, "TrackTemp");
  const double wetness = iracing_wetness(iracing_i64(view, "TrackWetness"));
  const double rain = iracing_f64(view, "Precipitation").value_or(0);
  const std::optional<std::int64_t> on_track = iracing_i64(view, "IsOnTrack");

  snapshot::SessionSnapshot s;
  s.track_name = info.track_name;
  if (player_car_idx) {
    for (const IracingDriver& d : info.drivers) {
      if (static_cast<std::int64_t>(d.car_idx) == *player_car_idx) {
        s.player_name = d.user_name;
        break;
      }
    }
  }
  s.session_kind = entry ? snapshot::session_kind_from_word(entry->kind).value_or(
                               snapshot::SessionKind::practice)
                         : snapshot::SessionKind::practice;
  if (entry) s.max_laps = entry->laps;
  s.phase = phase;

  s.time_s = clock_s;
  // Negative times and the week-long placeholder are not real countdowns. The bound lies one
  // second below the week.
  const bool remain_counts = remain_s && *remain_s >= 0 && *remain_s < kNoTimeLimit_s;
  // A race with a lap limit is treated as ending on laps, so its remaining time is not published.
  // Otherwise a clock of 600 with 1200 left gives an end time of 1800.
  const bool run_to_laps = s.session_kind == snapshot::SessionKind::race && s.max_laps;
  if (remain_counts && !run_to_laps) {
    s.end_time_s = clock_s + *remain_s;
    s.time_left_s = static_cast<float>(*remain_s);
  }

  if (on_track) {
    s.in_realtime = *on_track != 0;
  } else {
    // Without IsOnTrack the car's surface decides, and having no player record counts as being in
    // the car.
    s.in_realtime = player_row == nullptr || player_row->surface != "not_in_world";
  }
  s.track_length_m = info.track_length_m;
  s.air_temp_c = air_c;
  s.track_temp_c = track_c.value_or(0);
  s.raining = rain;
  // The row gives a single wetness value, so minimum, average and maximum are all the same.
  s.wetness_min = wetness;
  s.wetness_avg = wetness;
  s.wetness_max = wetness;
  // Clamped while still 64 bits wide, so the narrowing cast cannot change the value.
  s.session_number = static_cast<std::int32_t>(std::clamp<std::int64_t>(
      session_num, std::numeric_limits<std::int32_t>::min(),
      std::numeric_limits<std::int32_t>::max()));
  // Tested before the cast, since a negative id would turn into a huge unsigned one.
  s.session_id = unique_id > 0 ? static_cast<std::uint64_t>(unique_id) : 0;
  if (phase == snapshot::SessionPhase::full_course_yellow) s.safety_car = snapshot::SafetyCar::pace;
  s.red_lights = 5;
  return s;
}

}  // namespace wendivalo::iracing
