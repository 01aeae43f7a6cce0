// The records one F1 25 UDP datagram decodes into: the 29-byte header and a
// body per packet kind, holding only the fields the adapter uses, in the units
// noted beside them. Two wire formats (2025 with 22 car slots, 2026 with 24)
// decode into the same records; a per-car list holds one record per car slot
// in slot order, and the slot number is the car index used everywhere else.
//
// Every list is a FixedList stored in place: an F1Packet owns no heap memory.
// Wheel arrays are in the game's order: rear-left, rear-right, front-left,
// front-right.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

#include "f1/fixed_list.h"

namespace wendivalo::f1 {

inline constexpr std::size_t kHeaderSize = 29;
inline constexpr std::size_t kCarSlots2025 = 22;
inline constexpr std::size_t kCarSlots2026 = 24;
inline constexpr std::size_t kMaxCarSlots = kCarSlots2026;

inline constexpr std::uint16_t kPacketFormat2025 = 2025;
inline constexpr std::uint16_t kPacketFormat2026 = 2026;

// Packet ids.
inline constexpr std::uint8_t kMotionId = 0;
inline constexpr std::uint8_t kSessionId = 1;
inline constexpr std::uint8_t kLapDataId = 2;
inline constexpr std::uint8_t kEventId = 3;
inline constexpr std::uint8_t kParticipantsId = 4;
inline constexpr std::uint8_t kCarSetupsId = 5;
inline constexpr std::uint8_t kCarTelemetryId = 6;
inline constexpr std::uint8_t kCarStatusId = 7;
inline constexpr std::uint8_t kFinalClassificationId = 8;
inline constexpr std::uint8_t kLobbyInfoId = 9;
inline constexpr std::uint8_t kCarDamageId = 10;
inline constexpr std::uint8_t kSessionHistoryId = 11;
inline constexpr std::uint8_t kTyreSetsId = 12;
inline constexpr std::uint8_t kMotionExId = 13;
inline constexpr std::uint8_t kTimeTrialId = 14;
inline constexpr std::uint8_t kLapPositionsId = 15;
inline constexpr std::uint8_t kCarFlags2026Id = 16;  // format 2026 only

inline constexpr std::size_t kMarshalZoneSlots = 21;
inline constexpr std::size_t kForecastSlots = 64;
inline constexpr std::size_t kLapHistorySlots = 100;
inline constexpr std::size_t kStintSlots = 8;
inline constexpr std::size_t kTyreSetSlots = 20;
inline constexpr std::size_t kLapPositionRows = 50;
inline constexpr std::size_t kNameFieldSize = 32;

template <class T>
using CarList = FixedList<T, kMaxCarSlots>;

struct F1PacketHeader {
  std::uint16_t packet_format = 0;  // 2025 or 2026
  std::uint8_t game_year = 0;
  std::uint8_t game_major_version = 0;
  std::uint8_t game_minor_version = 0;
  std::uint8_t packet_version = 0;
  std::uint8_t packet_id = 0;
  std::uint64_t session_uid = 0;
  float session_time_s = 0;
  std::uint32_t frame_identifier = 0;
  std::uint32_t overall_frame_identifier = 0;
  std::uint8_t player_car_index = 0;
  std::uint8_t secondary_player_car_index = 0;
  bool operator==(const F1PacketHeader&) const = default;
};

// ---- Motion (id 0) ----

struct F1Vec3 {
  float x = 0;
  float y = 0;
  float z = 0;
  bool operator==(const F1Vec3&) const = default;
};

struct F1CarMotion {
  F1Vec3 world_position_m;
  F1Vec3 world_velocity_ms;   // metres a second
  F1Vec3 forward_direction;   // unit vector; sent as int16 / 32767
  float g_force_lateral = 0;  // g
  float g_force_longitudinal = 0;
  float g_force_vertical = 0;
  float yaw_rad = 0;
  bool operator==(const F1CarMotion&) const = default;
};

struct F1Motion {
  CarList<F1CarMotion> cars;
  bool operator==(const F1Motion&) const = default;
};

// ---- Session (id 1) ----

struct F1MarshalZone {
  float zone_start = 0;       // fraction of the lap
  std::int8_t zone_flag = 0;  // 3 = yellow
  bool operator==(const F1MarshalZone&) const = default;
};

// One weather forecast sample; the two temperature changes of the wire record
// are dropped.
struct F1ForecastRaw {
  std::uint8_t session_type = 0;
  std::uint8_t time_offset_min = 0;
  std::uint8_t weather = 0;
  std::int8_t track_temperature_c = 0;
  std::int8_t air_temperature_c = 0;
  std::uint8_t rain_percentage = 0;
  bool operator==(const F1ForecastRaw&) const = default;
};

struct F1Session {
  std::uint8_t weather = 0;
  std::int8_t track_temperature_c = 0;
  std::int8_t air_temperature_c = 0;
  std::uint8_t total_laps = 0;
  std::uint16_t track_length_m = 0;
  std::uint8_t session_type = 0;
  std::uint8_t track_id = 0;  // the wire's signed byte as is: "no track" (-1) is 255
  std::uint8_t formula = 0;
  std::uint16_t session_time_left_s = 0;
  std::uint16_t session_duration_s = 0;
  std::uint8_t pit_speed_limit_kmh = 0;
  bool game_paused = false;
  // As many zones as the packet's count says, at most 21.
  FixedList<F1MarshalZone, kMarshalZoneSlots> marshal_zones;
  std::uint8_t safety_car_status = 0;
  bool network_game = false;
  // As many samples as the packet's count says, at most 64.
  FixedList<F1ForecastRaw, kForecastSlots> weather_forecast_samples;
  bool forecast_accuracy = false;
  std::uint8_t pit_stop_window_ideal_lap = 0;
  std::uint8_t pit_stop_window_latest_lap = 0;
  std::uint8_t pit_stop_rejoin_position = 0;
  std::uint8_t game_mode = 0;
  std::uint8_t rule_set = 0;
  std::uint8_t num_safety_car_periods = 0;
  std::uint8_t num_virtual_safety_car_periods = 0;
  std::uint8_t num_red_flag_periods = 0;
  bool corner_cutting_stringency = false;
  bool parc_ferme_rules = false;
  float sector2_lap_distance_start_m = 0;
  float sector3_lap_distance_start_m = 0;
  // The one extra byte of format 2026, read as a flag; absent in format 2025.
  std::optional<bool> flag_2026;
  bool operator==(const F1Session&) const = default;
};

// ---- Lap Data (id 2) ----

// Times sent as a millisecond part and a minute part are kept as one
// millisecond count.
struct F1CarLapData {
  std::uint32_t last_lap_time_ms = 0;
  std::uint32_t current_lap_time_ms = 0;
  std::uint32_t sector1_time_ms = 0;
  std::uint32_t sector2_time_ms = 0;
  std::uint32_t delta_to_car_in_front_ms = 0;
  std::uint32_t delta_to_race_leader_ms = 0;
  float lap_distance_m = 0;  // negative before the line is first crossed
  float total_distance_m = 0;
  float safety_car_delta_s = 0;
  std::uint8_t car_position = 0;
  std::uint8_t current_lap_num = 0;
  std::uint8_t pit_status = 0;
  std::uint8_t num_pit_stops = 0;
  std::uint8_t sector = 0;  // 0 to 2
  bool current_lap_invalid = false;
  std::uint8_t penalties_s = 0;
  std::uint8_t total_warnings = 0;
  std::uint8_t corner_cutting_warnings = 0;
  std::uint8_t num_unserved_drive_through_pens = 0;
  std::uint8_t num_unserved_stop_go_pens = 0;
  std::uint8_t grid_position = 0;
  std::uint8_t driver_status = 0;
  std::uint8_t result_status = 0;
  bool pit_lane_timer_active = false;
  std::uint16_t pit_lane_time_in_lane_ms = 0;
  std::uint16_t pit_stop_timer_ms = 0;
  bool pit_stop_should_serve_pen = false;
  bool operator==(const F1CarLapData&) const = default;
};

struct F1LapData {
  CarList<F1CarLapData> cars;
  bool operator==(const F1LapData&) const = default;
};

// ---- Event (id 3) ----

using F1EventCode = std::array<char, 4>;

struct F1EventSessionStarted {  // "SSTA"
  bool operator==(const F1EventSessionStarted&) const = default;
};
struct F1EventSessionEnded {  // "SEND"
  bool operator==(const F1EventSessionEnded&) const = default;
};
struct F1EventFastestLap {  // "FTLP"
  std::uint8_t vehicle_idx = 0;
  float lap_time_s = 0;
  bool operator==(const F1EventFastestLap&) const = default;
};
struct F1EventRetirement {  // "RTMT"
  std::uint8_t vehicle_idx = 0;
  std::uint8_t reason = 0;
  bool operator==(const F1EventRetirement&) const = default;
};
struct F1EventDrsEnabled {  // "DRSE"
  bool operator==(const F1EventDrsEnabled&) const = default;
};
struct F1EventDrsDisabled {  // "DRSD"
  std::uint8_t reason = 0;
  bool operator==(const F1EventDrsDisabled&) const = default;
};
struct F1EventTeamMateInPits {  // "TMPT"
  std::uint8_t vehicle_idx = 0;
  bool operator==(const F1EventTeamMateInPits&) const = default;
};
struct F1EventChequeredFlag {  // "CHQF"
  bool operator==(const F1EventChequeredFlag&) const = default;
};
struct F1EventRaceWinner {  // "RCWN"
  std::uint8_t vehicle_idx = 0;
  bool operator==(const F1EventRaceWinner&) const = default;
};
struct F1EventPenalty {  // "PENA"
  std::uint8_t penalty_type = 0;
  std::uint8_t infringement_type = 0;
  std::uint8_t vehicle_idx = 0;
  std::uint8_t other_vehicle_idx = 0;  // 255 when no other car is involved
  std::uint8_t time_s = 0;
  std::uint8_t lap_num = 0;
  std::uint8_t places_gained = 0;
  bool operator==(const F1EventPenalty&) const = default;
};
struct F1EventSpeedTrap {  // "SPTP"
  std::uint8_t vehicle_idx = 0;
  float speed_kmh = 0;
  bool operator==(const F1EventSpeedTrap&) const = default;
};
struct F1EventStartLights {  // "STLG"
  std::uint8_t num_lights = 0;
  bool operator==(const F1EventStartLights&) const = default;
};
struct F1EventLightsOut {  // "LGOT"
  bool operator==(const F1EventLightsOut&) const = default;
};
struct F1EventDriveThroughServed {  // "DTSV"
  std::uint8_t vehicle_idx = 0;
  bool operator==(const F1EventDriveThroughServed&) const = default;
};
struct F1EventStopGoServed {  // "SGSV"
  std::uint8_t vehicle_idx = 0;
  float stop_time_s = 0;
  bool operator==(const F1EventStopGoServed&) const = default;
};
struct F1EventFlashback {  // "FLBK"
  std::uint32_t flashback_frame_identifier = 0;
  float flashback_session_time_s = 0;
  bool operator==(const F1EventFlashback&) const = default;
};
struct F1EventButtons {  // "BUTN"
  std::uint32_t button_status = 0;
  bool operator==(const F1EventButtons&) const = default;
};
struct F1EventRedFlag {  // "RDFL"
  bool operator==(const F1EventRedFlag&) const = default;
};
struct F1EventOvertake {  // "OVTK"
  std::uint8_t overtaking_vehicle_idx = 0;
  std::uint8_t being_overtaken_vehicle_idx = 0;
  bool operator==(const F1EventOvertake&) const = default;
};
struct F1EventSafetyCar {  // "SCAR"
  std::uint8_t safety_car_type = 0;
  std::uint8_t event_type = 0;
  bool operator==(const F1EventSafetyCar&) const = default;
};
struct F1EventCollision {  // "COLL"
  std::uint8_t vehicle1_idx = 0;
  std::uint8_t vehicle2_idx = 0;
  // Format 2026 only: a severity class (absent in format 2025).
  std::optional<std::uint8_t> severity_class;
  bool operator==(const F1EventCollision&) const = default;
};
// "PMEN", "PMDI", "OVEN" and "OVDI": known codes without details.
struct F1EventPlain {
  F1EventCode code{};
  bool operator==(const F1EventPlain&) const = default;
};
struct F1EventUnknown {
  F1EventCode code{};
  bool operator==(const F1EventUnknown&) const = default;
};

using F1EventDetail =
    std::variant<F1EventSessionStarted, F1EventSessionEnded, F1EventFastestLap, F1EventRetirement,
                 F1EventDrsEnabled, F1EventDrsDisabled, F1EventTeamMateInPits, F1EventChequeredFlag,
                 F1EventRaceWinner, F1EventPenalty, F1EventSpeedTrap, F1EventStartLights,
                 F1EventLightsOut, F1EventDriveThroughServed, F1EventStopGoServed, F1EventFlashback,
                 F1EventButtons, F1EventRedFlag, F1EventOvertake, F1EventSafetyCar,
                 F1EventCollision, F1EventPlain, F1EventUnknown>;

struct F1Event {
  F1EventCode code{};  // the four code characters as sent
  F1EventDetail detail;
  bool operator==(const F1Event&) const = default;
};

// ---- Participants (id 4) ----

// A participant name: the field's bytes up to the first zero byte, as UTF-8
// with each broken sequence replaced by U+FFFD. Kept in place; 32 wire bytes
// grow to at most 96 when every byte becomes a three-byte U+FFFD.
struct F1Name {
  static constexpr std::size_t kCapacity = 3 * kNameFieldSize;
  std::array<char, kCapacity> bytes{};
  std::uint8_t size = 0;

  std::string_view text() const { return {bytes.data(), size}; }
  friend bool operator==(const F1Name& a, const F1Name& b) { return a.text() == b.text(); }
};

struct F1Participant {
  bool ai_controlled = false;
  std::uint16_t driver_id = 0;  // 8-bit in format 2025, widened
  std::uint16_t team_id = 0;    // 8-bit in format 2025, widened
  bool my_team = false;
  std::uint8_t race_number = 0;
  F1Name name;
  bool your_telemetry = false;  // the driver's telemetry setting is public
  std::uint8_t platform = 0;
  bool operator==(const F1Participant&) const = default;
};

struct F1Participants {
  CarList<F1Participant> cars;
  bool operator==(const F1Participants&) const = default;
};

// ---- Car Setups (id 5) ----

struct F1CarSetup {
  std::uint8_t front_wing = 0;
  std::uint8_t rear_wing = 0;
  std::uint8_t on_throttle = 0;  // differential, percent
  std::uint8_t off_throttle = 0;
  float front_camber = 0;
  float rear_camber = 0;
  float front_toe = 0;
  float rear_toe = 0;
  std::uint8_t front_suspension = 0;
  std::uint8_t rear_suspension = 0;
  std::uint8_t front_anti_roll_bar = 0;
  std::uint8_t rear_anti_roll_bar = 0;
  std::uint8_t front_suspension_height = 0;
  std::uint8_t rear_suspension_height = 0;
  std::uint8_t brake_pressure = 0;
  std::uint8_t brake_bias = 0;
  std::uint8_t engine_braking = 0;
  float rear_left_tyre_pressure_psi = 0;
  float rear_right_tyre_pressure_psi = 0;
  float front_left_tyre_pressure_psi = 0;
  float front_right_tyre_pressure_psi = 0;
  std::uint8_t ballast = 0;
  float fuel_load = 0;
  bool operator==(const F1CarSetup&) const = default;
};

struct F1CarSetups {
  CarList<F1CarSetup> cars;
  float next_front_wing_value = 0;
  bool operator==(const F1CarSetups&) const = default;
};

// ---- Car Telemetry (id 6) ----

struct F1CarTelemetryData {
  std::uint16_t speed_kmh = 0;
  float throttle = 0;  // 0 to 1
  float steer = 0;     // -1 to 1
  float brake = 0;     // 0 to 1
  std::uint8_t clutch = 0;
  std::int8_t gear = 0;  // -1 reverse, 0 neutral
  std::uint16_t engine_rpm = 0;
  bool drs = false;
  std::array<std::uint16_t, 4> brakes_temperature_c{};
  std::array<std::uint8_t, 4> tyres_surface_temperature_c{};
  std::array<std::uint8_t, 4> tyres_inner_temperature_c{};
  std::uint16_t engine_temperature_c = 0;  // 8-bit in format 2026, widened
  std::array<float, 4> tyres_pressure_psi{};
  std::array<std::uint8_t, 4> surface_type{};
  bool operator==(const F1CarTelemetryData&) const = default;
};

struct F1CarTelemetry {
  CarList<F1CarTelemetryData> cars;
  std::uint8_t mfd_panel_index = 0;
  std::int8_t suggested_gear = 0;
  bool operator==(const F1CarTelemetry&) const = default;
};

// ---- Car Status (id 7) ----

struct F1CarStatusData {
  std::uint8_t traction_control = 0;
  bool anti_lock_brakes = false;
  std::uint8_t fuel_mix = 0;
  std::uint8_t front_brake_bias = 0;  // percent
  bool pit_limiter_status = false;
  float fuel_in_tank_kg = 0;
  float fuel_capacity_kg = 0;
  float fuel_remaining_laps = 0;
  std::uint16_t max_rpm = 0;
  bool drs_allowed = false;
  std::uint16_t drs_activation_distance_m = 0;
  std::uint8_t actual_tyre_compound = 0;
  std::uint8_t visual_tyre_compound = 0;
  std::uint8_t tyres_age_laps = 0;
  std::int8_t vehicle_fia_flags = 0;
  double engine_power_ice_kw = 0;   // sent in watts
  double engine_power_mguk_kw = 0;  // sent in watts
  double ers_store_energy_mj = 0;   // sent in joules, as every energy below
  std::uint8_t ers_deploy_mode = 0;
  double ers_harvested_this_lap_mguk_mj = 0;
  double ers_harvested_this_lap_mguh_mj = 0;
  // The further energy value of format 2026; its presence marks the format.
  std::optional<double> energy_2026_mj;
  double ers_deployed_this_lap_mj = 0;
  bool network_paused = false;
  bool operator==(const F1CarStatusData&) const = default;
};

struct F1CarStatus {
  CarList<F1CarStatusData> cars;
  bool operator==(const F1CarStatus&) const = default;
};

// ---- Final Classification (id 8) ----

// One tyre stint of a car's race.
struct F1TyreStint {
  std::uint8_t actual_compound = 0;
  std::uint8_t visual_compound = 0;
  std::uint8_t end_lap = 0;  // in the session history, 255 for the set still fitted
  bool operator==(const F1TyreStint&) const = default;
};

struct F1ClassificationData {
  std::uint8_t position = 0;
  std::uint8_t num_laps = 0;
  std::uint8_t grid_position = 0;
  std::uint8_t points = 0;
  std::uint8_t num_pit_stops = 0;
  std::uint8_t result_status = 0;
  std::uint8_t result_reason = 0;
  std::uint32_t best_lap_time_ms = 0;
  double total_race_time_s = 0;
  std::uint8_t penalties_time_s = 0;
  std::uint8_t num_penalties = 0;
  std::uint8_t num_tyre_stints = 0;                 // as sent
  FixedList<F1TyreStint, kStintSlots> tyre_stints;  // the first num_tyre_stints, at most 8
  bool operator==(const F1ClassificationData&) const = default;
};

struct F1FinalClassification {
  // The first N records, N being the packet's car count capped at the slots.
  CarList<F1ClassificationData> cars;
  bool operator==(const F1FinalClassification&) const = default;
};

// ---- Lobby Info (id 9) and Time Trial (id 14) ----

// Length-checked and not read.
//
// The user-provided copy makes F1Body non-trivially copyable, so copying or
// moving a packet copies only the body it holds. Otherwise the variant is
// copied as a block the size of its largest kind (some 2.7 KB) every time.
struct F1Ignored {
  F1Ignored() = default;
  F1Ignored(const F1Ignored&) {}
  F1Ignored& operator=(const F1Ignored&) { return *this; }
  bool operator==(const F1Ignored&) const = default;
};

// ---- Car Damage (id 10) ----

struct F1CarDamageData {
  std::array<float, 4> tyres_wear_pct{};
  std::array<std::uint8_t, 4> tyres_damage_pct{};
  std::array<std::uint8_t, 4> brakes_damage_pct{};
  std::array<std::uint8_t, 4> tyre_blisters_pct{};
  std::uint8_t front_left_wing_damage_pct = 0;
  std::uint8_t front_right_wing_damage_pct = 0;
  std::uint8_t rear_wing_damage_pct = 0;
  std::uint8_t floor_damage_pct = 0;
  std::uint8_t diffuser_damage_pct = 0;
  std::uint8_t sidepod_damage_pct = 0;
  bool drs_fault = false;
  bool ers_fault = false;
  std::uint8_t gear_box_damage_pct = 0;
  std::uint8_t engine_damage_pct = 0;
  std::uint8_t engine_mguh_wear_pct = 0;
  std::uint8_t engine_es_wear_pct = 0;
  std::uint8_t engine_ce_wear_pct = 0;
  std::uint8_t engine_ice_wear_pct = 0;
  std::uint8_t engine_mguk_wear_pct = 0;
  std::uint8_t engine_tc_wear_pct = 0;
  bool engine_blown = false;
  bool engine_seized = false;
  bool operator==(const F1CarDamageData&) const = default;
};

struct F1CarDamage {
  CarList<F1CarDamageData> cars;
  bool operator==(const F1CarDamage&) const = default;
};

// ---- Session History (id 11) ----

struct F1LapHistoryEntry {
  std::uint32_t lap_ms = 0;
  std::uint32_t sector1_ms = 0;
  std::uint32_t sector2_ms = 0;
  std::uint32_t sector3_ms = 0;
  std::uint8_t valid_flags = 0;  // bit 0 lap valid, bits 1 to 3 sectors 1 to 3 valid
  bool operator==(const F1LapHistoryEntry&) const = default;
};

struct F1SessionHistory {
  std::uint8_t car_idx = 0;
  std::uint8_t num_laps = 0;         // as sent
  std::uint8_t num_tyre_stints = 0;  // as sent
  // Lap numbers are 1-based, 0 for none.
  std::uint8_t best_lap_time_lap_num = 0;
  std::uint8_t best_sector1_lap_num = 0;
  std::uint8_t best_sector2_lap_num = 0;
  std::uint8_t best_sector3_lap_num = 0;
  FixedList<F1LapHistoryEntry, kLapHistorySlots> laps;  // the first num_laps
  FixedList<F1TyreStint, kStintSlots> tyre_stints;      // the first num_tyre_stints
  bool operator==(const F1SessionHistory&) const = default;
};

// ---- Tyre Sets (id 12) ----

struct F1TyreSetData {
  std::uint8_t actual_tyre_compound = 0;
  std::uint8_t visual_tyre_compound = 0;
  std::uint8_t wear_pct = 0;
  bool available = false;
  std::uint8_t recommended_session = 0;
  std::uint8_t life_span_laps = 0;
  std::uint8_t usable_life_laps = 0;
  std::int16_t lap_delta_time_ms = 0;
  bool fitted = false;
  bool operator==(const F1TyreSetData&) const = default;
};

struct F1TyreSets {
  std::uint8_t car_idx = 0;
  std::array<F1TyreSetData, kTyreSetSlots> tyre_sets{};
  std::uint8_t fitted_idx = 0;
  bool operator==(const F1TyreSets&) const = default;
};

// ---- Motion Ex (id 13), the player's car only ----

struct F1MotionEx {
  std::array<float, 4> wheel_slip_ratio{};
  std::array<float, 4> wheel_slip_angle{};
  bool operator==(const F1MotionEx&) const = default;
};

// ---- Lap Positions (id 15) ----

// One lap: each car slot's race position at its end (0 for no record).
using F1LapPositionRow = CarList<std::uint8_t>;

struct F1LapPositions {
  std::uint8_t lap_start = 0;                          // 0-based index of the first lap in the rows
  FixedList<F1LapPositionRow, kLapPositionRows> rows;  // as many as the packet's lap count
  bool operator==(const F1LapPositions&) const = default;
};

// ---- Car flags (id 16, format 2026 only) ----

// Ten bytes a car slot whose meaning the layout does not tell; kept whole.
// The adapter reads bytes 4 and 5 of the player's record.
struct F1CarFlagsData {
  std::uint8_t byte0 = 0;
  std::uint8_t byte1 = 0;
  std::int16_t value2 = 0;  // bytes 2 and 3
  std::uint8_t byte4 = 0;
  std::uint8_t byte5 = 0;
  std::int16_t value6 = 0;  // bytes 6 and 7
  std::uint8_t byte8 = 0;
  std::uint8_t byte9 = 0;
  bool operator==(const F1CarFlagsData&) const = default;
};

struct F1CarFlags2026 {
  CarList<F1CarFlagsData> cars;
  bool operator==(const F1CarFlags2026&) const = default;
};

// ---- The packet ----

using F1Body =
    std::variant<F1Motion, F1Session, F1LapData, F1Event, F1Participants, F1CarSetups,
                 F1CarTelemetry, F1CarStatus, F1FinalClassification, F1Ignored, F1CarDamage,
                 F1SessionHistory, F1TyreSets, F1MotionEx, F1LapPositions, F1CarFlags2026>;

struct F1Packet {
  F1PacketHeader header;
  F1Body body;
  bool operator==(const F1Packet&) const = default;
};

}  // namespace wendivalo::f1
