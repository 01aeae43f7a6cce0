/*
 * Checks how f1_state_to_snapshot turns the packet state into the game-neutral snapshot. Most
 * tests build a state with Scenario, take a snapshot and compare it with a small table of inputs
 * and expected values; units, wheel order, fallbacks and limits are traced that way. Two further
 * tests run real or sampled datagrams through f1_decode_packet and f1_state_apply_packet first, so
 * that decoding, state and conversion are checked as one chain. Lap data has to arrive before
 * there is a snapshot at all, and the player part needs telemetry and car status as well.
 */
#include "f1/state_to_snapshot.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "base/testing/test_paths.h"
#include "f1/packet_decoder.h"
#include "f1/testing/sample_race.h"
#include "f1/tests/scenario.h"

namespace wendivalo::f1 {
namespace {

using snapshot::CarStatus;
using snapshot::GameSnapshot;
using snapshot::SafetyCar;
using snapshot::SessionKind;
using snapshot::SessionPhase;
using test::race_lap_data;
using test::Scenario;

// The fixed values carry later results: track 0 reads as Melbourne, the 5000 m length turns zone
// fractions into distances, and the nonzero duration lets timed sessions have an end time.
F1Session session_of(std::uint8_t type) {
  F1Session s;
  s.session_type = type;
  s.track_id = 0;
  s.track_length_m = 5000;
  s.session_duration_s = 3600;
  return s;
}

// Lap records, telemetry and status for n cars, so the player part exists.
Scenario field(std::size_t n, std::uint8_t player = 0) {
  Scenario race;
  race.player = player;
  race.at(100.0f).send(race_lap_data(n));
  race.send(test::per_car<F1CarTelemetry>(n, F1CarTelemetryData{}));
  race.send(test::per_car<F1CarStatus>(n, F1CarStatusData{}));
  return race;
}

// A gtest ASSERT needs a function that returns void, so a missing snapshot is recorded with
// ADD_FAILURE and an empty one is returned. The test is then marked as failed but runs on without
// reading an empty optional.
GameSnapshot snap_of(const Scenario& race) {
  std::optional<GameSnapshot> snap = race.snapshot();
  if (!snap) {
    ADD_FAILURE() << "no snapshot";
    return GameSnapshot{};
  }
  return std::move(*snap);
}

TEST(f1_state_to_snapshot, gives_nothing_before_the_first_lap_data) {
  Scenario race;
  race.send(test::per_car<F1Participants>(3, F1Participant{}));
  race.send(test::per_car<F1CarTelemetry>(3, F1CarTelemetryData{}));
  race.send(session_of(15));
  // Participants, telemetry and a session are there, but without lap data there are no cars to
  // list, so the result is still nothing.
  EXPECT_FALSE(race.snapshot());
  race.send(race_lap_data(3));
  EXPECT_TRUE(race.snapshot());
}

// Each session field needs a usable fallback while the session packet has not come. The clock and
// the uid are known all the same, because the state takes them along with any packet.
TEST(f1_state_to_snapshot, reads_an_unknown_session_without_a_session_packet) {
  Scenario race;
  race.at(42.0f).send(race_lap_data(2));
  const GameSnapshot snap = snap_of(race);
  EXPECT_EQ(snap.sim, snapshot::Sim::f1);
  EXPECT_EQ(snap.session.session_kind, SessionKind::unknown);
  EXPECT_EQ(snap.session.track_name, "unknown");
  EXPECT_EQ(snap.session.phase, SessionPhase::green);
  EXPECT_EQ(snap.session.track_length_m, 0);
  EXPECT_EQ(snap.session.game_session_type, 0);
  EXPECT_EQ(snap.session.max_laps, std::nullopt);
  EXPECT_EQ(snap.session.time_s, 42.0);
  EXPECT_EQ(snap.session.session_id, race.uid);
  EXPECT_EQ(snap.session.session_number, 1);
  EXPECT_EQ(snap.session.red_lights, 5);
  EXPECT_TRUE(snap.session.forecast.empty());
  EXPECT_FALSE(snap.player);  // no telemetry or status yet
  EXPECT_EQ(snap.cars.size(), 2u);

  race.event(F1EventChequeredFlag{});
  EXPECT_EQ(snap_of(race).session.phase, SessionPhase::checkered);
  // The chequered flag is still set at this point, so the stopped phase shows that a red flag
  // outranks it.
  race.event(F1EventRedFlag{});
  EXPECT_EQ(snap_of(race).session.phase, SessionPhase::stopped);
}

// A race with a lap count ends by laps, so its end time and time left stay 0 even though the
// packet says 5886 s. Other sessions end at the clock plus the time left: 120 + 900 = 1020.
TEST(f1_state_to_snapshot, times_only_sessions_that_are_not_lap_races) {
  struct Row {
    std::uint8_t type, total_laps;
    std::uint16_t left_s;
    std::optional<std::int32_t> max_laps;
    double end_time_s;
    float time_left_s;
    SessionKind kind;
  };
  // The lap count matters in a race alone: qualifying with 57 laps still has no max_laps, and a
  // race with 0 laps is treated as timed.
  const Row rows[] = {
      {15, 57, 5886, 57, 0, 0, SessionKind::race},
      {6, 57, 900, std::nullopt, 1020, 900, SessionKind::qualifying},
      {15, 0, 900, std::nullopt, 1020, 900, SessionKind::race},  // a timed race
      {18, 0, 0, std::nullopt, 120, 0, SessionKind::time_trial},
      {2, 0, 600, std::nullopt, 720, 600, SessionKind::practice},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(int{row.type});
    Scenario race;
    F1Session s = session_of(row.type);
    s.total_laps = row.total_laps;
    s.session_time_left_s = row.left_s;
    race.at(120.0f).send(s);
    race.send(race_lap_data(1));
    const GameSnapshot snap = snap_of(race);
    EXPECT_EQ(snap.session.session_kind, row.kind);
    EXPECT_EQ(snap.session.max_laps, row.max_laps);
    EXPECT_DOUBLE_EQ(snap.session.end_time_s, row.end_time_s);
    EXPECT_EQ(snap.session.time_left_s, row.time_left_s);
    EXPECT_EQ(snap.session.game_session_type, row.type);
    EXPECT_EQ(snap.session.track_name, "Melbourne");
  }
  // No duration: no end time either.
  Scenario race;
  F1Session s = session_of(6);
  // With 900 s left the sum would give an end time, so it is the zero duration alone that holds it
  // at 0.
  s.session_duration_s = 0;
  s.session_time_left_s = 900;
  race.send(s).send(race_lap_data(1));
  EXPECT_EQ(snap_of(race).session.end_time_s, 0);
}

// The phases are ranked: red flag first, then the safety car states, then the chequered flag, then
// the start countdown, and green when nothing else applies. A red flag also hides the safety car,
// which then reads as absent.
TEST(f1_state_to_snapshot, ranks_red_flag_safety_car_chequered_flag_and_countdown) {
  struct Row {
    const char* name;
    std::uint8_t safety_car_status;
    bool red_flag, chequered, lights_out;
    std::uint8_t lights;
    SessionPhase phase;
    std::optional<SafetyCar> safety_car;
    std::uint8_t start_lights;
  };
  const Row rows[] = {
      {"safety car", 1, false, false, true, 0, SessionPhase::full_course_yellow, SafetyCar::full,
       0},
      {"virtual safety car", 2, false, false, true, 0, SessionPhase::full_course_yellow,
       SafetyCar::virtual_, 0},
      {"formation lap", 3, false, false, false, 0, SessionPhase::formation, SafetyCar::formation,
       0},
      {"red flag over a safety car", 1, true, false, true, 0, SessionPhase::stopped, std::nullopt,
       0},
      {"red flag over formation", 3, true, false, false, 0, SessionPhase::stopped, std::nullopt, 0},
      {"safety car over the flag", 1, false, true, true, 0, SessionPhase::full_course_yellow,
       SafetyCar::full, 0},
      {"chequered flag", 0, false, true, true, 0, SessionPhase::checkered, std::nullopt, 0},
      {"three lights lit", 0, false, false, false, 3, SessionPhase::countdown, std::nullopt, 3},
      {"lights out", 0, false, false, true, 5, SessionPhase::green, std::nullopt, 0},
      {"unknown status", 9, false, false, true, 0, SessionPhase::green, std::nullopt, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Scenario race;
    F1Session s = session_of(15);
    s.safety_car_status = row.safety_car_status;
    race.send(s).send(race_lap_data(1));
    // Start lights go first and lights out second, as in a real start. In the row with five lights
    // the later event ends the countdown, so the phase is green and start_lights reads 0 again.
    if (row.lights != 0) race.event(F1EventStartLights{row.lights});
    if (row.lights_out) race.event(F1EventLightsOut{});
    // This has to follow lights out, which would otherwise clear the red flag and make the two red
    // flag rows read as something else.
    if (row.red_flag) race.event(F1EventRedFlag{});
    if (row.chequered) race.event(F1EventChequeredFlag{});
    const GameSnapshot snap = snap_of(race);
    EXPECT_EQ(snap.session.phase, row.phase);
    EXPECT_EQ(snap.session.safety_car, row.safety_car);
    EXPECT_EQ(snap.session.start_lights, row.start_lights);
    // start_hold goes with the countdown phase alone, so a formation lap or a red flag does not
    // set it.
    EXPECT_EQ(snap.session.start_hold, row.phase == SessionPhase::countdown);
  }
}

// The light events reach the state in qualifying too, but the snapshot must not show a standing
// start there.
TEST(f1_state_to_snapshot, counts_down_only_in_a_race) {
  Scenario race;
  race.send(session_of(6)).send(race_lap_data(1));
  race.event(F1EventStartLights{2});
  EXPECT_EQ(snap_of(race).session.phase, SessionPhase::green);
  EXPECT_EQ(snap_of(race).session.start_lights, 0);
}

// A zone runs from its own start to the start of the next one, and the last zone runs to the
// finish line. Flag 3 is the yellow one; 0, 1 and 2 leave a sector clear.
TEST(f1_state_to_snapshot, flags_the_sectors_a_yellow_zone_touches) {
  struct Row {
    const char* name;
    std::vector<F1MarshalZone> zones;
    float sector2_m, sector3_m;
    std::array<std::int8_t, 3> want;
  };
  // On the 5000 m track 0.40 to 0.55 is 2000 to 2750 m, inside sector 2, which spans 1650 to 3300.
  // From 0.30 to 0.40 is 1500 to 2000 m and touches sectors 1 and 2. From 0.125 to 0.25 ends at
  // exactly 1250 m, where sector 2 starts, and must not flag it: the end of a zone is exclusive.
  const Row rows[] = {
      {"0.40 to 0.55", {{0.0f, 1}, {0.40f, 3}, {0.55f, 1}}, 1650, 3300, {0, 1, 0}},
      {"last zone to the line", {{0.0f, 0}, {0.95f, 3}}, 1650, 3300, {0, 0, 1}},
      {"first zone", {{0.0f, 3}, {0.2f, 0}}, 1650, 3300, {1, 0, 0}},
      {"across a boundary", {{0.0f, 0}, {0.30f, 3}, {0.40f, 0}}, 1650, 3300, {1, 1, 0}},
      {"ends on the boundary", {{0.0f, 0}, {0.125f, 3}, {0.25f, 0}}, 1250, 3750, {1, 0, 0}},
      // Boundaries out of order fall back to thirds: 0.30 to 0.35 crosses 1/3.
      {"fallback thirds", {{0.0f, 0}, {0.30f, 3}, {0.35f, 0}}, 3300, 1650, {1, 1, 0}},
      {"no yellow", {{0.0f, 1}, {0.5f, 2}}, 1650, 3300, {0, 0, 0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Scenario race;
    F1Session s = session_of(15);
    for (const F1MarshalZone& zone : row.zones) s.marshal_zones.push_back(zone);
    s.sector2_lap_distance_start_m = row.sector2_m;
    s.sector3_lap_distance_start_m = row.sector3_m;
    race.send(s).send(race_lap_data(1));
    EXPECT_EQ(snap_of(race).session.sector_flags, row.want);
  }
}

// A car is listed when its slot is in use and it has a position. Of six slots, number 2 fails the
// first test and number 3 the second, which leaves four cars in order of place.
TEST(f1_state_to_snapshot, lists_classified_cars_by_place) {
  Scenario race;
  F1LapData laps = race_lap_data(6);
  laps.cars[0].car_position = 3;
  laps.cars[0].delta_to_car_in_front_ms = 1234;
  laps.cars[0].delta_to_race_leader_ms = 4321;
  laps.cars[1].car_position = 1;
  laps.cars[1].delta_to_car_in_front_ms = 999;  // the leader has nobody ahead
  laps.cars[2].result_status = 0;               // an unused slot
  laps.cars[3].car_position = 0;                // no position yet
  laps.cars[4].car_position = 2;
  laps.cars[5].car_position = 2;  // equal places keep slot order
  race.send(laps);
  const GameSnapshot snap = snap_of(race);
  ASSERT_EQ(snap.cars.size(), 4u);
  // Cars 4 and 5 share place 2, so the sort has to be stable; an unstable one could swap them from
  // one snapshot to the next.
  const std::int32_t want_ids[] = {1, 4, 5, 0};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(snap.cars[i].car_id, want_ids[i]) << i;
  // The leader's 999 ms is left out of the snapshot, since there is no car ahead to measure it to.
  EXPECT_EQ(snap.cars[0].time_behind_next_s, 0);
  EXPECT_EQ(snap.cars[0].time_behind_leader_s, 0);
  // Gaps arrive in milliseconds and leave in seconds: 1234 becomes 1.234.
  EXPECT_DOUBLE_EQ(snap.cars[3].time_behind_next_s, 1.234);
  EXPECT_DOUBLE_EQ(snap.cars[3].time_behind_leader_s, 4.321);
  EXPECT_EQ(snap.cars[3].place, 3);
  EXPECT_EQ(snap.cars[3].class_place, 3);
  EXPECT_EQ(snap.cars[3].class_, "F1");
  EXPECT_TRUE(snap.cars[3].is_player);
  EXPECT_FALSE(snap.multi_class);
}

// One car is put together from lap data, participants, car status and session history. The slot
// index links the first three, while the history names its car in car_idx.
TEST(f1_state_to_snapshot, fills_a_car_from_its_lists_and_history) {
  Scenario race;
  race.player = 0;
  F1LapData laps = race_lap_data(2);
  F1CarLapData& lap = laps.cars[1];
  lap.last_lap_time_ms = 90500;
  lap.current_lap_time_ms = 30250;
  lap.sector1_time_ms = 28000;
  lap.sector2_time_ms = 0;
  // The distance is negative before the start line is first crossed; the snapshot shows 0 instead.
  lap.lap_distance_m = -12.0f;
  // Completed laps are the current lap less one, so lap 0 must not come out as -1; the snapshot
  // shows 0.
  lap.current_lap_num = 0;
  lap.pit_status = 1;
  lap.num_pit_stops = 2;
  lap.sector = 2;
  lap.penalties_s = 5;
  lap.num_unserved_drive_through_pens = 1;
  lap.num_unserved_stop_go_pens = 2;
  lap.grid_position = 7;
  lap.driver_status = 0;
  race.send(laps);
  F1Participant who;
  who.team_id = 1;
  who.race_number = 16;
  // This is set for both cars. Car 0 must still read as the player, so the player index goes
  // before the AI mark.
  who.ai_controlled = true;
  const std::string_view name = " LECLERC ";  // copied into the snapshot trimmed
  std::copy(name.begin(), name.end(), who.name.bytes.begin());
  who.name.size = static_cast<std::uint8_t>(name.size());
  race.send(test::per_car<F1Participants>(2, who));
  F1CarStatusData status;
  status.visual_tyre_compound = 17;
  status.actual_tyre_compound = 18;
  status.tyres_age_laps = 4;
  status.vehicle_fia_flags = 2;
  race.send(test::per_car<F1CarStatus>(2, status));
  F1SessionHistory h;
  h.car_idx = 1;
  // The count includes the lap being driven, so with three laps the last finished one is the
  // second entry, laps[1].
  h.num_laps = 3;
  h.num_tyre_stints = 2;
  // Lap numbers in the history start at 1: best lap 2 is laps[1], and best sector 1 on lap 1 is
  // laps[0]. The best sectors may therefore come from different laps.
  h.best_lap_time_lap_num = 2;
  h.best_sector1_lap_num = 1;
  h.best_sector2_lap_num = 2;
  h.laps.push_back(F1LapHistoryEntry{91000, 29000, 31000, 31000, 15});
  h.laps.push_back(F1LapHistoryEntry{90000, 29500, 30000, 30500, 15});
  h.laps.push_back(F1LapHistoryEntry{0, 29000, 0, 0, 0});  // the lap being driven
  h.tyre_stints.push_back(F1TyreStint{18, 16, 12});
  // An end lap of 255 marks the stint still being driven; its end is reported as absent rather
  // than as lap 255.
  h.tyre_stints.push_back(F1TyreStint{18, 17, 255});
  race.send(h);

  const GameSnapshot snap = snap_of(race);
  const snapshot::CarSnapshot& car = snap.cars.at(1);
  ASSERT_EQ(car.car_id, 1);
  // The time comes from the lap data packet, 90500 ms, while the sectors below come from the
  // history. That is why 90.5 need not equal their sum of 90.0.
  EXPECT_EQ(car.last_lap_s, 90.5);
  EXPECT_EQ(car.best_lap_s, 90.0);
  ASSERT_TRUE(car.last_lap_sectors);
  EXPECT_EQ(*car.last_lap_sectors, (std::array<double, 3>{29.5, 30.0, 30.5}));
  ASSERT_TRUE(car.best_lap_sectors);
  EXPECT_EQ(*car.best_lap_sectors, (std::array<double, 3>{29.5, 30.0, 30.5}));
  ASSERT_TRUE(car.best_sectors);
  EXPECT_EQ(*car.best_sectors, (std::array<double, 2>{29.0, 30.0}));
  ASSERT_TRUE(car.current_sectors);
  // Sector 2 is not finished yet and reads as 0.0; the pair as a whole is still present.
  EXPECT_EQ(*car.current_sectors, (std::array<double, 2>{28.0, 0.0}));
  EXPECT_EQ(car.driver, "LECLERC");
  EXPECT_EQ(car.vehicle, "Ferrari #16");
  EXPECT_EQ(car.team, "Ferrari");
  ASSERT_TRUE(car.tyres);
  EXPECT_EQ(car.tyres->visual, "medium");
  EXPECT_EQ(car.tyres->actual, "C3");
  EXPECT_EQ(car.tyres->age_laps, 4);
  ASSERT_EQ(car.tyres->stints.size(), 2u);
  EXPECT_EQ(car.tyres->stints[0].compound, "soft");
  EXPECT_EQ(car.tyres->stints[0].end_lap, 12);
  EXPECT_EQ(car.tyres->stints[1].end_lap, std::nullopt);
  EXPECT_EQ(car.control, snapshot::CarControl::ai);
  EXPECT_EQ(car.pit_state, snapshot::PitState::entering);
  EXPECT_EQ(car.flag, snapshot::CarFlag::blue);
  EXPECT_EQ(car.lap_distance_m, 0);
  EXPECT_DOUBLE_EQ(car.time_into_lap_s, 30.25);
  EXPECT_EQ(car.qualifying_place, 7);
  EXPECT_EQ(car.laps, 0);
  EXPECT_EQ(car.pit_stops, 2);
  // The 5 s of time penalties count as one, then come one drive-through and two stop-go penalties:
  // 1 + 1 + 2 = 4.
  EXPECT_EQ(car.penalty_count, 4);
  EXPECT_TRUE(car.in_pits);
  EXPECT_TRUE(car.in_garage);
  // The game counts sectors from 0 and the snapshot from 1, so 2 becomes 3.
  EXPECT_EQ(car.sector, 3);
  EXPECT_EQ(snap.cars.at(0).control, snapshot::CarControl::player);
}

// Both cars get the same result status, so any difference between the two columns comes from being
// the player. The player's finish is taken from the end of the session when the game still calls
// the car active.
TEST(f1_state_to_snapshot, words_car_status_and_the_players_finish) {
  struct Row {
    const char* name;
    std::uint8_t result_status;
    bool ended_under_flag;
    std::uint8_t session_type;
    CarStatus player, other;
  };
  // That early finish needs a race: type 16 turns the active player into finished, while type 10
  // leaves the player running. The other car stays running in both rows, as its own status has not
  // changed.
  const Row rows[] = {
      {"retired", 7, false, 15, CarStatus::dnf, CarStatus::dnf},
      {"disqualified", 5, false, 15, CarStatus::dq, CarStatus::dq},
      {"not classified", 6, false, 15, CarStatus::dnf, CarStatus::dnf},
      {"finished", 3, false, 15, CarStatus::finished, CarStatus::finished},
      {"active, race over", 2, true, 16, CarStatus::finished, CarStatus::running},
      {"active, shootout over", 2, true, 10, CarStatus::running, CarStatus::running},
      {"active, race running", 2, false, 16, CarStatus::running, CarStatus::running},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Scenario race;
    race.send(session_of(row.session_type));
    F1LapData laps = race_lap_data(2);
    laps.cars[0].result_status = row.result_status;
    laps.cars[1].result_status = row.result_status;
    race.send(laps);
    // The row needs both events: the chequered flag together with the end of the session is what
    // makes an active player finished.
    if (row.ended_under_flag) race.event(F1EventChequeredFlag{}).event(F1EventSessionEnded{});
    const GameSnapshot snap = snap_of(race);
    ASSERT_EQ(snap.cars.size(), 2u);
    EXPECT_EQ(snap.cars[0].status, row.player);
    EXPECT_EQ(snap.cars[1].status, row.other);
    EXPECT_EQ(snap.session.session_ended, row.ended_under_flag);
  }
}

// Loads the player with values that differ from their defaults and follows each into the snapshot.
// The lap data is sent again after field(), because a lap data packet replaces the earlier one
// whole.
TEST(f1_state_to_snapshot, fills_the_players_car) {
  Scenario race = field(3, 1);
  race.send(session_of(15));
  F1LapData laps = race_lap_data(3);
  laps.cars[1].current_lap_num = 4;
  laps.cars[1].current_lap_time_ms = 20000;
  laps.cars[1].delta_to_car_in_front_ms = 800;
  laps.cars[1].corner_cutting_warnings = 2;
  laps.cars[1].total_warnings = 3;
  laps.cars[1].pit_status = 2;
  laps.cars[1].current_lap_invalid = true;
  // This gap belongs to the car behind. Its delta to the car in front is the player's
  // gap_behind_s, so 1500 ms reads as 1.5 s.
  laps.cars[2].delta_to_car_in_front_ms = 1500;
  race.at(500.0f).send(laps);
  F1CarTelemetryData tel;
  tel.speed_kmh = 250;
  tel.throttle = 0.75f;
  tel.brake = 0.25f;
  tel.steer = -0.5f;
  tel.clutch = 40;
  tel.gear = 7;
  tel.engine_rpm = 11000;
  tel.drs = true;
  tel.engine_temperature_c = 105;
  tel.tyres_surface_temperature_c = {80, 81, 90, 91};
  tel.tyres_inner_temperature_c = {100, 101, 110, 111};
  tel.tyres_pressure_psi = {21, 21, 23, 23};
  tel.brakes_temperature_c = {500, 501, 600, 601};
  tel.surface_type = {12, 0, 7, 1};
  race.send(test::per_car<F1CarTelemetry>(3, tel));
  F1CarStatusData status;
  status.traction_control = 2;
  status.anti_lock_brakes = true;
  status.fuel_mix = 2;
  status.front_brake_bias = 56;
  status.fuel_in_tank_kg = 13.5f;
  status.fuel_capacity_kg = 110;
  status.fuel_remaining_laps = 2.5f;
  status.max_rpm = 13000;
  status.drs_allowed = true;
  status.actual_tyre_compound = 16;
  status.visual_tyre_compound = 16;
  status.tyres_age_laps = 3;
  status.ers_store_energy_mj = 2.0;
  status.ers_deploy_mode = 3;
  status.ers_harvested_this_lap_mguk_mj = 0.5;
  status.ers_harvested_this_lap_mguh_mj = 0.25;
  status.ers_deployed_this_lap_mj = 1.5;
  race.send(test::per_car<F1CarStatus>(3, status));
  F1CarDamageData damage;
  damage.tyres_wear_pct = {10, 20, 30, 40};
  damage.tyres_damage_pct = {0, 100, 5, 0};
  damage.front_left_wing_damage_pct = 4;
  damage.front_right_wing_damage_pct = 5;
  damage.rear_wing_damage_pct = 29;
  damage.floor_damage_pct = 30;
  damage.engine_mguh_wear_pct = 11;
  damage.engine_tc_wear_pct = 16;
  damage.gear_box_damage_pct = 7;
  race.send(test::per_car<F1CarDamage>(3, damage));
  F1MotionEx ex;
  ex.wheel_slip_ratio = {0.1f, 0.2f, 0.3f, 0.4f};
  race.send(ex);
  // The fastest lap is held by car 2 and the player is car 1, so is_player has to come out false
  // below.
  race.event(F1EventFastestLap{2, 80.5f});

  const GameSnapshot snap = snap_of(race);
  ASSERT_TRUE(snap.player);
  const snapshot::PlayerSnapshot& p = *snap.player;
  EXPECT_EQ(p.elapsed_s, 500.0);
  // Session time less the time into the lap: 500 - 20 = 480.
  EXPECT_EQ(p.lap_start_s, 480.0);
  EXPECT_EQ(p.speed_kmh, 250);
  EXPECT_EQ(p.engine_rpm, 11000);
  EXPECT_EQ(p.engine_max_rpm, 13000);
  EXPECT_EQ(p.throttle, 0.75);
  EXPECT_EQ(p.brake, 0.25);
  EXPECT_EQ(p.steering, -0.5);
  // The clutch comes in as a whole percentage, unlike throttle and brake, which are fractions
  // already.
  EXPECT_DOUBLE_EQ(p.clutch, 0.4);
  EXPECT_EQ(p.gate_pair.throttle, 0.75f);
  EXPECT_FLOAT_EQ(p.gate_pair.clutch, 0.4f);
  EXPECT_EQ(p.fuel, 13.5);
  EXPECT_EQ(p.fuel_capacity, 110);
  EXPECT_EQ(p.fuel_unit, snapshot::FuelUnit::kg);
  EXPECT_EQ(p.game_fuel_laps, 2.5);
  // The charge is the store over the 4 MJ capacity: 2.0 / 4.0 = 0.5.
  EXPECT_DOUBLE_EQ(p.battery_charge, 0.5);
  EXPECT_EQ(p.oil_temp_c, 105);
  EXPECT_EQ(p.water_temp_c, 0);
  // The game sends the front share in percent, so the rear share is 1 - 0.56 = 0.44.
  EXPECT_DOUBLE_EQ(p.rear_brake_bias, 0.44);
  // The first four entries show the damage steps: 4 % still gives 0, 5 % and 29 % give 1, and 30 %
  // gives 2.
  EXPECT_EQ(p.dents, (std::array<std::uint8_t, 8>{0, 1, 1, 2, 0, 0, 0, 0}));
  ASSERT_TRUE(p.energy);
  EXPECT_EQ(p.energy->deploy_mode, snapshot::DeployMode::overtake);
  EXPECT_EQ(p.energy->store_mj, 2.0);
  EXPECT_EQ(p.energy->capacity_mj, 4.0);
  // Both harvest sources are added: 0.5 + 0.25 = 0.75.
  EXPECT_EQ(p.energy->harvested_mj, 0.75);
  EXPECT_EQ(p.energy->deployed_mj, 1.5);
  EXPECT_EQ(p.lap_number, 4);
  EXPECT_EQ(p.gear, 7);
  EXPECT_EQ(p.gap_ahead_s, 0.8f);
  EXPECT_EQ(p.gap_behind_s, 1.5f);
  ASSERT_TRUE(p.pits);
  EXPECT_TRUE(p.pits->open);
  EXPECT_TRUE(p.pits->allowed);
  EXPECT_EQ(p.aids.tc, 2);
  EXPECT_EQ(p.aids.tc_max, 2);
  EXPECT_EQ(p.aids.abs, 1);
  EXPECT_EQ(p.aids.abs_max, 1);
  EXPECT_EQ(p.aids.motor_map_max, 0);
  EXPECT_TRUE(p.in_pit_lane);
  EXPECT_TRUE(p.lap_invalid);
  EXPECT_EQ(p.track_limit_points, 2);
  EXPECT_EQ(p.vehicle_name, "");  // no participants packet
  EXPECT_FALSE(p.hybrid || p.aero || p.race_state || p.battery);

  // Wheels front-left first; the game sends rear-left first.
  const auto& fl = p.wheels[0];
  // Wheel arrays arrive as rear-left, rear-right, front-left, front-right. Index 0 here is
  // therefore element 2 of each array set above, such as 90 out of 80, 81, 90, 91.
  EXPECT_EQ(fl.compound, "soft");
  EXPECT_EQ(fl.optimal_temp_c, 80);
  // The game gives one surface temperature for each tyre, and it is repeated over the three
  // readings across the tread.
  EXPECT_EQ(fl.surface_temp_c, (std::array<double, 3>{90, 90, 90}));
  EXPECT_EQ(fl.carcass_temp_c, 110);
  EXPECT_EQ(fl.inner_temp_c, (std::array<double, 3>{110, 110, 110}));
  EXPECT_DOUBLE_EQ(fl.pressure_kpa, 23 * 6.894757);
  // The game counts wear upwards from 0 %, while the snapshot holds what is left: 1 - 0.30 = 0.7.
  EXPECT_DOUBLE_EQ(fl.wear, 0.7);
  EXPECT_EQ(fl.brake_temp_c, 600);
  // The expected value is a widened float. The double 0.3 differs from it by more than
  // EXPECT_DOUBLE_EQ allows.
  EXPECT_DOUBLE_EQ(fl.slip, double{0.3f});
  EXPECT_EQ(fl.surface, 2);           // game surface 7
  EXPECT_EQ(p.wheels[1].surface, 5);  // 1
  EXPECT_EQ(p.wheels[2].surface, 0);  // 12, past the table
  EXPECT_FALSE(fl.flat);
  EXPECT_TRUE(p.wheels[3].flat);  // rear-right at 100 % damage

  ASSERT_TRUE(p.f1_car);
  const snapshot::F1CarState& f1 = *p.f1_car;
  EXPECT_EQ(f1.actual_compound, "C5");
  EXPECT_EQ(f1.fuel_mix, snapshot::F1FuelMix::rich);
  // The same reordering applies here: 0, 100, 5, 0 from the game becomes 5, 0, 0, 100 with the
  // front wheels first.
  EXPECT_EQ(f1.tyre_damage, (std::array<std::uint8_t, 4>{5, 0, 0, 100}));
  EXPECT_EQ(f1.front_right_wing_damage, 5);
  EXPECT_EQ(f1.gearbox_damage, 7);
  EXPECT_EQ(f1.engine_wear, (std::array<std::uint8_t, 6>{11, 0, 0, 0, 0, 16}));
  EXPECT_EQ(f1.mode_2026, std::nullopt);
  // No flags packet has arrived, and the state reads 2, the same value with which the flags test
  // below also gets no mode.
  EXPECT_EQ(f1.mode_2026_state, 2);
  EXPECT_EQ(f1.tyre_age_laps, 3);
  EXPECT_EQ(f1.warnings, 3);
  EXPECT_EQ(f1.corner_cutting_warnings, 2);
  EXPECT_EQ(f1.pit_window, std::nullopt);  // ideal lap 0
  ASSERT_TRUE(f1.fastest_lap);
  EXPECT_EQ(f1.fastest_lap->lap_s, 80.5);
  EXPECT_FALSE(f1.fastest_lap->is_player);
}

// Slip is reported as 0 at 17 km/h and passed on from 18 km/h. The battery share is held between 0
// and 1: 5.0 MJ over a capacity of 4 reads as 1.0, and a store of -1.0 reads as 0.0.
TEST(f1_state_to_snapshot, reads_the_player_values_that_have_thresholds) {
  struct Row {
    const char* name;
    std::uint16_t speed_kmh;
    double store_mj;
    double slip, battery;
  };
  const Row rows[] = {
      {"slow", 17, 5.0, 0.0, 1.0},
      {"quick enough", 18, 2.0, double{0.25f}, 0.5},
      {"flat store", 100, -1.0, double{0.25f}, 0.0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Scenario race = field(1);
    F1CarTelemetryData tel;
    tel.speed_kmh = row.speed_kmh;
    race.send(test::per_car<F1CarTelemetry>(1, tel));
    F1CarStatusData status;
    status.ers_store_energy_mj = row.store_mj;
    race.send(test::per_car<F1CarStatus>(1, status));
    F1MotionEx ex;
    // 0.25 has an exact binary form, so the float and the widened double are the same number.
    ex.wheel_slip_ratio = {0.25f, 0.25f, 0.25f, 0.25f};
    race.send(ex);
    const GameSnapshot snap = snap_of(race);
    ASSERT_TRUE(snap.player);
    EXPECT_DOUBLE_EQ(snap.player->wheels[0].slip, row.slip);
    EXPECT_DOUBLE_EQ(snap.player->battery_charge, row.battery);
  }
}

TEST(f1_state_to_snapshot, leaves_the_player_out_without_telemetry_or_status) {
  Scenario race;
  race.player = 2;
  race.send(race_lap_data(3));
  race.send(test::per_car<F1CarTelemetry>(3, F1CarTelemetryData{}));
  // Lap data and telemetry alone do not make a player; car status is the last of the three parts
  // to arrive.
  EXPECT_FALSE(snap_of(race).player);
  race.send(test::per_car<F1CarStatus>(3, F1CarStatusData{}));
  EXPECT_TRUE(snap_of(race).player);
  race.player = 255;  // spectating
  // The new index reaches the state with the next packet, so one has to be sent. Telemetry and
  // status are still stored, and the player goes missing solely because 255 points past every
  // record.
  race.send(race_lap_data(3));
  EXPECT_FALSE(snap_of(race).player);
}

// The player part and the car list are built separately. A player whose slot is marked unused is
// missing from the list but still has telemetry and status, so the snapshot has a player without a
// matching car.
TEST(f1_state_to_snapshot, reads_a_player_without_a_car_view_as_zeros) {
  Scenario race = field(2, 1);
  F1LapData laps = race_lap_data(2);
  laps.cars[1].result_status = 0;
  laps.cars[1].current_lap_time_ms = 5000;
  race.at(60.0f).send(laps);
  const GameSnapshot snap = snap_of(race);
  ASSERT_TRUE(snap.player);
  // Without a listed car the time into the lap counts as 0, so the lap start equals the clock of
  // 60.0 and not 60 - 5 = 55.
  EXPECT_EQ(snap.player->lap_start_s, 60.0);
  EXPECT_EQ(snap.player->sector, 1);
  EXPECT_EQ(snap.player->vehicle_name, "");
  EXPECT_FALSE(snap.session.in_realtime);
  EXPECT_EQ(snap.session.player_name, "");
  // Code that calls player_car has to handle null even when snap.player is set, as this case
  // shows.
  EXPECT_EQ(snapshot::player_car(snap), nullptr);
}

TEST(f1_state_to_snapshot, passes_the_2026_car_flags_through) {
  struct Row {
    std::uint8_t byte4, byte5;
    std::optional<std::uint8_t> mode;
  };
  // byte4 is reported as the mode when byte5 is 0 or 1, and as absent when byte5 is 2. byte5
  // itself is passed on in each case, so a reader can tell why the mode is missing.
  for (const Row row : {Row{7, 1, 7}, Row{7, 2, std::nullopt}, Row{3, 0, 3}}) {
    SCOPED_TRACE(int{row.byte5});
    Scenario race = field(2, 1);
    race.format = kPacketFormat2026;
    F1CarFlagsData flags;
    flags.byte4 = row.byte4;
    flags.byte5 = row.byte5;
    race.send(test::per_car<F1CarFlags2026>(2, flags));
    race.send(test::per_car<F1CarStatus>(2, F1CarStatusData{}));
    const GameSnapshot snap = snap_of(race);
    ASSERT_TRUE(snap.player && snap.player->f1_car);
    EXPECT_EQ(snap.player->f1_car->mode_2026, row.mode);
    EXPECT_EQ(snap.player->f1_car->mode_2026_state, row.byte5);
  }
}

// Follows event records through two flashbacks and into the snapshot, where they get ids, names
// and counts. All events refer to car 2 or to the player, car 0.
TEST(f1_state_to_snapshot, reports_penalties_contacts_flashbacks_and_tyre_sets) {
  Scenario race = field(3, 0);
  F1Participant who;
  who.name.bytes = {'N', 'O', 'R', 'R', 'I', 'S'};
  who.name.size = 6;
  race.send(test::per_car<F1Participants>(3, who));
  F1Session s = session_of(15);
  s.pit_stop_window_ideal_lap = 18;
  s.pit_stop_window_latest_lap = 21;
  s.pit_stop_rejoin_position = 9;
  s.weather_forecast_samples.push_back(F1ForecastRaw{15, 5, 3, 30, 22, 40});
  s.weather_forecast_samples.push_back(F1ForecastRaw{16, 5, 0, 30, 22, 0});
  s.weather = 4;
  race.send(s);
  F1TyreSets sets;
  // Tyre sets are stored when they name the player, so the index here has to match the one given
  // to field().
  sets.car_idx = 0;
  sets.tyre_sets[0] = F1TyreSetData{18, 16, 20, true, 0, 22, 20, -500, true};
  race.send(sets);

  F1EventPenalty warning;
  warning.penalty_type = 5;
  warning.infringement_type = 7;
  warning.vehicle_idx = 2;
  warning.other_vehicle_idx = 255;
  race.at(200.0f).event(warning);
  race.at(201.0f).event(warning);
  F1EventCollision hit;
  hit.vehicle1_idx = 0;
  hit.vehicle2_idx = 2;
  race.at(202.25f).event(hit);
  // This warning comes after the first flashback's target of 203.0 and is dropped. The two earlier
  // warnings and the contact at 202.25 lie before both targets and stay.
  race.at(205.0f).event(warning);
  race.at(210.0f).event(F1EventFlashback{0, 203.0f});
  race.at(211.0f).event(F1EventFlashback{0, 203.5f});

  const GameSnapshot snap = snap_of(race);
  ASSERT_EQ(snap.penalty_events.size(), 2u);
  // The id is made of the time with two decimals, the car, the kind and the infringement. It
  // depends on the event alone, so the same event keeps its id in later snapshots.
  EXPECT_EQ(snap.penalty_events[0].id, "f1:200.00:2:warning:corner_cutting_gained_time");
  // The count runs over the warnings of the car, so its second one says 2. std::get throws if the
  // kind holds another type, which fails the test as well.
  EXPECT_EQ(std::get<snapshot::F1PenaltyWarning>(snap.penalty_events[1].kind).count, 2);
  ASSERT_EQ(snap.contacts.size(), 1u);
  EXPECT_EQ(snap.contacts[0].id, "f1c:202.25:2");
  EXPECT_EQ(snap.contacts[0].other_driver, "NORRIS");
  EXPECT_EQ(snap.contacts[0].severity, 1500);
  ASSERT_TRUE(snap.session.flashback);
  EXPECT_DOUBLE_EQ(snap.session.flashback->to_time_s, 203.5);
  // Both ends belong to the second flashback, which replaced the first; the count of 2 is what
  // still tells of the earlier one.
  EXPECT_DOUBLE_EQ(snap.session.flashback->from_time_s, 211.0);
  EXPECT_EQ(snap.session.flashback->count, 2);
  ASSERT_TRUE(snap.player);
  EXPECT_EQ(snap.player->last_impact_time_s, 202.25);
  // The collision had no severity class and so has the default of 1500. The impact lies before
  // both flashback targets and is still reported.
  EXPECT_EQ(snap.player->last_impact_magnitude, 1500);
  EXPECT_EQ(snap.session.raining, 0.6);
  ASSERT_EQ(snap.session.forecast.size(), 1u);
  EXPECT_EQ(snap.session.forecast[0].rain_pct, 40);
  const snapshot::F1CarState& f1 = *snap.player->f1_car;
  // The window exists because the ideal lap is 18; with an ideal lap of 0 it is left out.
  ASSERT_TRUE(f1.pit_window);
  EXPECT_EQ(f1.pit_window->ideal_lap, 18);
  EXPECT_EQ(f1.pit_window->latest_lap, 21);
  EXPECT_EQ(f1.pit_window->rejoin_place, 9);
  // The state keeps all slots of the packet, but the snapshot lists just the one filled in above
  // and leaves out the empty ones.
  ASSERT_EQ(f1.tyre_sets.size(), 1u);
  EXPECT_EQ(f1.tyre_sets[0].visual, "soft");
  EXPECT_EQ(f1.tyre_sets[0].actual, "C3");
  // The lap delta is sent in milliseconds: -500 becomes -0.5 s.
  EXPECT_DOUBLE_EQ(f1.tyre_sets[0].lap_delta_s, -0.5);
  EXPECT_EQ(snap.session.player_name, "NORRIS");
  EXPECT_TRUE(snap.session.in_realtime);
}

// The recorded datagrams of one race frame at Melbourne (player car 19),
// read in place from the shared data folder.
TEST(f1_state_to_snapshot, reads_a_recorded_race_frame) {
  const std::filesystem::path folder =
      std::filesystem::path(wendivalo::test_paths::shared_data) / "f1-2025";
  // The recordings lie outside the test's own source, so a checkout without them skips this test
  // instead of failing it.
  if (!std::filesystem::exists(folder / "02-lap-data.bin")) {
    GTEST_SKIP() << "no recorded F1 datagrams at " << folder.string();
  }
  // The order is part of the case. The lights come before lights out, which leaves the phase
  // green, and the collision and penalty come before the flashback, so that its cut is applied to
  // records already stored.
  const char* files[] = {"03-event-SSTA.bin",   "03-event-STLG.bin", "03-event-LGOT.bin",
                         "03-event-FTLP.bin",   "03-event-COLL.bin", "03-event-PENA.bin",
                         "03-event-FLBK.bin",   "03-event-OVTK.bin", "00-motion.bin",
                         "01-session.bin",      "02-lap-data.bin",   "03-event-BUTN.bin",
                         "04-participants.bin", "05-car-setups.bin", "06-car-telemetry.bin",
                         "07-car-status.bin",   "10-car-damage.bin", "11-session-history.bin",
                         "12-tyre-sets.bin",    "13-motion-ex.bin",  "15-lap-positions.bin"};
  F1State state = f1_state_new();
  for (const char* name : files) {
    SCOPED_TRACE(name);
    std::ifstream in(folder / name, std::ios::binary);
    ASSERT_TRUE(in) << "cannot open " << name;
    // The extra parentheses around the first argument keep the line from being read as a function
    // declaration.
    std::vector<char> chars((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // This is a view of chars, not a copy, so the vector has to stay alive and unchanged while the
    // datagram is decoded.
    const auto datagram = std::as_bytes(std::span(chars));
    const auto packet = f1_decode_packet(datagram);
    ASSERT_TRUE(packet) << packet.error();
    f1_state_apply_packet(state, *packet);
  }

  const std::optional<GameSnapshot> snap = f1_state_to_snapshot(state);
  ASSERT_TRUE(snap);
  EXPECT_EQ(snap->session.session_id, 0xb69d85de9dffd698u);
  EXPECT_EQ(snap->session.track_name, "Melbourne");
  EXPECT_EQ(snap->session.session_kind, SessionKind::race);
  EXPECT_EQ(snap->session.max_laps, 20);
  // The race runs over 20 laps, so it has no end time.
  EXPECT_EQ(snap->session.end_time_s, 0);
  EXPECT_EQ(snap->session.phase, SessionPhase::green);
  EXPECT_EQ(snap->session.track_length_m, 5276);
  EXPECT_EQ(snap->session.track_temp_c, 27);
  EXPECT_EQ(snap->session.air_temp_c, 19);
  EXPECT_NEAR(snap->session.time_s, 1313.594, 1e-3);
  EXPECT_EQ(snap->session.player_name, "LECLERC");
  EXPECT_TRUE(snap->session.in_realtime);
  // The flashback rewound from 1214.836 s to 1201.278 s.
  ASSERT_TRUE(snap->session.flashback);
  EXPECT_NEAR(snap->session.flashback->to_time_s, 1201.278, 1e-3);
  EXPECT_NEAR(snap->session.flashback->from_time_s, 1214.836, 1e-3);
  EXPECT_EQ(snap->session.flashback->count, 1);

  const snapshot::CarSnapshot* me = snapshot::player_car(*snap);
  ASSERT_NE(me, nullptr);
  EXPECT_EQ(me->car_id, 19);
  EXPECT_EQ(me->place, 15);
  // The player is driving lap 15, so 14 laps are completed.
  EXPECT_EQ(me->laps, 14);
  EXPECT_EQ(me->pit_stops, 2);
  EXPECT_EQ(me->driver, "LECLERC");
  EXPECT_EQ(me->vehicle, "Ferrari #16");
  EXPECT_EQ(me->control, snapshot::CarControl::player);
  EXPECT_DOUBLE_EQ(*me->last_lap_s, 100.047);
  EXPECT_NEAR(me->lap_distance_m, 3916.75, 0.01);
  EXPECT_EQ(me->sector, 3);
  EXPECT_EQ(me->speed_kmh, 305);
  // Starts at 1 because each car is compared with the one before it. Equal places are allowed, so
  // the check is for an order that does not fall.
  for (std::size_t i = 1; i < snap->cars.size(); ++i) {
    EXPECT_LE(snap->cars[i - 1].place, snap->cars[i].place);
  }

  ASSERT_TRUE(snap->player);
  const snapshot::PlayerSnapshot& p = *snap->player;
  EXPECT_EQ(p.lap_number, 15);
  EXPECT_EQ(p.speed_kmh, 305);
  EXPECT_EQ(p.gear, 8);
  EXPECT_EQ(p.engine_rpm, 10926);
  EXPECT_EQ(p.engine_max_rpm, 13099);
  EXPECT_EQ(p.throttle, 1.0);
  EXPECT_NEAR(p.fuel, 13.61, 0.005);
  EXPECT_NEAR(p.fuel_capacity, 110.0, 1e-6);
  EXPECT_NEAR(*p.game_fuel_laps, 2.51, 0.005);
  EXPECT_NEAR(p.lap_start_s, 1313.594 - 62.095, 1e-3);
  // The store of 1.519548 MJ over the 4 MJ capacity gives about 0.38; the factor 0.25 is that
  // division.
  EXPECT_NEAR(p.battery_charge, 1.519548 * 0.25, 1e-6);
  EXPECT_EQ(p.wheels[0].compound, "soft");
  EXPECT_EQ(p.wheels[0].optimal_temp_c, 80);  // actual compound C5
  // Tyre wear RL, RR, FL, FR: 3.12, 2.47, 4.80, 3.24 %.
  EXPECT_NEAR(p.wheels[0].wear, 1 - 0.0480, 1e-4);
  EXPECT_NEAR(p.wheels[1].wear, 1 - 0.0324, 1e-4);
  EXPECT_NEAR(p.wheels[2].wear, 1 - 0.0312, 1e-4);
  EXPECT_NEAR(p.wheels[3].wear, 1 - 0.0247, 1e-4);
  ASSERT_TRUE(p.f1_car);
  EXPECT_EQ(p.f1_car->actual_compound, "C5");
  EXPECT_EQ(p.f1_car->warnings, 6);
  ASSERT_TRUE(p.f1_car->fastest_lap);
  EXPECT_TRUE(p.f1_car->fastest_lap->is_player);
  EXPECT_NEAR(p.f1_car->fastest_lap->lap_s, 82.245, 1e-4);
  EXPECT_TRUE(p.f1_car->tyre_sets.empty());  // the Tyre Sets packet is about car 6

  // The collision with car 9 at 925.491 s came before the flashback time;
  // the retirement penalty of car 1 gives no record.
  ASSERT_EQ(snap->contacts.size(), 1u);
  EXPECT_EQ(snap->contacts[0].id, "f1c:925.49:9");
  EXPECT_EQ(snap->contacts[0].severity, 1500);
  EXPECT_TRUE(snap->penalty_events.empty());
  // The penalty is in the state all the same. Leaving it out is the work of the conversion, so
  // state and snapshot may differ in count.
  EXPECT_EQ(state.penalties.size(), 1u);
}

}  // namespace
}  // namespace wendivalo::f1

namespace wendivalo::f1 {
namespace {

// The link status reads three values without building the snapshot; they
// must be the snapshot's own after every packet of a whole race, menus and
// garage included.
TEST(f1_state_link_facts, match_the_snapshot_after_every_packet_of_a_race) {
  F1State state = f1_state_new();
  // An empty state gives no facts, just as it gives no snapshot.
  EXPECT_FALSE(f1_state_link_facts(state));
  std::size_t compared = 0;
  for (const f1::testing::F1TimedDatagram& d : f1::testing::f1_sample_race()) {
    auto packet = f1_decode_packet(d.bytes);
    ASSERT_TRUE(packet) << packet.error();
    f1_state_apply_packet(state, *packet);
    const auto snap = f1_state_to_snapshot(state);
    const auto facts = f1_state_link_facts(state);
    // Presence is compared first. Once it is equal, a snapshot also means that facts can be
    // dereferenced below.
    ASSERT_EQ(snap.has_value(), facts.has_value());
    // Both are absent here, as before the first lap data; that counts as agreement and there are
    // no values to compare.
    if (!snap) continue;
    ASSERT_EQ(facts->track_name, snap->session.track_name);
    ASSERT_EQ(facts->session_kind, snap->session.session_kind);
    ASSERT_EQ(facts->in_realtime, snap->session.in_realtime);
    ++compared;
  }
  // Guards against an empty pass: if no packet of the sample led to a snapshot, the loop would
  // skip every comparison and the test would succeed without having checked a value.
  EXPECT_GT(compared, 1000u);
}

}  // namespace
}  // namespace wendivalo::f1
