/*
 * Turns an F1Packet back into the bytes of one datagram. f1_encode_packet looks up the expected
 * length, writes the header and then hands the body to the writer for its variant alternative;
 * they append to the same ByteWriter, so field order is the wire layout. A Layout worked out from
 * the header's format tells the writers how many car records to emit and which 2026 differences
 * apply. Car lists shorter than the slot count are filled up with default records. The finished
 * length must match the size table, or the process aborts.
 */
#include "f1/testing/packet_encoder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <variant>

#include "base/overloaded.h"
#include "f1/packet_sizes.h"
#include "f1/testing/byte_writer.h"

namespace wendivalo::f1::testing {
namespace {

using base::Overloaded;

// What a writer must know about the format beyond the body itself. Writers whose layout does not
// vary here, such as write_tyre_sets, do not take it.
struct Layout {
  std::size_t slots = kCarSlots2025;
  bool is_2026 = false;
};

// The record of slot i, or a zero record past the list's size.
template <class T>
T slot(const CarList<T>& list, std::size_t i) {
  // Callers loop to Layout::slots, not to the list's size, so a short list still gives a
  // full-length packet, while entries past the last slot are not written.
  return i < list.size() ? list[i] : T{};
}

// These fields add up to 29 bytes. kHeaderSize has to agree with that sum, because the F1Ignored
// and motion-ex padding is worked out from it.
void write_header(ByteWriter& w, const F1PacketHeader& h) {
  w.u16(h.packet_format);
  w.u8(h.game_year);
  w.u8(h.game_major_version);
  w.u8(h.game_minor_version);
  w.u8(h.packet_version);
  w.u8(h.packet_id);
  w.u64(h.session_uid);
  w.f32(h.session_time_s);
  w.u32(h.frame_identifier);
  w.u32(h.overall_frame_identifier);
  w.u8(h.player_car_index);
  w.u8(h.secondary_player_car_index);
}

void write_vec3(ByteWriter& w, const F1Vec3& v) {
  w.f32(v.x);
  w.f32(v.y);
  w.f32(v.z);
}

std::int16_t scaled_i16(double v, double scale) {
  const double s = std::clamp(std::round(v * scale), -32768.0, 32767.0);
  return static_cast<std::int16_t>(s);
}

// A time split into a 16-bit millisecond part and a minute byte.
void write_minutes_and_ms(ByteWriter& w, std::uint32_t ms) {
  // 83456 ms becomes 23456 and 1 minute. The remainder is at most 59999 and so fits 16 bits; the
  // minute byte holds times below 256 minutes.
  w.u16(static_cast<std::uint16_t>(ms % 60000));
  w.u8(static_cast<std::uint8_t>(ms / 60000));
}

void write_motion(ByteWriter& w, const Layout& l, const F1Motion& b) {
  for (std::size_t i = 0; i < l.slots; ++i) {
    const F1CarMotion c = slot(b.cars, i);
    write_vec3(w, c.world_position_m);
    write_vec3(w, c.world_velocity_ms);
    w.i16(scaled_i16(c.forward_direction.x, 32767));
    w.i16(scaled_i16(c.forward_direction.y, 32767));
    w.i16(scaled_i16(c.forward_direction.z, 32767));
    w.zeros(6);
    // The 2026 record packs the three g-forces as thousandths in 16 bits, 6 bytes in place of 12,
    // so 1.5 is written as 1500. A car takes 54 bytes there and 60 otherwise.
    if (l.is_2026) {
      w.i16(scaled_i16(c.g_force_lateral, 1000));
      w.i16(scaled_i16(c.g_force_longitudinal, 1000));
      w.i16(scaled_i16(c.g_force_vertical, 1000));
    } else {
      w.f32(c.g_force_lateral);
      w.f32(c.g_force_longitudinal);
      w.f32(c.g_force_vertical);
    }
    w.f32(c.yaw_rad);
    w.zeros(8);
  }
}

void write_session(ByteWriter& w, const Layout& l, const F1Session& b) {
  w.u8(b.weather);
  w.i8(b.track_temperature_c);
  w.i8(b.air_temperature_c);
  w.u8(b.total_laps);
  w.u16(b.track_length_m);
  w.u8(b.session_type);
  w.u8(b.track_id);
  w.u8(b.formula);
  w.u16(b.session_time_left_s);
  w.u16(b.session_duration_s);
  w.u8(b.pit_speed_limit_kmh);
  w.flag(b.game_paused);
  // Runs of zeros in this writer stand for bytes F1Session has no field for. Their lengths keep
  // the later fields at their offsets; two wrong lengths that cancel out would still pass the
  // final size check.
  w.zeros(3);
  // The count is the list's real size, while the loop below fills a fixed number of slots. Keep
  // the list within kMarshalZoneSlots, or the count promises more zones than are written. The
  // forecast count further down follows the same rule.
  w.u8(static_cast<std::uint8_t>(b.marshal_zones.size()));
  for (std::size_t i = 0; i < kMarshalZoneSlots; ++i) {
    const F1MarshalZone z = i < b.marshal_zones.size() ? b.marshal_zones[i] : F1MarshalZone{};
    w.f32(z.zone_start);
    w.i8(z.zone_flag);
  }
  w.u8(b.safety_car_status);
  w.flag(b.network_game);
  w.u8(static_cast<std::uint8_t>(b.weather_forecast_samples.size()));
  for (std::size_t i = 0; i < kForecastSlots; ++i) {
    const F1ForecastRaw s =
        i < b.weather_forecast_samples.size() ? b.weather_forecast_samples[i] : F1ForecastRaw{};
    w.u8(s.session_type);
    w.u8(s.time_offset_min);
    w.u8(s.weather);
    w.i8(s.track_temperature_c);
    w.i8(-1);  // temperature changes: not kept, written non-zero on purpose
    w.i8(s.air_temperature_c);
    // The air temperature change, also a fixed filler; it differs from the -1 above, so a reader
    // that mixes up the two bytes gets a different value.
    w.i8(1);
    w.u8(s.rain_percentage);
  }
  w.flag(b.forecast_accuracy);
  w.zeros(13);
  w.u8(b.pit_stop_window_ideal_lap);
  w.u8(b.pit_stop_window_latest_lap);
  w.u8(b.pit_stop_rejoin_position);
  w.zeros(9);
  w.u8(b.game_mode);
  w.u8(b.rule_set);
  w.zeros(9);
  w.u8(b.num_safety_car_periods);
  w.u8(b.num_virtual_safety_car_periods);
  w.u8(b.num_red_flag_periods);
  w.zeros(14);
  w.flag(b.corner_cutting_stringency);
  w.flag(b.parc_ferme_rules);
  w.zeros(21);
  w.f32(b.sector2_lap_distance_start_m);
  w.f32(b.sector3_lap_distance_start_m);
  // The 2026 format adds 173 bytes at the end and moves nothing before them. An unset flag_2026 is
  // written as 0, so it cannot be told from false in the bytes.
  if (l.is_2026) {
    w.flag(b.flag_2026.value_or(false));
    w.zeros(172);
  }
}

// Each car takes 57 bytes, and two more bytes follow the last record, once per packet. The sector
// times and both gaps share the split into milliseconds and minutes.
void write_lap_data(ByteWriter& w, const Layout& l, const F1LapData& b) {
  for (std::size_t i = 0; i < l.slots; ++i) {
    const F1CarLapData c = slot(b.cars, i);
    w.u32(c.last_lap_time_ms);
    w.u32(c.current_lap_time_ms);
    write_minutes_and_ms(w, c.sector1_time_ms);
    write_minutes_and_ms(w, c.sector2_time_ms);
    write_minutes_and_ms(w, c.delta_to_car_in_front_ms);
    write_minutes_and_ms(w, c.delta_to_race_leader_ms);
    w.f32(c.lap_distance_m);
    w.f32(c.total_distance_m);
    w.f32(c.safety_car_delta_s);
    w.u8(c.car_position);
    w.u8(c.current_lap_num);
    w.u8(c.pit_status);
    w.u8(c.num_pit_stops);
    w.u8(c.sector);
    w.flag(c.current_lap_invalid);
    w.u8(c.penalties_s);
    w.u8(c.total_warnings);
    w.u8(c.corner_cutting_warnings);
    w.u8(c.num_unserved_drive_through_pens);
    w.u8(c.num_unserved_stop_go_pens);
    w.u8(c.grid_position);
    w.u8(c.driver_status);
    w.u8(c.result_status);
    w.flag(c.pit_lane_timer_active);
    w.u16(c.pit_lane_time_in_lane_ms);
    w.u16(c.pit_stop_timer_ms);
    w.flag(c.pit_stop_should_serve_pen);
    w.zeros(5);
  }
  w.zeros(2);
}

void write_event(ByteWriter& w, const Layout& l, const F1Event& b) {
  for (char ch : b.code) w.u8(static_cast<std::uint8_t>(ch));
  // Remembers where the detail begins, so that the padding below depends only on what the visited
  // handler wrote.
  const std::size_t detail_start = w.size();
  // One handler per event alternative, each appending only its own fields. Those with an empty
  // body leave the whole detail area to the zero padding.
  std::visit(Overloaded{
                 [](const F1EventSessionStarted&) {},
                 [](const F1EventSessionEnded&) {},
                 [&](const F1EventFastestLap& e) {
                   w.u8(e.vehicle_idx);
                   w.f32(e.lap_time_s);
                 },
                 [&](const F1EventRetirement& e) {
                   w.u8(e.vehicle_idx);
                   w.u8(e.reason);
                 },
                 [](const F1EventDrsEnabled&) {},
                 [&](const F1EventDrsDisabled& e) { w.u8(e.reason); },
                 [&](const F1EventTeamMateInPits& e) { w.u8(e.vehicle_idx); },
                 [](const F1EventChequeredFlag&) {},
                 [&](const F1EventRaceWinner& e) { w.u8(e.vehicle_idx); },
                 [&](const F1EventPenalty& e) {
                   w.u8(e.penalty_type);
                   w.u8(e.infringement_type);
                   w.u8(e.vehicle_idx);
                   w.u8(e.other_vehicle_idx);
                   w.u8(e.time_s);
                   w.u8(e.lap_num);
                   w.u8(e.places_gained);
                 },
                 [&](const F1EventSpeedTrap& e) {
                   w.u8(e.vehicle_idx);
                   w.f32(e.speed_kmh);
                 },
                 [&](const F1EventStartLights& e) { w.u8(e.num_lights); },
                 [](const F1EventLightsOut&) {},
                 [&](const F1EventDriveThroughServed& e) { w.u8(e.vehicle_idx); },
                 [&](const F1EventStopGoServed& e) {
                   w.u8(e.vehicle_idx);
                   w.f32(e.stop_time_s);
                 },
                 [&](const F1EventFlashback& e) {
                   w.u32(e.flashback_frame_identifier);
                   w.f32(e.flashback_session_time_s);
                 },
                 [&](const F1EventButtons& e) { w.u32(e.button_status); },
                 [](const F1EventRedFlag&) {},
                 [&](const F1EventOvertake& e) {
                   w.u8(e.overtaking_vehicle_idx);
                   w.u8(e.being_overtaken_vehicle_idx);
                 },
                 [&](const F1EventSafetyCar& e) {
                   w.u8(e.safety_car_type);
                   w.u8(e.event_type);
                 },
                 [&](const F1EventCollision& e) {
                   w.u8(e.vehicle1_idx);
                   w.u8(e.vehicle2_idx);
                   // The extra 2026 byte comes out of the padding, not on top of it: a collision
                   // pads 9 bytes in 2026 and 10 otherwise.
                   if (l.is_2026) w.u8(e.severity_class.value_or(0));
                 },
                 [](const F1EventPlain&) {},
                 [](const F1EventUnknown&) {},
             },
             b.detail);
  // The detail area is 12 bytes for every event, so a fastest lap writes 5 and pads 7. The longest
  // detail, the flashback, takes 8. A new event must stay within 12, since the subtraction is
  // unsigned and would wrap to a huge count.
  w.zeros(12 - (w.size() - detail_start));
}

void write_participants(ByteWriter& w, const Layout& l, const F1Participants& b) {
  // Number of real entries; the loop still writes a record for each slot, with default ones after
  // the last participant.
  w.u8(static_cast<std::uint8_t>(b.cars.size()));
  for (std::size_t i = 0; i < l.slots; ++i) {
    const F1Participant c = slot(b.cars, i);
    w.flag(c.ai_controlled);
    // Driver, network and team ids are 16 bits wide in 2026 and 8 bits before, which makes the
    // record 3 bytes longer. In the narrow form only the low byte survives, so an id of 300 would
    // come out as 44; test ids for that format should stay below 256.
    if (l.is_2026) {
      w.u16(c.driver_id);
      w.u16(0x7777);  // network id, not kept
      w.u16(c.team_id);
    } else {
      w.u8(static_cast<std::uint8_t>(c.driver_id));
      w.u8(0x77);
      w.u8(static_cast<std::uint8_t>(c.team_id));
    }
    w.flag(c.my_team);
    w.u8(c.race_number);
    w.u8(0);  // nationality
    // A name that fills the field is written without a terminating zero; a longer one is cut at a
    // byte count, which may fall inside a UTF-8 character.
    w.text(c.name.text(), kNameFieldSize);
    w.flag(c.your_telemetry);
    w.zeros(3);
    w.u8(c.platform);
    w.zeros(13);  // livery colours
  }
}

void write_car_setups(ByteWriter& w, const Layout& l, const F1CarSetups& b) {
  for (std::size_t i = 0; i < l.slots; ++i) {
    const F1CarSetup c = slot(b.cars, i);
    w.u8(c.front_wing);
    w.u8(c.rear_wing);
    w.u8(c.on_throttle);
    w.u8(c.off_throttle);
    w.f32(c.front_camber);
    w.f32(c.rear_camber);
    w.f32(c.front_toe);
    w.f32(c.rear_toe);
    w.u8(c.front_suspension);
    w.u8(c.rear_suspension);
    w.u8(c.front_anti_roll_bar);
    w.u8(c.rear_anti_roll_bar);
    w.u8(c.front_suspension_height);
    w.u8(c.rear_suspension_height);
    w.u8(c.brake_pressure);
    w.u8(c.brake_bias);
    w.u8(c.engine_braking);
    // Tyre pressures go rear pair first, then front, left before right.
    w.f32(c.rear_left_tyre_pressure_psi);
    w.f32(c.rear_right_tyre_pressure_psi);
    w.f32(c.front_left_tyre_pressure_psi);
    w.f32(c.front_right_tyre_pressure_psi);
    w.u8(c.ballast);
    w.f32(c.fuel_load);
  }
  // Written once after the last car, not per record; the panel and gear bytes that end the
  // telemetry packet are placed the same way.
  w.f32(b.next_front_wing_value);
}

void write_car_telemetry(ByteWriter& w, const Layout& l, const F1CarTelemetry& b) {
  for (std::size_t i = 0; i < l.slots; ++i) {
    const F1CarTelemetryData c = slot(b.cars, i);
    w.u16(c.speed_kmh);
    w.f32(c.throttle);
    w.f32(c.steer);
    w.f32(c.brake);
    w.u8(c.clutch);
    w.i8(c.gear);
    w.u16(c.engine_rpm);
    w.flag(c.drs);
    w.u8(55);       // rev lights percent, not kept
    w.u16(0x0155);  // rev lights bits, not kept
    for (std::uint16_t t : c.brakes_temperature_c) w.u16(t);
    for (std::uint8_t t : c.tyres_surface_temperature_c) w.u8(t);
    for (std::uint8_t t : c.tyres_inner_temperature_c) w.u8(t);
    // One byte in 2026, two otherwise. The narrow form keeps only the low 8 bits, so temperatures
    // above 255 do not survive it.
    if (l.is_2026) {
      w.u8(static_cast<std::uint8_t>(c.engine_temperature_c));
    } else {
      w.u16(c.engine_temperature_c);
    }
    for (float p : c.tyres_pressure_psi) w.f32(p);
    for (std::uint8_t s : c.surface_type) w.u8(s);
  }
  w.u8(b.mfd_panel_index);
  w.u8(255);  // secondary player's panel
  w.i8(b.suggested_gear);
}

void write_car_status(ByteWriter& w, const Layout& l, const F1CarStatus& b) {
  for (std::size_t i = 0; i < l.slots; ++i) {
    const F1CarStatusData c = slot(b.cars, i);
    w.u8(c.traction_control);
    w.flag(c.anti_lock_brakes);
    w.u8(c.fuel_mix);
    w.u8(c.front_brake_bias);
    w.flag(c.pit_limiter_status);
    w.f32(c.fuel_in_tank_kg);
    w.f32(c.fuel_capacity_kg);
    w.f32(c.fuel_remaining_laps);
    w.u16(c.max_rpm);
    w.u16(4000);  // idle rpm
    w.u8(8);      // maximum gears
    w.flag(c.drs_allowed);
    w.u16(c.drs_activation_distance_m);
    w.u8(c.actual_tyre_compound);
    w.u8(c.visual_tyre_compound);
    w.u8(c.tyres_age_laps);
    w.i8(c.vehicle_fia_flags);
    // The struct holds kilowatts and megajoules, the packet watts and joules: 560 kW is written as
    // 560000 and 2.5 MJ as 2500000. The product is taken in double and narrowed to float last.
    w.f32(static_cast<float>(c.engine_power_ice_kw * 1e3));
    w.f32(static_cast<float>(c.engine_power_mguk_kw * 1e3));
    w.f32(static_cast<float>(c.ers_store_energy_mj * 1e6));
    w.u8(c.ers_deploy_mode);
    w.f32(static_cast<float>(c.ers_harvested_this_lap_mguk_mj * 1e6));
    w.f32(static_cast<float>(c.ers_harvested_this_lap_mguh_mj * 1e6));
    // Sits between the harvested and deployed energies, so in 2026 the two fields after it move by
    // 4 bytes and a record grows from 55 to 59. An unset value is written as 0.
    if (l.is_2026) w.f32(static_cast<float>(c.energy_2026_mj.value_or(0) * 1e6));
    w.f32(static_cast<float>(c.ers_deployed_this_lap_mj * 1e6));
    w.flag(c.network_paused);
  }
}

void write_final_classification(ByteWriter& w, const Layout& l, const F1FinalClassification& b) {
  w.u8(static_cast<std::uint8_t>(b.cars.size()));
  for (std::size_t i = 0; i < l.slots; ++i) {
    const F1ClassificationData c = slot(b.cars, i);
    w.u8(c.position);
    w.u8(c.num_laps);
    w.u8(c.grid_position);
    w.u8(c.points);
    w.u8(c.num_pit_stops);
    w.u8(c.result_status);
    w.u8(c.result_reason);
    w.u32(c.best_lap_time_ms);
    w.f64(c.total_race_time_s);
    w.u8(c.penalties_time_s);
    w.u8(c.num_penalties);
    // Taken from the field, not from tyre_stints.size(), so a test has to keep the two in step
    // itself.
    w.u8(c.num_tyre_stints);
    const auto stint = [&](std::size_t k) {
      return k < c.tyre_stints.size() ? c.tyre_stints[k] : F1TyreStint{};
    };
    // Stints are written as three separate arrays, not as records: with two stints, two actual
    // compounds and zeros up to kStintSlots, then the visual compounds and the end laps in the
    // same way.
    for (std::size_t k = 0; k < kStintSlots; ++k) w.u8(stint(k).actual_compound);
    for (std::size_t k = 0; k < kStintSlots; ++k) w.u8(stint(k).visual_compound);
    for (std::size_t k = 0; k < kStintSlots; ++k) w.u8(stint(k).end_lap);
  }
}

void write_car_damage(ByteWriter& w, const Layout& l, const F1CarDamage& b) {
  for (std::size_t i = 0; i < l.slots; ++i) {
    const F1CarDamageData c = slot(b.cars, i);
    for (float v : c.tyres_wear_pct) w.f32(v);
    for (std::uint8_t v : c.tyres_damage_pct) w.u8(v);
    for (std::uint8_t v : c.brakes_damage_pct) w.u8(v);
    for (std::uint8_t v : c.tyre_blisters_pct) w.u8(v);
    w.u8(c.front_left_wing_damage_pct);
    w.u8(c.front_right_wing_damage_pct);
    w.u8(c.rear_wing_damage_pct);
    w.u8(c.floor_damage_pct);
    w.u8(c.diffuser_damage_pct);
    w.u8(c.sidepod_damage_pct);
    w.flag(c.drs_fault);
    w.flag(c.ers_fault);
    w.u8(c.gear_box_damage_pct);
    w.u8(c.engine_damage_pct);
    w.u8(c.engine_mguh_wear_pct);
    w.u8(c.engine_es_wear_pct);
    w.u8(c.engine_ce_wear_pct);
    w.u8(c.engine_ice_wear_pct);
    w.u8(c.engine_mguk_wear_pct);
    w.u8(c.engine_tc_wear_pct);
    w.flag(c.engine_blown);
    w.flag(c.engine_seized);
  }
}

// Covers the single car named by car_idx and has the same layout in each format. The lap and stint
// counts come from their own fields, while the entries come from the lists and are padded to fixed
// slot numbers.
void write_session_history(ByteWriter& w, const F1SessionHistory& b) {
  w.u8(b.car_idx);
  w.u8(b.num_laps);
  w.u8(b.num_tyre_stints);
  w.u8(b.best_lap_time_lap_num);
  w.u8(b.best_sector1_lap_num);
  w.u8(b.best_sector2_lap_num);
  w.u8(b.best_sector3_lap_num);
  for (std::size_t i = 0; i < kLapHistorySlots; ++i) {
    const F1LapHistoryEntry e = i < b.laps.size() ? b.laps[i] : F1LapHistoryEntry{};
    w.u32(e.lap_ms);
    write_minutes_and_ms(w, e.sector1_ms);
    write_minutes_and_ms(w, e.sector2_ms);
    write_minutes_and_ms(w, e.sector3_ms);
    w.u8(e.valid_flags);
  }
  // Here each stint is a record of three bytes with the end lap first, unlike the separate arrays
  // of write_final_classification.
  for (std::size_t i = 0; i < kStintSlots; ++i) {
    const F1TyreStint s = i < b.tyre_stints.size() ? b.tyre_stints[i] : F1TyreStint{};
    w.u8(s.end_lap);
    w.u8(s.actual_compound);
    w.u8(s.visual_compound);
  }
}

void write_tyre_sets(ByteWriter& w, const F1TyreSets& b) {
  w.u8(b.car_idx);
  // No slot padding here: each set adds 10 bytes, so the number of sets in the struct must be the
  // one the size table counts on.
  for (const F1TyreSetData& s : b.tyre_sets) {
    w.u8(s.actual_tyre_compound);
    w.u8(s.visual_tyre_compound);
    w.u8(s.wear_pct);
    w.flag(s.available);
    w.u8(s.recommended_session);
    w.u8(s.life_span_laps);
    w.u8(s.usable_life_laps);
    w.i16(s.lap_delta_time_ms);
    w.flag(s.fitted);
  }
  w.u8(b.fitted_idx);
}

void write_motion_ex(ByteWriter& w, const F1MotionEx& b) {
  // Sixteen floats of a recognisable non-zero value, so a reader that takes the slip values from a
  // wrong offset here gets -7 and not a plausible 0.
  for (int i = 0; i < 16; ++i) w.f32(-7.0f);  // suspension data, not kept
  for (float v : b.wheel_slip_ratio) w.f32(v);
  for (float v : b.wheel_slip_angle) w.f32(v);
  // 273 is the whole packet with its header. The 96 are the 64 filler bytes above plus 32 for the
  // two slip arrays of four floats each.
  w.zeros(273 - kHeaderSize - 96);
}

void write_lap_positions(ByteWriter& w, const Layout& l, const F1LapPositions& b) {
  w.u8(static_cast<std::uint8_t>(b.rows.size()));
  w.u8(b.lap_start);
  for (std::size_t r = 0; r < kLapPositionRows; ++r) {
    for (std::size_t i = 0; i < l.slots; ++i) {
      // Both the row and the car are checked before indexing, so missing rows and rows shorter
      // than the slot count give zeros.
      w.u8(r < b.rows.size() && i < b.rows[r].size() ? b.rows[r][i] : 0);
    }
  }
}

// The number in each field name is its byte offset within the 10-byte record, so the order of
// these writes must follow the names.
void write_car_flags(ByteWriter& w, const Layout& l, const F1CarFlags2026& b) {
  for (std::size_t i = 0; i < l.slots; ++i) {
    const F1CarFlagsData c = slot(b.cars, i);
    w.u8(c.byte0);
    w.u8(c.byte1);
    w.i16(c.value2);
    w.u8(c.byte4);
    w.u8(c.byte5);
    w.i16(c.value6);
    w.u8(c.byte8);
    w.u8(c.byte9);
  }
}

// Being noreturn, it lets f1_encode_packet use *size after its check without another branch. A bad
// test packet ends the process instead of yielding a malformed datagram.
[[noreturn]] void die(const std::string& text) {
  std::fprintf(stderr, "f1_encode_packet: %s\n", text.c_str());
  std::abort();
}

}  // namespace

// The header's packet_id picks the expected size, but the body's alternative picks the writer. The
// caller must keep the two matching, as the check at the end compares lengths only.
std::vector<std::byte> f1_encode_packet(const F1Packet& packet) {
  const F1PacketHeader& h = packet.header;
  const std::optional<std::size_t> size = f1_packet_size(h.packet_format, h.packet_id);
  if (!size) {
    die("format " + std::to_string(h.packet_format) + " packet " + std::to_string(h.packet_id) +
        " is not in the size table");
  }
  // Only the exact 2026 format turns on the 2026 branches; any other format in the size table is
  // written in the older shape, with its own slot count.
  const Layout l{f1_car_slots(h.packet_format), h.packet_format == kPacketFormat2026};
  ByteWriter w;
  write_header(w, h);
  // An F1Ignored body carries no fields to write, so it becomes zeros for the full length that the
  // table gives after the header.
  std::visit(Overloaded{
                 [&](const F1Motion& b) { write_motion(w, l, b); },
                 [&](const F1Session& b) { write_session(w, l, b); },
                 [&](const F1LapData& b) { write_lap_data(w, l, b); },
                 [&](const F1Event& b) { write_event(w, l, b); },
                 [&](const F1Participants& b) { write_participants(w, l, b); },
                 [&](const F1CarSetups& b) { write_car_setups(w, l, b); },
                 [&](const F1CarTelemetry& b) { write_car_telemetry(w, l, b); },
                 [&](const F1CarStatus& b) { write_car_status(w, l, b); },
                 [&](const F1FinalClassification& b) { write_final_classification(w, l, b); },
                 [&](const F1Ignored&) { w.zeros(*size - kHeaderSize); },
                 [&](const F1CarDamage& b) { write_car_damage(w, l, b); },
                 [&](const F1SessionHistory& b) { write_session_history(w, b); },
                 [&](const F1TyreSets& b) { write_tyre_sets(w, b); },
                 [&](const F1MotionEx& b) { write_motion_ex(w, b); },
                 [&](const F1LapPositions& b) { write_lap_positions(w, l, b); },
                 [&](const F1CarFlags2026& b) { write_car_flags(w, l, b); },
             },
             packet.body);
  // Catches a field added, dropped or given the wrong width in a writer, but not two fields of
  // equal width that were swapped.
  if (w.size() != *size) {
    die("format " + std::to_string(h.packet_format) + " packet " + std::to_string(h.packet_id) +
        " came out as " + std::to_string(w.size()) + " bytes, the table says " +
        std::to_string(*size));
  }
  // The move selects the overload that gives the buffer away, so w must not be used after this.
  return std::move(w).bytes();
}

}  // namespace wendivalo::f1::testing
