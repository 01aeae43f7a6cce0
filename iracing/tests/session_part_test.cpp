/*
 * Checks how raw iRacing readings become the session part of a snapshot. The first two tests pass
 * plain numbers straight to the phase and wetness mappings. The others go the whole way: a
 * FrameBuilder joins a session text, mostly from weekend_text, with telemetry variables, and
 * part_of encodes that frame, parses the bytes, reads the session info out of the text and hands
 * both to iracing_session_part. Since part_of encodes the frame anew on each call, a test can
 * change one variable and call it again, with the earlier settings still in force.
 */
#include "iracing/session_part.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "iracing/car_records.h"
#include "iracing/image.h"
#include "iracing/session_info.h"
#include "iracing/tests/frame_fixture.h"

namespace wendivalo::iracing {
namespace {

using frames::FrameBuilder;
using snapshot::SessionKind;
using snapshot::SessionPhase;

TEST(iracing_phase, maps_session_state_and_flags) {
  struct Row {
    std::optional<std::int64_t> state;
    std::int64_t flags;
    SessionPhase want;
  };
  // The flags count only in state 4 here: 0x10 leaves state 2 before the start, and 0x4000 leaves
  // state 3 in formation. An absent state and numbers outside 0 to 6 fall back to before_start.
  const Row rows[] = {
      {std::nullopt, 0, SessionPhase::before_start},
      {0, 0, SessionPhase::before_start},
      {1, 0, SessionPhase::before_start},
      {2, 0x10, SessionPhase::before_start},
      {3, 0x4000, SessionPhase::formation},
      {4, 0, SessionPhase::green},
      {4, 0x10 | 0x4000, SessionPhase::stopped},  // red before caution
      {4, 0x4000, SessionPhase::full_course_yellow},
      {4, 0x8000, SessionPhase::full_course_yellow},
      {4, 0x10000000 | 0x40000, SessionPhase::green},  // other bits say nothing
      {5, 0, SessionPhase::checkered},
      {6, 0, SessionPhase::checkered},
      {7, 0, SessionPhase::before_start},
      {-1, 0, SessionPhase::before_start},
  };
  for (const Row& row : rows) {
    // -99 stands for an absent state in the failure trace and matches no state in the table.
    SCOPED_TRACE(::testing::Message() << row.state.value_or(-99) << " " << row.flags);
    EXPECT_EQ(iracing_phase(row.state, row.flags), row.want);
  }
}

TEST(iracing_wetness, maps_the_seven_steps_to_fractions) {
  struct Row {
    std::optional<std::int64_t> value;
    double want;
  };
  // Steps 1 to 7 give (value - 1) / 6, so 4 gives 3 / 6 = 0.5. Absent and out-of-range values
  // count as dry, so 8 gives 0 and is not clamped to 1.
  const Row rows[] = {{std::nullopt, 0}, {0, 0}, {1, 0},       {2, 1.0 / 6}, {3, 1.0 / 3},
                      {4, 0.5},          {5, 2.0 / 3}, {6, 5.0 / 6}, {7, 1}, {8, 0}, {-3, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.value.value_or(-99));
    EXPECT_DOUBLE_EQ(iracing_wetness(row.value), row.want);
  }
}

// Sessions: 0 practice, 1 qualifying, 2 a race over 20 laps, 3 a race run
// to time.
std::string weekend_text() {
  SessionInfoSpec spec = frames::small_field(3);
  spec.driver_car_idx = 1;
  // The fixture's own sessions go, leaving just the numbers 0 to 3 to look up; the row for session
  // 9 relies on that.
  spec.sessions.clear();
  // "Open Qualify" and "Heat Race" must still be recognised as qualifying and race, though neither
  // is the bare kind name.
  const char* types[] = {"Practice", "Open Qualify", "Race", "Heat Race"};
  const char* laps[] = {"unlimited", "unlimited", "20", "unlimited"};
  for (std::int32_t n = 0; n < 4; ++n) {
    SessionEntrySpec e;
    e.number = n;
    e.session_type = types[n];
    e.laps = laps[n];
    spec.sessions.push_back(e);
  }
  return encode_session_info(spec);
}

snapshot::SessionSnapshot part_of(const FrameBuilder& frame, std::optional<std::int64_t> player,
                                  const IracingCarRecord* row = nullptr) {
  // The bytes stay in a local until the function returns, so whatever the parsed view refers to in
  // them is valid while the part is built.
  const std::vector<std::byte> image = frame.image();
  auto view = iracing_parse_image(image);
  EXPECT_TRUE(view) << view.error();
  const IracingSessionInfo info = iracing_session_info(view->session_info);
  return iracing_session_part(*view, info, player, row);
}

TEST(iracing_session_part, runs_the_clocks_only_for_timed_sessions) {
  struct Row {
    const char* what;
    std::int32_t session;
    std::optional<double> remain_s;
    SessionKind kind;
    std::optional<std::int32_t> max_laps;
    double end_time_s;
    float time_left_s;
  };
  // A running clock ends at SessionTime plus the remaining time: 1000 + 600 = 1600. With 0 left it
  // still ends at 1000, while a lap-limited race, 604799 or more, a negative value or no value
  // gives 0 for both clocks. An unknown session number yields practice without a lap limit, yet
  // its clock runs.
  const Row rows[] = {
      {"practice", 0, 600, SessionKind::practice, std::nullopt, 1600, 600},
      {"qualifying", 1, 0, SessionKind::qualifying, std::nullopt, 1000, 0},
      {"race over laps", 2, 600, SessionKind::race, 20, 0, 0},
      {"race run to time", 3, 600, SessionKind::race, std::nullopt, 1600, 600},
      {"no time limit", 0, 604799, SessionKind::practice, std::nullopt, 0, 0},
      {"just inside the limit", 0, 604798, SessionKind::practice, std::nullopt, 605798, 604798},
      {"negative remaining time", 0, -1, SessionKind::practice, std::nullopt, 0, 0},
      {"no remaining time", 0, std::nullopt, SessionKind::practice, std::nullopt, 0, 0},
      {"no such session", 9, 600, SessionKind::practice, std::nullopt, 1600, 600},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // An absent reading needs a layout without the variable, because a stored 0 is a valid time,
    // as the qualifying row shows.
    const auto variables = row.remain_s ? frames::adapter_variables()
                                        : frames::without(frames::adapter_variables(),
                                                          {"SessionTimeRemain"});
    FrameBuilder frame(weekend_text(), variables);
    frame.set("SessionNum", row.session).set("SessionTime", 1000);
    if (row.remain_s) frame.set("SessionTimeRemain", *row.remain_s);
    const snapshot::SessionSnapshot s = part_of(frame, 1);
    EXPECT_EQ(s.session_kind, row.kind);
    EXPECT_EQ(s.max_laps, row.max_laps);
    EXPECT_EQ(s.time_s, 1000);
    EXPECT_EQ(s.end_time_s, row.end_time_s);
    EXPECT_EQ(s.time_left_s, row.time_left_s);
  }
}

TEST(iracing_session_part, reads_track_weather_ids_and_the_player) {
  FrameBuilder frame(weekend_text());
  // The two track temperatures differ, so the result tells which one was used. The single wetness
  // reading, 4, fills minimum, average and maximum with 0.5.
  frame.set("SessionNum", 2)
      .set("SessionUniqueID", 17)
      .set("SessionState", 4)
      .set("SessionFlags", 0x8000)
      .set("AirTemp", 21.5)
      .set("TrackTempCrew", 34.25)
      .set("TrackTemp", 40)
      .set("TrackWetness", 4)
      .set("Precipitation", 0.25)
      .set("IsOnTrack", 0);
  const snapshot::SessionSnapshot s = part_of(frame, 1);
  EXPECT_EQ(s.track_name, "Red Bull Ring");
  EXPECT_EQ(s.track_length_m, 4000);
  EXPECT_EQ(s.player_name, "Driver 1");
  EXPECT_EQ(s.session_number, 2);
  EXPECT_EQ(s.session_id, 17u);
  EXPECT_EQ(s.phase, SessionPhase::full_course_yellow);
  EXPECT_EQ(s.safety_car, snapshot::SafetyCar::pace);
  EXPECT_EQ(s.air_temp_c, 21.5);
  EXPECT_EQ(s.track_temp_c, 34.25);  // the crew's reading first
  EXPECT_EQ(s.raining, 0.25);
  EXPECT_EQ(s.wetness_min, 0.5);
  EXPECT_EQ(s.wetness_avg, 0.5);
  EXPECT_EQ(s.wetness_max, 0.5);
  EXPECT_FALSE(s.in_realtime);
  EXPECT_EQ(s.red_lights, 5);
  EXPECT_EQ(s.start_lights, 0);
  EXPECT_EQ(s.yellow_state, snapshot::YellowState::none);
  EXPECT_FALSE(s.flashback);
  EXPECT_TRUE(s.forecast.empty());
  EXPECT_EQ(s.time_of_day_s, 0);
  EXPECT_FALSE(s.start_hold);

  // A car index without a driver and an absent index both leave the name empty.
  EXPECT_EQ(part_of(frame, 7).player_name, "");
  EXPECT_EQ(part_of(frame, std::nullopt).player_name, "");
  frame.set("SessionState", 4).set("SessionFlags", 0);
  EXPECT_FALSE(part_of(frame, 1).safety_car);
  // A negative id becomes 0 and doesn't wrap round to a huge unsigned number.
  frame.set("SessionUniqueID", -5);
  EXPECT_EQ(part_of(frame, 1).session_id, 0u);
}

TEST(iracing_session_part, falls_back_to_track_temp_and_to_the_players_surface) {
  FrameBuilder frame(weekend_text(),
                     frames::without(frames::adapter_variables(), {"TrackTempCrew", "IsOnTrack"}));
  frame.set("TrackTemp", 40);
  EXPECT_EQ(part_of(frame, 1).track_temp_c, 40);

  // Without IsOnTrack the driver counts as in the car unless his car is not
  // in the world.
  IracingCarRecord row;
  row.surface = "not_in_world";
  EXPECT_FALSE(part_of(frame, 1, &row).in_realtime);
  row.surface = "pit_stall";
  EXPECT_TRUE(part_of(frame, 1, &row).in_realtime);
  EXPECT_TRUE(part_of(frame, 1).in_realtime);
}

TEST(iracing_session_part, gives_defaults_for_an_empty_row_and_session_text) {
  // None of the variables the part reads is in this layout, so each field shows its default;
  // in_realtime is the one that defaults to true.
  FrameBuilder frame("", {{"Unrelated", frames::kFloat}});
  const snapshot::SessionSnapshot s = part_of(frame, std::nullopt);
  EXPECT_EQ(s.session_kind, SessionKind::practice);
  EXPECT_EQ(s.phase, SessionPhase::before_start);
  EXPECT_EQ(s.track_name, "");
  EXPECT_EQ(s.track_length_m, 0);
  EXPECT_EQ(s.time_s, 0);
  EXPECT_EQ(s.end_time_s, 0);
  EXPECT_EQ(s.track_temp_c, 0);
  EXPECT_EQ(s.session_number, 0);
  EXPECT_EQ(s.session_id, 0u);
  EXPECT_TRUE(s.in_realtime);
  EXPECT_FALSE(s.max_laps);
}

}  // namespace
}  // namespace wendivalo::iracing
