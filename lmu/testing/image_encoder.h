// Test-only writer of Le Mans Ultimate images: every field the reader uses,
// at its offset, from plain records named after what they hold. Bytes the
// reader skips stay zero.
//
//   LmuImage image;
//   image.scoring.vehicle_count = 1;
//   image.vehicles.push_back({.place = 1});
//   std::vector<std::byte> bytes = lmu_encode_image(image);  // kImageSize bytes
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lmu/image_layout.h"

namespace wendivalo::lmu::testing {

struct LmuScoring {
  std::string track_name;
  std::int32_t session = 0;  // the game's session number
  double time_s = 0;
  double end_time_s = 0;
  std::int32_t max_laps = 0;
  double lap_length_m = 0;
  std::int32_t vehicle_count = 0;
  std::uint8_t phase = 0;
  std::int8_t yellow_state = 0;
  std::array<std::int8_t, 3> sector_flags{};
  std::uint8_t start_lights = 0;
  std::uint8_t red_lights = 0;
  bool in_realtime = false;
  std::string player_name;
  double dark_cloud = 0;
  double raining = 0;
  double air_temp_c = 0;
  double track_temp_c = 0;
  std::array<double, 3> wind{};
  double wetness_min = 0;
  double wetness_max = 0;
  double wetness_avg = 0;
  float time_left_s = 0;
  float time_of_day_s = 0;
  std::uint8_t track_limit_penalty_points = 0;
  std::uint8_t track_limit_points_per_warning = 0;
};

struct LmuVehicle {
  std::int32_t slot_id = 0;
  std::string driver_name;
  std::string vehicle_name;
  std::int16_t laps = 0;
  std::int8_t sector = 0;  // 1 first, 2 second, 0 third
  std::int8_t finish_status = 0;
  double lap_distance_m = 0;
  double path_lateral_m = 0;
  double track_edge_m = 0;
  double best_sector1 = 0;
  double best_sector2 = 0;  // counted from the line
  double best_lap = 0;
  double last_sector1 = 0;
  double last_sector2 = 0;
  double last_lap = 0;
  double current_sector1 = 0;
  double current_sector2 = 0;
  std::int16_t pit_stops = 0;
  std::int16_t penalties = 0;
  bool is_player = false;
  std::int8_t control = 0;
  bool in_pits = false;
  std::uint8_t place = 0;
  std::string vehicle_class;
  double time_behind_next = 0;
  std::int32_t laps_behind_next = 0;
  double time_behind_leader = 0;
  std::int32_t laps_behind_leader = 0;
  std::array<double, 3> position{};
  std::array<double, 3> velocity{};  // m/s in the car's frame
  double orientation_row0_z = 0;
  double orientation_row2_z = 0;
  std::uint8_t pit_state = 0;
  std::int32_t qualifying_position = 0;
  double time_into_lap = 0;
  std::string pit_group;
  std::uint8_t flag = 0;
  bool in_garage = false;
  float best_lap_sector1 = 0;
  float best_lap_sector2 = 0;
};

struct LmuWheel {
  double suspension_deflection = 0;
  double ride_height = 0;
  double brake_temp_c = 0;
  double brake_pressure = 0;
  double rotation = 0;  // rad/s
  double camber = 0;
  double load = 0;
  double grip = 0;
  double pressure_kpa = 0;
  std::array<double, 3> surface_temp_k{};
  double wear = 0;
  std::uint8_t surface = 0;
  bool flat = false;
  bool detached = false;
  std::uint8_t radius_cm = 0;
  double toe = 0;
  double carcass_temp_k = 0;
  std::array<double, 3> inner_temp_k{};
  float optimal_temp_c = 0;
};

struct LmuTelemetry {
  double elapsed_s = 0;
  std::int32_t lap_number = 0;
  double lap_start_s = 0;
  std::string vehicle_name;
  std::array<double, 3> position{};
  std::array<double, 3> velocity{};
  std::int32_t gear = 0;
  double engine_rpm = 0;
  double water_temp_c = 0;
  double oil_temp_c = 0;
  double throttle = 0;
  double brake = 0;
  double steering = 0;
  double clutch = 0;
  double front_ride_height = 0;
  double rear_ride_height = 0;
  double drag = 0;
  double front_downforce = 0;
  double rear_downforce = 0;
  double fuel = 0;
  double engine_max_rpm = 0;
  bool overheating = false;
  bool headlights = false;
  std::array<std::uint8_t, 8> dents{};
  double last_impact_time = 0;
  double last_impact_magnitude = 0;
  double engine_torque = 0;
  std::uint32_t sector = 0;  // zero-based, sign bit set in the pit lane
  double fuel_capacity = 0;
  std::string front_compound;
  std::string rear_compound;
  double rear_brake_bias = 0;
  double turbo_boost = 0;
  double delta_best = 0;
  double battery_charge = 0;
  double motor_torque = 0;
  double motor_rpm = 0;
  double motor_temp_c = 0;
  double motor_water_temp_c = 0;
  std::uint8_t motor_state = 0;
  bool lap_invalid = false;
  bool abs_active = false;
  bool tc_active = false;
  std::array<std::uint8_t, 16> aids{};  // (step, highest step) pairs
  std::uint8_t track_limit_points = 0;
  float charge_aux = 0;
  float state_of_charge = 0;
  float virtual_energy = 0;
  float gap_ahead = 0;
  float gap_behind = 0;
  std::string car_model;
  std::array<LmuWheel, 4> wheels{};
};

struct LmuImage {
  // Written as given, codes after an end too; by default the empty list.
  std::array<std::uint32_t, kEventCount> events{16, 16, 16, 16, 16, 16, 16, 16,
                                                16, 16, 16, 16, 16, 16, 16, 16};
  std::int32_t version = 0;
  LmuScoring scoring;
  std::vector<LmuVehicle> vehicles;  // slot i at record i; at most 104
  // The stream's bytes go into the stream area (cut at its end); the length
  // field holds `stream_length`, or the stream's size when absent.
  std::string stream;
  std::optional<std::uint64_t> stream_length;
  std::uint8_t active_vehicles = 0;
  std::uint8_t player_index = 0;
  bool player_has_vehicle = false;
  std::vector<LmuTelemetry> telemetry;  // record i; at most 104
};

// The image, `size` bytes long: cut or zero-extended after the layout.
std::vector<std::byte> lmu_encode_image(const LmuImage& image, std::size_t size = kImageSize);

// The player driving alone at Monza in session `session` (10: a race),
// `t_s` seconds into the recording: a little further along at each second.
LmuImage lmu_driving_image(double t_s, std::int32_t session = 10);

}  // namespace wendivalo::lmu::testing
