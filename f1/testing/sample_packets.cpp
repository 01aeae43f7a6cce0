/*
 * Builds one fixed packet for a given wire format and packet id. f1_sample_packet() fills the
 * header, works out the number of car slots and whether the format is the 2026 one, and hands
 * these to the builder for that kind. The builders share no state and give the same values on
 * every call. Many fields change with the car index and neighbouring fields mostly differ, so a
 * record or field read from the wrong place shows up in a comparison.
 */
#include "f1/testing/sample_packets.h"

#include <string>
#include <string_view>

#include "f1/packet_sizes.h"

namespace wendivalo::f1::testing {
namespace {

// Narrows an index expression explicitly; the braced records below would not compile with a plain
// std::size_t value in a smaller field.
template <class T>
T u(std::size_t v) {
  return static_cast<T>(v);
}

// `text` must fit the name's byte array, as nothing is cut here. The size counts bytes, not
// characters.
F1Name name_of(std::string_view text) {
  F1Name name;
  for (std::size_t i = 0; i < text.size(); ++i) name.bytes[i] = text[i];
  name.size = static_cast<std::uint8_t>(text.size());
  return name;
}

std::string driver_name(std::size_t i) {
  // 12 characters in 14 bytes. A hex escape takes in every hex digit after it, so the letter that
  // follows one must not be A to F or a digit.
  if (i == 1) return "S\xC3\xA9rgio P\xC3\x89REZ";        // two-byte characters
  // Leaves no room for a zero byte at the end, which tests a reader that relies on finding one.
  if (i == 2) return "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";  // fills the 32-byte field
  return "DRIVER " + std::to_string(i);
}

F1Motion sample_motion(std::size_t slots, bool is_2026) {
  F1Motion b;
  for (std::size_t i = 0; i < slots; ++i) {
    const float f = static_cast<float>(i);
    F1CarMotion c;
    c.world_position_m = {682.5f + f, 3.75f + f, -581.25f - f};
    c.world_velocity_ms = {80.5f - f, 0.25f, -12.5f + f};
    // Fractions of 32767 and thousandths survive the 16-bit wire forms.
    c.forward_direction = {static_cast<float>(1000 + i) / 32767.0f,
                           static_cast<float>(-20 - static_cast<int>(i)) / 32767.0f,
                           static_cast<float>(32000 - i) / 32767.0f};
    // Car 0 gets 1.5 and car 1 gets 1.501, each a whole number of thousandths.
    c.g_force_lateral = static_cast<float>(1500 + i) / 1000.0f;
    c.g_force_longitudinal = static_cast<float>(-2250 - static_cast<int>(i)) / 1000.0f;
    // 0.984375 is exact in a float but is no whole number of thousandths, so it comes back
    // unchanged only from a float field; 1.0 survives either form.
    c.g_force_vertical = is_2026 ? 1.0f : 0.984375f;
    c.yaw_rad = -3.0f + 0.125f * f;
    b.cars.push_back(c);
  }
  return b;
}

F1Session sample_session(bool is_2026) {
  F1Session b;
  b.weather = 2;
  b.track_temperature_c = 27;
  // A negative value, lost if the byte is read as unsigned.
  b.air_temperature_c = -3;
  b.total_laps = 20;
  b.track_length_m = 5276;
  b.session_type = 15;
  b.track_id = 255;
  b.formula = 1;
  b.session_time_left_s = 5886;
  b.session_duration_s = 7200;
  b.pit_speed_limit_kmh = 80;
  b.game_paused = true;
  for (std::size_t i = 0; i < 20; ++i) {
    b.marshal_zones.push_back(
        F1MarshalZone{0.05f * static_cast<float>(i) + 0.01f, static_cast<std::int8_t>(i % 5 - 1)});
  }
  b.safety_car_status = 2;
  b.network_game = true;
  for (std::size_t i = 0; i < 5; ++i) {
    // No two fields of a record are equal after the first one: sample 2 holds 12, 10, 2, 28, -3
    // and 42.
    b.weather_forecast_samples.push_back(
        F1ForecastRaw{u<std::uint8_t>(10 + i), u<std::uint8_t>(5 * i), u<std::uint8_t>(i),
                      static_cast<std::int8_t>(30 - static_cast<int>(i)),
                      static_cast<std::int8_t>(-5 + static_cast<int>(i)), u<std::uint8_t>(40 + i)});
  }
  b.forecast_accuracy = true;
  b.pit_stop_window_ideal_lap = 7;
  b.pit_stop_window_latest_lap = 11;
  b.pit_stop_rejoin_position = 14;
  b.game_mode = 4;
  b.rule_set = 3;
  b.num_safety_car_periods = 1;
  b.num_virtual_safety_car_periods = 2;
  b.num_red_flag_periods = 3;
  b.corner_cutting_stringency = true;
  b.parc_ferme_rules = true;
  b.sector2_lap_distance_start_m = 1712.5f;
  b.sector3_lap_distance_start_m = 3900.25f;
  // Set for the 2026 format only; otherwise the field stays as constructed.
  if (is_2026) b.flag_2026 = true;
  return b;
}

F1LapData sample_lap_data(std::size_t slots) {
  F1LapData b;
  for (std::size_t i = 0; i < slots; ++i) {
    F1CarLapData c;
    c.last_lap_time_ms = u<std::uint32_t>(100047 + i);
    c.current_lap_time_ms = u<std::uint32_t>(62095 + i);
    // 72345 ms does not fit in 16 bits, so a sector time sent as minutes and milliseconds must
    // carry 1 and 12345.
    c.sector1_time_ms = u<std::uint32_t>(72345 + i);  // one minute and more
    c.sector2_time_ms = u<std::uint32_t>(31000 + i);
    c.delta_to_car_in_front_ms = u<std::uint32_t>(1234 + i);
    // Two minutes and 5000 ms, again more than 16 bits of milliseconds hold.
    c.delta_to_race_leader_ms = u<std::uint32_t>(125000 + i);
    c.lap_distance_m = 3916.75f - static_cast<float>(i);
    c.total_distance_m = 77000.5f + static_cast<float>(i);
    c.safety_car_delta_s = -1.5f;
    c.car_position = u<std::uint8_t>(i + 1);
    c.current_lap_num = 15;
    c.pit_status = u<std::uint8_t>(i % 3);
    c.num_pit_stops = 2;
    c.sector = u<std::uint8_t>(i % 3);
    c.current_lap_invalid = i % 2 == 1;
    c.penalties_s = 5;
    c.total_warnings = 6;
    c.corner_cutting_warnings = 4;
    c.num_unserved_drive_through_pens = 1;
    c.num_unserved_stop_go_pens = 2;
    // The reverse of the running order: with 20 slots, car 0 is first but started 20th.
    c.grid_position = u<std::uint8_t>(slots - i);
    c.driver_status = 3;
    c.result_status = 2;
    // True for a single car, so a flag read from a neighbouring slot is noticed;
    // pit_stop_should_serve_pen does the same with car 4.
    c.pit_lane_timer_active = i == 3;
    c.pit_lane_time_in_lane_ms = u<std::uint16_t>(21000 + i);
    c.pit_stop_timer_ms = u<std::uint16_t>(2400 + i);
    c.pit_stop_should_serve_pen = i == 4;
    b.cars.push_back(c);
  }
  return b;
}

F1Event sample_event(bool is_2026) {
  F1Event b;
  b.code = {'C', 'O', 'L', 'L'};
  F1EventCollision e;
  e.vehicle1_idx = 9;
  e.vehicle2_idx = 19;
  // The severity is left empty in the 2025 format, as in the collisions of the scripted race.
  if (is_2026) e.severity_class = 2;
  b.detail = e;
  return b;
}

F1Participants sample_participants(std::size_t slots, bool is_2026) {
  F1Participants b;
  for (std::size_t i = 0; i < slots; ++i) {
    F1Participant c;
    // Car 19 is the one human driver, matching player_car_index in f1_sample_header().
    c.ai_controlled = i != 19;
    // The 2026 ids lie above 255 and need both bytes; the 2025 ones would fit in one.
    c.driver_id = u<std::uint16_t>(is_2026 ? 300 + i : 50 + i);
    c.team_id = u<std::uint16_t>(is_2026 ? 480 + i : i % 10);
    c.my_team = i == 19;
    c.race_number = u<std::uint8_t>(i + 2);
    // Cars 1 and 2 get the awkward names. The temporary string lives until name_of() has copied
    // it.
    c.name = name_of(driver_name(i));
    c.your_telemetry = i % 2 == 0;
    c.platform = u<std::uint8_t>(i % 4 + 1);
    b.cars.push_back(c);
  }
  return b;
}

F1CarSetups sample_car_setups(std::size_t slots) {
  F1CarSetups b;
  for (std::size_t i = 0; i < slots; ++i) {
    const float f = static_cast<float>(i);
    F1CarSetup c;
    c.front_wing = u<std::uint8_t>(20 + i);
    c.rear_wing = u<std::uint8_t>(18 + i);
    c.on_throttle = 60;
    c.off_throttle = 55;
    c.front_camber = -3.5f;
    c.rear_camber = -2.0f;
    c.front_toe = 0.05f;
    c.rear_toe = 0.25f;
    c.front_suspension = 30;
    c.rear_suspension = 11;
    c.front_anti_roll_bar = 10;
    c.rear_anti_roll_bar = 7;
    c.front_suspension_height = 25;
    c.rear_suspension_height = 60;
    c.brake_pressure = 100;
    c.brake_bias = 56;
    c.engine_braking = 40;
    // Four different pressures, so swapped wheels are noticed.
    c.rear_left_tyre_pressure_psi = 21.5f;
    c.rear_right_tyre_pressure_psi = 21.75f;
    c.front_left_tyre_pressure_psi = 25.0f;
    c.front_right_tyre_pressure_psi = 25.25f;
    c.ballast = 6;
    c.fuel_load = 20.5f + f;
    b.cars.push_back(c);
  }
  // Belongs to the packet as a whole, not to a car.
  b.next_front_wing_value = 23.5f;
  return b;
}

F1CarTelemetry sample_car_telemetry(std::size_t slots) {
  F1CarTelemetry b;
  for (std::size_t i = 0; i < slots; ++i) {
    F1CarTelemetryData c;
    c.speed_kmh = u<std::uint16_t>(280 + i);
    // Steps of 1/32, exact in a float: car 4 gets 0.875.
    c.throttle = 1.0f - 0.03125f * static_cast<float>(i);
    c.steer = -0.25f;
    c.brake = 0.125f;
    c.clutch = 3;
    // Runs from -1 to 8. The cast comes before the subtraction, so car 0 gives -1 in signed
    // arithmetic.
    c.gear = static_cast<std::int8_t>(i % 10) - 1;
    c.engine_rpm = u<std::uint16_t>(10926 + i);
    c.drs = i % 2 == 0;
    // These values exceed 255, so a reader that takes one byte per brake fails.
    c.brakes_temperature_c = {u<std::uint16_t>(500 + i), 510, 620, 1030};
    c.tyres_surface_temperature_c = {90, 91, u<std::uint8_t>(100 + i), 103};
    c.tyres_inner_temperature_c = {95, 96, 97, u<std::uint8_t>(98 + i)};
    c.engine_temperature_c = u<std::uint16_t>(110 + i);  // fits the 2026 byte
    c.tyres_pressure_psi = {22.5f, 22.75f, 24.5f, 24.25f};
    c.surface_type = {0, 1, 7, u<std::uint8_t>(i % 12)};
    b.cars.push_back(c);
  }
  b.mfd_panel_index = 3;
  b.suggested_gear = 7;
  return b;
}

F1CarStatus sample_car_status(std::size_t slots, bool is_2026) {
  F1CarStatus b;
  for (std::size_t i = 0; i < slots; ++i) {
    const double d = static_cast<double>(i);
    F1CarStatusData c;
    c.traction_control = 2;
    c.anti_lock_brakes = true;
    c.fuel_mix = 1;
    c.front_brake_bias = 56;
    c.pit_limiter_status = i == 5;
    c.fuel_in_tank_kg = 13.5f + static_cast<float>(i);
    c.fuel_capacity_kg = 110.0f;
    c.fuel_remaining_laps = 2.5f;
    c.max_rpm = 13099;
    c.drs_allowed = true;
    c.drs_activation_distance_m = u<std::uint16_t>(150 + i);
    c.actual_tyre_compound = 16;
    c.visual_tyre_compound = 16;
    c.tyres_age_laps = u<std::uint8_t>(i);
    // Runs from -1 to 3 over each five cars, covering the negative value.
    c.vehicle_fia_flags = static_cast<std::int8_t>(i % 5) - 1;
    // Whole watts and joules, so the unit changes come back exactly.
    c.engine_power_ice_kw = 560.5 + d;
    // 120.25 kW is 120250 W, a whole number.
    c.engine_power_mguk_kw = 120.25;
    c.ers_store_energy_mj = 1.5 + 0.25 * d;
    c.ers_deploy_mode = 3;
    c.ers_harvested_this_lap_mguk_mj = 0.75;
    c.ers_harvested_this_lap_mguh_mj = 0.125;
    // Present in the 2026 format only, like the event's severity.
    if (is_2026) c.energy_2026_mj = 2.25;
    c.ers_deployed_this_lap_mj = 3.5;
    c.network_paused = i == 6;
    b.cars.push_back(c);
  }
  return b;
}

F1FinalClassification sample_final_classification(std::size_t slots) {
  F1FinalClassification b;
  for (std::size_t i = 0; i < slots; ++i) {
    F1ClassificationData c;
    c.position = u<std::uint8_t>(i + 1);
    c.num_laps = 5;
    c.grid_position = u<std::uint8_t>(slots - i);
    // 25, 23 and so on down to 7 for the tenth car, then 0. The limit also keeps the unsigned
    // subtraction from going below zero, as it would from car 13 on.
    c.points = u<std::uint8_t>(i < 10 ? 25 - 2 * i : 0);
    c.num_pit_stops = 1;
    c.result_status = 3;
    c.result_reason = 1;
    c.best_lap_time_ms = u<std::uint32_t>(69363 + i);
    // The fraction is 27/128, so the double holds it exactly.
    c.total_race_time_s = 366.2109375 + static_cast<double>(i);
    c.penalties_time_s = 5;
    c.num_penalties = 1;
    // Cycles from 1 to kStintSlots, so both short and full lists occur; the loop below adds
    // exactly as many stints as this count says.
    c.num_tyre_stints = u<std::uint8_t>(i % kStintSlots + 1);
    for (std::size_t k = 0; k < c.num_tyre_stints; ++k) {
      c.tyre_stints.push_back(F1TyreStint{u<std::uint8_t>(16 + k % 3), u<std::uint8_t>(16 + k % 3),
                                          u<std::uint8_t>(2 + k)});
    }
    b.cars.push_back(c);
  }
  return b;
}

F1CarDamage sample_car_damage(std::size_t slots) {
  F1CarDamage b;
  for (std::size_t i = 0; i < slots; ++i) {
    F1CarDamageData c;
    // Only the last wheel varies with the car; the others tell the wheels apart.
    c.tyres_wear_pct = {3.125f, 2.5f, 4.75f, 3.25f + static_cast<float>(i)};
    c.tyres_damage_pct = {1, 2, 3, u<std::uint8_t>(i)};
    c.brakes_damage_pct = {4, 5, 6, 7};
    c.tyre_blisters_pct = {8, 9, 10, 11};
    c.front_left_wing_damage_pct = u<std::uint8_t>(10 + i);
    // From here to engine_tc_wear_pct the percentages count up from 12 to 24, so each field can be
    // told from its neighbours.
    c.front_right_wing_damage_pct = 12;
    c.rear_wing_damage_pct = 13;
    c.floor_damage_pct = 14;
    c.diffuser_damage_pct = 15;
    c.sidepod_damage_pct = 16;
    c.drs_fault = true;
    c.ers_fault = i == 2;
    c.gear_box_damage_pct = 17;
    c.engine_damage_pct = 18;
    c.engine_mguh_wear_pct = 19;
    c.engine_es_wear_pct = 20;
    c.engine_ce_wear_pct = 21;
    c.engine_ice_wear_pct = 22;
    c.engine_mguk_wear_pct = 23;
    c.engine_tc_wear_pct = 24;
    c.engine_blown = i == 7;
    c.engine_seized = i == 8;
    b.cars.push_back(c);
  }
  return b;
}

F1SessionHistory sample_session_history() {
  F1SessionHistory b;
  b.car_idx = 7;
  b.num_laps = 15;
  // Must agree with the entries added below, as must num_laps: the encoder writes both as given
  // instead of counting the lists.
  b.num_tyre_stints = 2;
  b.best_lap_time_lap_num = 12;
  // The best laps for the sectors are 11, 12 and 13, so the three cannot be mixed up unnoticed.
  b.best_sector1_lap_num = 11;
  b.best_sector2_lap_num = 12;
  b.best_sector3_lap_num = 13;
  for (std::size_t i = 0; i < 15; ++i) {
    // The sectors do not add up to the lap time; each value only has to come back as written. The
    // flags run from 0 to 14.
    b.laps.push_back(F1LapHistoryEntry{u<std::uint32_t>(92345 + i), u<std::uint32_t>(72345 + i),
                                       u<std::uint32_t>(25000 + i), u<std::uint32_t>(30000 + i),
                                       u<std::uint8_t>(i % 16)});
  }
  b.tyre_stints.push_back(F1TyreStint{18, 18, 9});
  b.tyre_stints.push_back(F1TyreStint{16, 16, 255});
  return b;
}

F1TyreSets sample_tyre_sets() {
  F1TyreSets b;
  b.car_idx = 6;
  for (std::size_t i = 0; i < kTyreSetSlots; ++i) {
    F1TyreSetData& s = b.tyre_sets[i];
    // The compounds repeat every four and every three sets, so they first differ at set 3, with 19
    // and 16.
    s.actual_tyre_compound = u<std::uint8_t>(16 + i % 4);
    s.visual_tyre_compound = u<std::uint8_t>(16 + i % 3);
    s.wear_pct = u<std::uint8_t>(i * 3);
    s.available = i % 2 == 0;
    s.recommended_session = u<std::uint8_t>(i % 7);
    s.life_span_laps = u<std::uint8_t>(20 + i);
    s.usable_life_laps = u<std::uint8_t>(15 + i);
    // Set 0 gives -800 and set 5 gives -300. The index becomes an int first to keep the sum
    // signed.
    s.lap_delta_time_ms = static_cast<std::int16_t>(-800 + 100 * static_cast<int>(i));
    s.fitted = i == 4;
  }
  // Names the same set as the `fitted` flag in the loop; change both together.
  b.fitted_idx = 4;
  return b;
}

F1MotionEx sample_motion_ex() {
  F1MotionEx b;
  // Both signs occur, and no two wheels are alike.
  b.wheel_slip_ratio = {0.01f, 0.02f, -0.03f, 0.5f};
  b.wheel_slip_angle = {0.125f, -0.25f, 0.0625f, 1.5f};
  return b;
}

F1LapPositions sample_lap_positions(std::size_t slots) {
  F1LapPositions b;
  b.lap_start = 0;
  for (std::size_t lap = 0; lap < 16; ++lap) {
    F1LapPositionRow row;
    // Each lap shifts the places by one, so every row holds each place from 1 to `slots` once: car
    // 0 is 1st on the first lap and 2nd on the next.
    for (std::size_t i = 0; i < slots; ++i) row.push_back(u<std::uint8_t>((i + lap) % slots + 1));
    b.rows.push_back(row);
  }
  return b;
}

F1CarFlags2026 sample_car_flags(std::size_t slots) {
  F1CarFlags2026 b;
  for (std::size_t i = 0; i < slots; ++i) {
    // -300 and below needs a signed 16-bit field, and 1200 does not fit in one byte either.
    b.cars.push_back(
        F1CarFlagsData{u<std::uint8_t>(i), 1, static_cast<std::int16_t>(-300 - static_cast<int>(i)),
                       u<std::uint8_t>(i % 3), 2, 1200, 254, u<std::uint8_t>(200 + i)});
  }
  return b;
}

}  // namespace

F1PacketHeader f1_sample_header(std::uint16_t packet_format, std::uint8_t packet_id) {
  F1PacketHeader h;
  h.packet_format = packet_format;
  h.game_year = 25;
  h.game_major_version = 1;
  h.game_minor_version = 17;
  h.packet_version = 1;
  h.packet_id = packet_id;
  // All eight bytes differ, so a wrong byte order or a cut value shows.
  h.session_uid = 0x1122334455667788ull;
  h.session_time_s = 1313.5f;
  h.frame_identifier = 63212;
  // Differs from frame_identifier, so the two counters cannot be swapped unnoticed.
  h.overall_frame_identifier = 64817;
  h.player_car_index = 19;
  h.secondary_player_car_index = 255;
  return h;
}

F1Packet f1_sample_packet(std::uint16_t packet_format, std::uint8_t packet_id) {
  // The format decides the length of the car lists, which is why builders without a car list do
  // not take `slots`.
  const std::size_t slots = f1_car_slots(packet_format);
  const bool is_2026 = packet_format == kPacketFormat2026;
  F1Packet p;
  p.header = f1_sample_header(packet_format, packet_id);
  switch (packet_id) {
    case kMotionId:
      p.body = sample_motion(slots, is_2026);
      break;
    case kSessionId:
      p.body = sample_session(is_2026);
      break;
    case kLapDataId:
      p.body = sample_lap_data(slots);
      break;
    case kEventId:
      p.body = sample_event(is_2026);
      break;
    case kParticipantsId:
      p.body = sample_participants(slots, is_2026);
      break;
    case kCarSetupsId:
      p.body = sample_car_setups(slots);
      break;
    case kCarTelemetryId:
      p.body = sample_car_telemetry(slots);
      break;
    case kCarStatusId:
      p.body = sample_car_status(slots, is_2026);
      break;
    case kFinalClassificationId:
      p.body = sample_final_classification(slots);
      break;
    case kCarDamageId:
      p.body = sample_car_damage(slots);
      break;
    case kSessionHistoryId:
      p.body = sample_session_history();
      break;
    case kTyreSetsId:
      p.body = sample_tyre_sets();
      break;
    case kMotionExId:
      p.body = sample_motion_ex();
      break;
    case kLapPositionsId:
      p.body = sample_lap_positions(slots);
      break;
    case kCarFlags2026Id:
      p.body = sample_car_flags(slots);
      break;
    default:
      // Any id without a case ends up here too; the header keeps the id that was asked for.
      p.body = F1Ignored{};
      break;  // Lobby Info, Time Trial
  }
  return p;
}

}  // namespace wendivalo::f1::testing
