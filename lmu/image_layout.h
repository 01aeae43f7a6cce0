// Where things sit in Le Mans Ultimate's shared-memory image (`LMU_Data`):
// little-endian records packed on 4-byte boundaries. The decoder, the change
// test and the test encoder all take their offsets from here.
//
//   if (copy.size() >= kImageSize) snapshot = lmu_buffer_to_snapshot(copy);
#pragma once

#include <cstddef>

namespace wendivalo::lmu {

// The mapped image; callers copy and hand on at least this much.
inline constexpr std::size_t kImageSize = 324'824;
// The end of the last telemetry record: the least the decoder can read.
inline constexpr std::size_t kDecodeSize = 324'820;
// Records in each of the scoring and telemetry areas.
inline constexpr std::size_t kMaxVehicles = 104;

inline constexpr std::size_t kEventCount = 16;
inline constexpr std::size_t kEventsAt = 0;
inline constexpr std::size_t kVersionAt = 64;
inline constexpr std::size_t kScoringAt = 1'632;
inline constexpr std::size_t kScoringSize = 548;
inline constexpr std::size_t kStreamLengthAt = 2'184;
inline constexpr std::size_t kVehiclesAt = 2'192;
inline constexpr std::size_t kVehicleSize = 584;
inline constexpr std::size_t kStreamAt = 62'928;
inline constexpr std::size_t kStreamCapacity = 65'536;
inline constexpr std::size_t kActiveVehiclesAt = 128'464;
inline constexpr std::size_t kPlayerIndexAt = 128'465;
inline constexpr std::size_t kPlayerHasVehicleAt = 128'466;
inline constexpr std::size_t kTelemetryAt = 128'468;
inline constexpr std::size_t kTelemetrySize = 1'888;
inline constexpr std::size_t kWheelsAt = 848;  // within a telemetry record
inline constexpr std::size_t kWheelSize = 260;

static_assert(kVehiclesAt + kMaxVehicles * kVehicleSize == kStreamAt);
static_assert(kStreamAt + kStreamCapacity == kActiveVehiclesAt);
static_assert(kTelemetryAt + kMaxVehicles * kTelemetrySize == kDecodeSize);
static_assert(kWheelsAt + 4 * kWheelSize == kTelemetrySize);

// Field offsets within the scoring record.
namespace scoring {
inline constexpr std::size_t track_name = 0;  // 64 characters
inline constexpr std::size_t session = 64;
inline constexpr std::size_t time = 68;
inline constexpr std::size_t end_time = 76;
inline constexpr std::size_t max_laps = 84;
inline constexpr std::size_t lap_length = 88;
inline constexpr std::size_t vehicle_count = 104;
inline constexpr std::size_t phase = 108;
inline constexpr std::size_t yellow_state = 109;
inline constexpr std::size_t sector_flags = 110;  // three signed bytes
inline constexpr std::size_t start_lights = 113;
inline constexpr std::size_t red_lights = 114;
inline constexpr std::size_t in_realtime = 115;
inline constexpr std::size_t player_name = 116;  // 32 characters
inline constexpr std::size_t dark_cloud = 212;
inline constexpr std::size_t raining = 220;
inline constexpr std::size_t air_temp = 228;
inline constexpr std::size_t track_temp = 236;
inline constexpr std::size_t wind = 244;  // three doubles
inline constexpr std::size_t wetness_min = 268;
inline constexpr std::size_t wetness_max = 276;
inline constexpr std::size_t wetness_avg = 332;
inline constexpr std::size_t time_left = 340;    // float
inline constexpr std::size_t time_of_day = 344;  // float
inline constexpr std::size_t track_limit_penalty_points = 351;
inline constexpr std::size_t track_limit_points_per_warning = 352;
}  // namespace scoring

// Field offsets within a vehicle scoring record.
namespace vehicle {
inline constexpr std::size_t slot_id = 0;
inline constexpr std::size_t driver_name = 4;    // 32 characters
inline constexpr std::size_t vehicle_name = 36;  // 64 characters
inline constexpr std::size_t laps = 100;
inline constexpr std::size_t sector = 102;  // 1 first, 2 second, 0 third
inline constexpr std::size_t finish_status = 103;
inline constexpr std::size_t lap_distance = 104;
inline constexpr std::size_t path_lateral = 112;
inline constexpr std::size_t track_edge = 120;
inline constexpr std::size_t best_sector1 = 128;
inline constexpr std::size_t best_sector2 = 136;  // counted from the line
inline constexpr std::size_t best_lap = 144;
inline constexpr std::size_t last_sector1 = 152;
inline constexpr std::size_t last_sector2 = 160;  // counted from the line
inline constexpr std::size_t last_lap = 168;
inline constexpr std::size_t current_sector1 = 176;
inline constexpr std::size_t current_sector2 = 184;  // counted from the line
inline constexpr std::size_t pit_stops = 192;
inline constexpr std::size_t penalties = 194;
inline constexpr std::size_t is_player = 196;
inline constexpr std::size_t control = 197;
inline constexpr std::size_t in_pits = 198;
inline constexpr std::size_t place = 199;
inline constexpr std::size_t vehicle_class = 200;  // 32 characters
inline constexpr std::size_t time_behind_next = 232;
inline constexpr std::size_t laps_behind_next = 240;
inline constexpr std::size_t time_behind_leader = 244;
inline constexpr std::size_t laps_behind_leader = 252;
inline constexpr std::size_t position = 264;  // three doubles
inline constexpr std::size_t velocity = 288;  // three doubles, car frame
// The z components of the orientation matrix's first and third rows (the
// rows start at 336, 360 and 384).
inline constexpr std::size_t orientation_row0_z = 352;
inline constexpr std::size_t orientation_row2_z = 400;
inline constexpr std::size_t pit_state = 457;
inline constexpr std::size_t qualifying_position = 460;
inline constexpr std::size_t time_into_lap = 464;
inline constexpr std::size_t pit_group = 480;  // 24 characters
inline constexpr std::size_t flag = 504;
inline constexpr std::size_t in_garage = 507;
inline constexpr std::size_t best_lap_sector1 = 528;  // float
inline constexpr std::size_t best_lap_sector2 = 532;  // float, counted from the line
}  // namespace vehicle

// Field offsets within a telemetry record.
namespace telemetry {
inline constexpr std::size_t elapsed = 12;
inline constexpr std::size_t lap_number = 20;
inline constexpr std::size_t lap_start = 24;
inline constexpr std::size_t vehicle_name = 32;  // 64 characters
inline constexpr std::size_t position = 160;     // three doubles
inline constexpr std::size_t velocity = 184;     // three doubles, car frame
inline constexpr std::size_t gear = 352;
inline constexpr std::size_t engine_rpm = 356;
inline constexpr std::size_t water_temp = 364;
inline constexpr std::size_t oil_temp = 372;
inline constexpr std::size_t throttle = 388;  // unfiltered driver inputs
inline constexpr std::size_t brake = 396;
inline constexpr std::size_t steering = 404;
inline constexpr std::size_t clutch = 412;
inline constexpr std::size_t front_ride_height = 484;
inline constexpr std::size_t rear_ride_height = 492;
inline constexpr std::size_t drag = 500;
inline constexpr std::size_t front_downforce = 508;
inline constexpr std::size_t rear_downforce = 516;
inline constexpr std::size_t fuel = 524;
inline constexpr std::size_t engine_max_rpm = 532;
inline constexpr std::size_t overheating = 541;
inline constexpr std::size_t headlights = 543;
inline constexpr std::size_t dents = 544;  // eight bytes
inline constexpr std::size_t last_impact_time = 552;
inline constexpr std::size_t last_impact_magnitude = 560;
inline constexpr std::size_t engine_torque = 592;
inline constexpr std::size_t sector = 600;  // zero-based; sign bit set in the pit lane
inline constexpr std::size_t fuel_capacity = 608;
inline constexpr std::size_t front_compound = 620;  // 18 characters
inline constexpr std::size_t rear_compound = 638;   // 18 characters
inline constexpr std::size_t rear_brake_bias = 664;
inline constexpr std::size_t turbo_boost = 672;
inline constexpr std::size_t delta_best = 696;
inline constexpr std::size_t battery_charge = 704;
inline constexpr std::size_t motor_torque = 712;
inline constexpr std::size_t motor_rpm = 720;
inline constexpr std::size_t motor_temp = 728;
inline constexpr std::size_t motor_water_temp = 736;
inline constexpr std::size_t motor_state = 744;
inline constexpr std::size_t lap_invalid = 745;
inline constexpr std::size_t abs_active = 746;
inline constexpr std::size_t tc_active = 747;
inline constexpr std::size_t aids = 750;  // eight (step, highest step) byte pairs
inline constexpr std::size_t track_limit_points = 767;
inline constexpr std::size_t charge_aux = 768;       // float
inline constexpr std::size_t state_of_charge = 772;  // float
inline constexpr std::size_t virtual_energy = 776;   // float
inline constexpr std::size_t gap_ahead = 780;        // float
inline constexpr std::size_t gap_behind = 784;       // float
inline constexpr std::size_t car_model = 796;        // 30 characters
}  // namespace telemetry

// Field offsets within a wheel of a telemetry record.
namespace wheel {
inline constexpr std::size_t suspension_deflection = 0;
inline constexpr std::size_t ride_height = 8;
inline constexpr std::size_t brake_temp = 24;  // Celsius
inline constexpr std::size_t brake_pressure = 32;
inline constexpr std::size_t rotation = 40;  // radians per second
inline constexpr std::size_t camber = 80;
inline constexpr std::size_t load = 104;
inline constexpr std::size_t grip = 112;
inline constexpr std::size_t pressure = 120;      // kPa
inline constexpr std::size_t surface_temp = 128;  // three doubles, Kelvin
inline constexpr std::size_t wear = 152;
inline constexpr std::size_t surface = 176;
inline constexpr std::size_t flat = 177;
inline constexpr std::size_t detached = 178;
inline constexpr std::size_t radius_cm = 179;  // unloaded radius
inline constexpr std::size_t toe = 196;
inline constexpr std::size_t carcass_temp = 204;  // Kelvin
inline constexpr std::size_t inner_temp = 212;    // three doubles, Kelvin
inline constexpr std::size_t optimal_temp = 236;  // float, Celsius
}  // namespace wheel

}  // namespace wendivalo::lmu
