/*
 * Builds images for tests: plain structs go in, and bytes laid out as the reader expects them come
 * out. lmu_encode_image zeroes a full-size buffer and passes one Writer to a helper per record
 * kind, each adding its own offsets to the record's start. Bytes that no helper writes stay zero.
 * Counts, indexes and the stored stream length are written as given, not derived from the lists,
 * so a test can make them disagree. lmu_driving_image supplies a ready example to encode or alter.
 */
#include "lmu/testing/image_encoder.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <string_view>

namespace wendivalo::lmu::testing {
namespace {

// The offsets below are written out from the game's layout tables, not taken
// from lmu/image_layout.h, so a slip in either shows up in the reader's tests.

// Writes little-endian values at absolute offsets of a zeroed buffer.
class Writer {
 public:
  // Keeps a reference to the caller's vector and never grows it, so the vector must outlive the
  // writer and be full size before the first write.
  explicit Writer(std::vector<std::byte>& out) : out_(out) {}

  void u8(std::size_t at, std::uint8_t v) { put(at, v, 1); }
  void i8(std::size_t at, std::int8_t v) { put(at, static_cast<std::uint8_t>(v), 1); }
  void flag(std::size_t at, bool v) { put(at, v ? 1 : 0, 1); }
  void i16(std::size_t at, std::int16_t v) { put(at, static_cast<std::uint16_t>(v), 2); }
  void i32(std::size_t at, std::int32_t v) { put(at, static_cast<std::uint32_t>(v), 4); }
  void u32(std::size_t at, std::uint32_t v) { put(at, v, 4); }
  void u64(std::size_t at, std::uint64_t v) { put(at, v, 8); }
  // The bit pattern is stored, not the converted number: 1.0f is written as 0x3F800000, where a
  // plain cast would write 1.
  void f32(std::size_t at, float v) { put(at, std::bit_cast<std::uint32_t>(v), 4); }
  void f64(std::size_t at, double v) { put(at, std::bit_cast<std::uint64_t>(v), 8); }
  void f64s(std::size_t at, const std::array<double, 3>& v) {
    for (std::size_t i = 0; i < 3; ++i) f64(at + 8 * i, v[i]);
  }
  // A character field: the text's bytes, cut at the field's width, zero after.
  void text(std::size_t at, std::string_view text, std::size_t width) {
    // A text as long as the field or longer leaves no zero byte at the end, so a reader must stop
    // at the width. Shorter texts end in zeros because the buffer began zeroed.
    for (std::size_t i = 0; i < width && i < text.size(); ++i) {
      u8(at + i, static_cast<std::uint8_t>(text[i]));
    }
  }

 private:
  void put(std::size_t at, std::uint64_t v, std::size_t n) {
    if (at + n > out_.size()) std::abort();  // a layout slip in the encoder
    // Lowest byte first whatever the host's byte order: 0x0102 over two bytes is written as 02,
    // then 01. Going byte by byte also allows offsets that are not aligned for the type.
    for (std::size_t i = 0; i < n; ++i)
      out_[at + i] = std::byte{static_cast<std::uint8_t>(v >> (8 * i))};
  }

  std::vector<std::byte>& out_;
};

// The offsets count from the record's start at 1632. Doubles sit at offsets such as 68 and 76,
// which are not multiples of 8, so a plain struct with natural alignment would not match this
// layout.
void write_scoring(Writer& w, const LmuScoring& s) {
  const std::size_t at = 1632;
  w.text(at + 0, s.track_name, 64);
  w.i32(at + 64, s.session);
  w.f64(at + 68, s.time_s);
  w.f64(at + 76, s.end_time_s);
  w.i32(at + 84, s.max_laps);
  w.f64(at + 88, s.lap_length_m);
  w.i32(at + 104, s.vehicle_count);
  w.u8(at + 108, s.phase);
  w.i8(at + 109, s.yellow_state);
  for (std::size_t i = 0; i < 3; ++i) w.i8(at + 110 + i, s.sector_flags[i]);
  w.u8(at + 113, s.start_lights);
  w.u8(at + 114, s.red_lights);
  w.flag(at + 115, s.in_realtime);
  w.text(at + 116, s.player_name, 32);
  w.f64(at + 212, s.dark_cloud);
  w.f64(at + 220, s.raining);
  w.f64(at + 228, s.air_temp_c);
  w.f64(at + 236, s.track_temp_c);
  w.f64s(at + 244, s.wind);
  w.f64(at + 268, s.wetness_min);
  w.f64(at + 276, s.wetness_max);
  // The average does not sit beside the minimum and maximum but 56 bytes after the maximum.
  w.f64(at + 332, s.wetness_avg);
  w.f32(at + 340, s.time_left_s);
  w.f32(at + 344, s.time_of_day_s);
  w.u8(at + 351, s.track_limit_penalty_points);
  w.u8(at + 352, s.track_limit_points_per_warning);
}

// Writes one scoring record of 584 bytes starting at `at`. The last field ends at 536, and the
// remaining bytes stay zero.
void write_vehicle(Writer& w, std::size_t at, const LmuVehicle& v) {
  w.i32(at + 0, v.slot_id);
  w.text(at + 4, v.driver_name, 32);
  w.text(at + 36, v.vehicle_name, 64);
  w.i16(at + 100, v.laps);
  w.i8(at + 102, v.sector);
  w.i8(at + 103, v.finish_status);
  w.f64(at + 104, v.lap_distance_m);
  w.f64(at + 112, v.path_lateral_m);
  w.f64(at + 120, v.track_edge_m);
  w.f64(at + 128, v.best_sector1);
  w.f64(at + 136, v.best_sector2);
  w.f64(at + 144, v.best_lap);
  w.f64(at + 152, v.last_sector1);
  w.f64(at + 160, v.last_sector2);
  w.f64(at + 168, v.last_lap);
  w.f64(at + 176, v.current_sector1);
  w.f64(at + 184, v.current_sector2);
  w.i16(at + 192, v.pit_stops);
  w.i16(at + 194, v.penalties);
  w.flag(at + 196, v.is_player);
  w.i8(at + 197, v.control);
  w.flag(at + 198, v.in_pits);
  w.u8(at + 199, v.place);
  w.text(at + 200, v.vehicle_class, 32);
  w.f64(at + 232, v.time_behind_next);
  w.i32(at + 240, v.laps_behind_next);
  w.f64(at + 244, v.time_behind_leader);
  w.i32(at + 252, v.laps_behind_leader);
  w.f64s(at + 264, v.position);
  w.f64s(at + 288, v.velocity);
  // Two elements of the orientation are written, 48 bytes apart, which is two rows of three
  // doubles. The others stay zero, so the image does not hold a full rotation.
  w.f64(at + 352, v.orientation_row0_z);
  w.f64(at + 400, v.orientation_row2_z);
  w.u8(at + 457, v.pit_state);
  w.i32(at + 460, v.qualifying_position);
  w.f64(at + 464, v.time_into_lap);
  w.text(at + 480, v.pit_group, 24);
  w.u8(at + 504, v.flag);
  w.flag(at + 507, v.in_garage);
  // These two are floats, unlike the sector times further up, which are doubles.
  w.f32(at + 528, v.best_lap_sector1);
  w.f32(at + 532, v.best_lap_sector2);
}

// Temperatures go out in the unit the field names carry: kelvin for surface, carcass and inner
// layers, Celsius for brake and optimal. The reader converts the kelvin ones, so a test expecting
// 90 degrees must supply 363.15.
void write_wheel(Writer& w, std::size_t at, const LmuWheel& v) {
  w.f64(at + 0, v.suspension_deflection);
  w.f64(at + 8, v.ride_height);
  w.f64(at + 24, v.brake_temp_c);
  w.f64(at + 32, v.brake_pressure);
  w.f64(at + 40, v.rotation);
  w.f64(at + 80, v.camber);
  w.f64(at + 104, v.load);
  w.f64(at + 112, v.grip);
  w.f64(at + 120, v.pressure_kpa);
  w.f64s(at + 128, v.surface_temp_k);
  w.f64(at + 152, v.wear);
  w.u8(at + 176, v.surface);
  w.flag(at + 177, v.flat);
  w.flag(at + 178, v.detached);
  w.u8(at + 179, v.radius_cm);
  w.f64(at + 196, v.toe);
  w.f64(at + 204, v.carcass_temp_k);
  w.f64s(at + 212, v.inner_temp_k);
  w.f32(at + 236, v.optimal_temp_c);
}

// Writes one car's telemetry record of 1888 bytes: 848 for the car, then four wheels of 260.
void write_telemetry(Writer& w, std::size_t at, const LmuTelemetry& t) {
  w.f64(at + 12, t.elapsed_s);
  w.i32(at + 20, t.lap_number);
  w.f64(at + 24, t.lap_start_s);
  w.text(at + 32, t.vehicle_name, 64);
  w.f64s(at + 160, t.position);
  w.f64s(at + 184, t.velocity);
  w.i32(at + 352, t.gear);
  w.f64(at + 356, t.engine_rpm);
  w.f64(at + 364, t.water_temp_c);
  w.f64(at + 372, t.oil_temp_c);
  w.f64(at + 388, t.throttle);
  w.f64(at + 396, t.brake);
  w.f64(at + 404, t.steering);
  w.f64(at + 412, t.clutch);
  w.f64(at + 484, t.front_ride_height);
  w.f64(at + 492, t.rear_ride_height);
  w.f64(at + 500, t.drag);
  w.f64(at + 508, t.front_downforce);
  w.f64(at + 516, t.rear_downforce);
  w.f64(at + 524, t.fuel);
  w.f64(at + 532, t.engine_max_rpm);
  w.flag(at + 541, t.overheating);
  w.flag(at + 543, t.headlights);
  for (std::size_t i = 0; i < t.dents.size(); ++i) w.u8(at + 544 + i, t.dents[i]);
  w.f64(at + 552, t.last_impact_time);
  w.f64(at + 560, t.last_impact_magnitude);
  w.f64(at + 592, t.engine_torque);
  // Written raw, so the caller sets the pit-lane mark in the top bit itself: 0x80000001 reads back
  // as sector 2 in the pit lane.
  w.u32(at + 600, t.sector);
  w.f64(at + 608, t.fuel_capacity);
  w.text(at + 620, t.front_compound, 18);
  w.text(at + 638, t.rear_compound, 18);
  w.f64(at + 664, t.rear_brake_bias);
  w.f64(at + 672, t.turbo_boost);
  w.f64(at + 696, t.delta_best);
  w.f64(at + 704, t.battery_charge);
  w.f64(at + 712, t.motor_torque);
  w.f64(at + 720, t.motor_rpm);
  w.f64(at + 728, t.motor_temp_c);
  w.f64(at + 736, t.motor_water_temp_c);
  w.u8(at + 744, t.motor_state);
  w.flag(at + 745, t.lap_invalid);
  w.flag(at + 746, t.abs_active);
  w.flag(at + 747, t.tc_active);
  for (std::size_t i = 0; i < t.aids.size(); ++i) w.u8(at + 750 + i, t.aids[i]);
  w.u8(at + 767, t.track_limit_points);
  w.f32(at + 768, t.charge_aux);
  w.f32(at + 772, t.state_of_charge);
  w.f32(at + 776, t.virtual_energy);
  w.f32(at + 780, t.gap_ahead);
  w.f32(at + 784, t.gap_behind);
  w.text(at + 796, t.car_model, 30);
  // Wheel 2, the first of the rear pair, starts at 848 + 520 = 1368.
  for (std::size_t k = 0; k < 4; ++k) write_wheel(w, at + 848 + k * 260, t.wheels[k]);
}

}  // namespace

std::vector<std::byte> lmu_encode_image(const LmuImage& image, std::size_t size) {
  // The tables are packed end to end: 2192 + 104 * 584 is 62928, where the stream begins. A 105th
  // vehicle would be overwritten by the stream without tripping the Writer's bounds check.
  if (image.vehicles.size() > 104 || image.telemetry.size() > 104) std::abort();
  // The buffer is never smaller than the full layout, so the writes fit even when a test asks for
  // a short image. The cut to the requested size comes at the end.
  std::vector<std::byte> out(std::max<std::size_t>(size, 324'824), std::byte{0});
  Writer w(out);
  for (std::size_t i = 0; i < 16; ++i) w.u32(0 + 4 * i, image.events[i]);
  w.i32(64, image.version);
  write_scoring(w, image.scoring);
  // A set stream_length replaces the real length, which lets a test store one that does not fit
  // the text.
  w.u64(2184, image.stream_length.value_or(image.stream.size()));
  for (std::size_t i = 0; i < image.vehicles.size(); ++i) {
    write_vehicle(w, 2192 + i * 584, image.vehicles[i]);
  }
  // A stream over 65,536 bytes is cut here, but the stored length is not: 70,000 bytes leave
  // 70,000 in the length field.
  w.text(62928, image.stream, 65536);
  w.u8(128464, image.active_vehicles);
  w.u8(128465, image.player_index);
  w.flag(128466, image.player_has_vehicle);
  for (std::size_t i = 0; i < image.telemetry.size(); ++i) {
    write_telemetry(w, 128468 + i * 1888, image.telemetry[i]);
  }
  // Must follow the last write. A size of 1000 returns the first 1000 bytes of the full image, and
  // a larger size than the layout leaves zeros at the end.
  out.resize(size);
  return out;
}

// One car, the player's, `t_s` seconds into a steady run. At 10 the clock shows 110 s, the car is
// at 700 m and the fuel is 49.9. The distance is not wrapped, so it passes the 5793 m lap length
// shortly before 95 seconds.
LmuImage lmu_driving_image(double t_s, std::int32_t session) {
  LmuImage image;
  image.scoring.track_name = "Autodromo Nazionale Monza";
  image.scoring.session = session;
  image.scoring.phase = 5;
  image.scoring.time_s = 100 + t_s;
  image.scoring.end_time_s = 3600;
  image.scoring.lap_length_m = 5793;
  image.scoring.vehicle_count = 1;
  image.scoring.in_realtime = true;
  image.scoring.player_name = "Driver";
  LmuVehicle car;
  car.driver_name = "Driver";
  car.vehicle_name = "Team #7";
  car.vehicle_class = "Hypercar";
  car.place = 1;
  car.laps = 1;
  car.is_player = true;
  car.lap_distance_m = 100 + t_s * 60;
  image.vehicles.push_back(car);
  image.active_vehicles = 1;
  image.player_has_vehicle = true;
  image.telemetry.resize(1);
  // Slot 0 is the one slot the reader accepts with an active count of 1; player_index is left at
  // its default here.
  LmuTelemetry& me = image.telemetry[0];
  me.elapsed_s = 100 + t_s;
  me.lap_number = 2;
  me.lap_start_s = 90;
  me.gear = 4;
  me.engine_rpm = 8000 + t_s;
  me.throttle = 1;
  // 60 m/s, or 216 km/h, matching the 60 m per second by which lap_distance_m grows.
  me.velocity = {0, 0, -60};
  me.fuel = 50 - t_s * 0.01;
  return image;
}

}  // namespace wendivalo::lmu::testing
