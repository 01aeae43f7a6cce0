// The player's own car in detail, with its optional per-game blocks.
// Unknown values: plain numbers 0, optionals absent, texts empty.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "snapshot/f1_records.h"
#include "snapshot/wheel_snapshot.h"
#include "snapshot/words.h"

namespace wendivalo::snapshot {

// Le Mans Ultimate's electric motor.
struct HybridState {
  double motor_torque = 0;
  double motor_rpm = 0;
  double motor_temp_c = 0;
  double motor_water_temp_c = 0;
  float state_of_charge = 0;     // fraction; reported as a whole percent
  float charge_aux = 0;          // counts only towards the block's presence
  std::uint8_t motor_state = 0;  // the game's number; 0 is no motor

  bool operator==(const HybridState&) const = default;
};

// Le Mans Ultimate's aerodynamic readings.
struct AeroState {
  double front_downforce = 0;  // newtons
  double rear_downforce = 0;
  double front_ride_height = 0;  // metres
  double rear_ride_height = 0;
  double drag = 0;  // newtons

  bool operator==(const AeroState&) const = default;
};

// Driver-aid and balance settings as (current step, highest step) pairs. A
// setting is known when its highest step is non-zero; iRacing gives the
// current tc and abs steps only, with every highest step 0.
struct CarAids {
  std::uint8_t tc = 0;
  std::uint8_t tc_max = 0;
  std::uint8_t tc_slip = 0;
  std::uint8_t tc_slip_max = 0;
  std::uint8_t tc_cut = 0;
  std::uint8_t tc_cut_max = 0;
  std::uint8_t abs = 0;
  std::uint8_t abs_max = 0;
  std::uint8_t motor_map = 0;
  std::uint8_t motor_map_max = 0;
  std::uint8_t brake_migration = 0;
  std::uint8_t brake_migration_max = 0;
  std::uint8_t anti_roll_bar_front = 0;
  std::uint8_t anti_roll_bar_front_max = 0;
  std::uint8_t anti_roll_bar_rear = 0;
  std::uint8_t anti_roll_bar_rear_max = 0;

  bool operator==(const CarAids&) const = default;
};

// iRacing's incident, flag, repair and tyre-set state.
struct RaceState {
  std::optional<std::uint32_t> incident_limit;  // absent: no limit applies
  std::optional<std::uint32_t> fast_repairs_left;
  std::optional<std::uint32_t> tyre_sets_left;
  double repair_s = 0;           // mandatory repair time left
  double optional_repair_s = 0;  // optional repair time left
  std::uint32_t incidents = 0;   // the player's incident points
  bool black_flag = false;
  bool repair_flag = false;  // the car must be repaired before it may go on

  bool operator==(const RaceState&) const = default;
};

// F1 25's hybrid energy store.
struct EnergyState {
  DeployMode deploy_mode = DeployMode::none;
  double store_mj = 0;
  double capacity_mj = 0;   // the game's store always holds 4.0
  double harvested_mj = 0;  // this lap
  double deployed_mj = 0;   // this lap

  bool operator==(const EnergyState&) const = default;
};

// F1 25's drag-reduction flap.
struct PitsState {
  bool open = false;
  bool allowed = false;

  bool operator==(const PitsState&) const = default;
};

// Two pedal readings the corner-now tip tests against 0 and 1: throttle and
// clutch as fractions 0 to 1, the clutch 0 where a game has no reading.
struct GatePair {
  float throttle = 0;
  float clutch = 0;

  bool operator==(const GatePair&) const = default;
};

struct PlayerSnapshot {
  std::optional<HybridState> hybrid;      // Le Mans Ultimate, when the car has a motor
  std::optional<AeroState> aero;          // Le Mans Ultimate
  std::array<WheelSnapshot, 4> wheels{};  // front-left, front-right, rear-left, rear-right
  std::optional<double> game_fuel_laps;   // F1 25's own fuel laps
  std::string vehicle_name;
  // The model name the knowledge catalogues know the car by; when empty,
  // readers fall back to the player's CarSnapshot::vehicle.
  std::string car_model;
  std::optional<F1CarState> f1_car;     // F1 25 only
  std::optional<RaceState> race_state;  // iRacing only
  double elapsed_s = 0;                 // session clock of this telemetry update
  double lap_start_s = 0;               // session clock at which the lap began
  std::array<double, 3> position{};     // world coordinates, metres
  double speed_kmh = 0;
  double engine_rpm = 0;
  double engine_max_rpm = 0;
  double throttle = 0;  // fraction, the driver's own input
  double brake = 0;     // fraction
  // 0 straight ahead; Le Mans Ultimate -1 to 1, iRacing the wheel angle in
  // radians.
  double steering = 0;
  double clutch = 0;           // fraction
  double fuel = 0;             // litres unless fuel_unit says otherwise
  double fuel_capacity = 0;    // same unit; 0 unknown
  double battery_charge = 0;   // as the game gives it
  double water_temp_c = 0;     // 0 or less unknown
  double oil_temp_c = 0;       // 0 or less unknown
  double rear_brake_bias = 0;  // rear share of braking: a fall moves it forward
  double delta_best_s = 0;
  std::array<std::uint8_t, 8> dents{};  // per body location, 0 none
  double last_impact_time_s = 0;        // 0 when none
  double last_impact_magnitude = 0;
  double engine_torque = 0;
  double turbo_boost = 0;
  std::optional<FuelUnit> fuel_unit;  // absent means litres
  std::optional<EnergyState> energy;  // F1 25 only
  float virtual_energy = 0;           // Le Mans Ultimate; 0 when the car has none
  float gap_ahead_s = 0;              // on the road; 0 unknown
  float gap_behind_s = 0;
  std::int32_t lap_number = 0;
  std::int32_t sector = 0;        // 1 to 3
  std::int32_t gear = 0;          // -1 reverse, 0 neutral
  std::optional<PitsState> pits;  // F1 25 only
  std::optional<bool> pit_limiter;  // the pit-lane speed limiter is on; F1 25 only
  CarAids aids;
  bool in_pit_lane = false;
  bool headlights = false;
  bool overheating = false;
  bool lap_invalid = false;  // such a lap is a cool lap, never a push lap
  bool tc_active = false;    // cutting in right now
  bool abs_active = false;
  bool tyres_from_stop = false;  // tyre readings from the last stop, not live
  // Le Mans Ultimate: track-limit points; F1 25: corner-cutting warnings.
  std::uint8_t track_limit_points = 0;
  std::optional<SpotterSide> side_word;  // iRacing only
  // Filled by every adapter: throttle and clutch again, as single-precision
  // fractions.
  GatePair gate_pair;
  // The hybrid state of charge (a fraction) when `hybrid` is present, else
  // absent.
  std::optional<float> battery;

  bool operator==(const PlayerSnapshot&) const = default;
};

}  // namespace wendivalo::snapshot
