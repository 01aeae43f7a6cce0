/*
 * Decodes a raw image by reading records at fixed offsets through RecordView and turning their
 * numbers into the snapshot's words and units. The session comes first, then the car list, whose
 * finishing step needs the session's kind and phase, then the player's telemetry, the events and
 * the results stream. Decoding, the change test and the results text share stream_bytes, so they
 * agree on where the stream ends. Reads are bounded by RecordView itself; the scrub writes through
 * raw pointers and depends on its size check.
 */
#include "lmu/reader.h"

#include <algorithm>
#include <cmath>
#include <array>
#include <cstdint>
#include <string_view>

#include <fmt/format.h>

#include "base/utf.h"
#include "lmu/car_list.h"
#include "lmu/event_codes.h"
#include "lmu/internal/car_list_steps.h"
#include "lmu/internal/event_walk.h"
#include "lmu/internal/record_view.h"
#include "lmu/text_scanners.h"

namespace wendivalo::lmu {
namespace {

using internal::RecordView;
using snapshot::GameSnapshot;
using snapshot::PlayerSnapshot;
using snapshot::SessionKind;
using snapshot::SessionPhase;
using snapshot::SessionSnapshot;
using snapshot::WheelSnapshot;
using snapshot::YellowState;

constexpr double kZeroCelsiusInKelvin = 273.15;

// Length of a vector stored as three doubles 8 bytes apart. The direction is lost: (0, 0, -60)
// gives 60.
double length3(const RecordView& r, std::size_t at) {
  const double x = r.f64(at), y = r.f64(at + 8), z = r.f64(at + 16);
  return std::sqrt(x * x + y * y + z * z);
}

std::array<double, 3> three(const RecordView& r, std::size_t at) {
  return {r.f64(at), r.f64(at + 8), r.f64(at + 16)};
}

// Splits the game's single session number into a kind and a one-based number within that kind: 7
// becomes qualifying 3 and 12 becomes race 3. A number outside 0 to 13, negative ones included, is
// kept as it came under the unknown kind.
void set_kind_and_number(SessionSnapshot& s, std::int32_t n) {
  if (n == 0) {
    s.session_kind = SessionKind::testday;
    s.session_number = 0;
  } else if (n >= 1 && n <= 4) {
    s.session_kind = SessionKind::practice;
    s.session_number = n;
  } else if (n >= 5 && n <= 8) {
    s.session_kind = SessionKind::qualifying;
    s.session_number = n - 4;
  } else if (n == 9) {
    s.session_kind = SessionKind::warmup;
    s.session_number = 1;
  } else if (n >= 10 && n <= 13) {
    s.session_kind = SessionKind::race;
    s.session_number = n - 9;
  } else {
    s.session_kind = SessionKind::unknown;
    s.session_number = n;
  }
}

SessionPhase phase_word(std::uint8_t v) {
  // The game's numbers 0 to 9 follow the enumeration's order.
  if (v <= 9) return static_cast<SessionPhase>(v);
  return SessionPhase::unknown;
}

// Zero, negative values and values above 6 all read as none. read_session keeps the raw byte in
// yellow_flag_raw, so the difference between them is not lost.
YellowState yellow_word(std::int8_t v) {
  if (v >= 1 && v <= 6) return static_cast<YellowState>(v);
  return YellowState::none;
}

// The two casts above rely on the enumerators' numeric values. These checks pin the last one of
// each range, so adding or removing an enumerator before it stops the build; a swap further up
// would still compile.
static_assert(static_cast<int>(SessionPhase::paused) == 9);
static_assert(static_cast<int>(YellowState::resume) == 6);

SessionSnapshot read_session(const RecordView& r) {
  namespace f = scoring;
  SessionSnapshot s;
  s.track_name = r.text(f::track_name, 64);
  s.player_name = r.text(f::player_name, 32);
  s.time_s = r.f64(f::time);
  s.end_time_s = r.f64(f::end_time);
  s.track_length_m = r.f64(f::lap_length);
  s.air_temp_c = r.f64(f::air_temp);
  s.track_temp_c = r.f64(f::track_temp);
  s.raining = r.f64(f::raining);
  s.wetness_min = r.f64(f::wetness_min);
  s.wetness_avg = r.f64(f::wetness_avg);
  s.wetness_max = r.f64(f::wetness_max);
  s.dark_cloud = r.f64(f::dark_cloud);
  s.wind_speed = length3(r, f::wind);
  s.time_left_s = r.f32(f::time_left);
  s.time_of_day_s = r.f32(f::time_of_day);
  s.in_realtime = r.flag(f::in_realtime);
  s.yellow_flag_raw = r.i8(f::yellow_state);
  s.sector_flags = {r.i8(f::sector_flags), r.i8(f::sector_flags + 1), r.i8(f::sector_flags + 2)};
  s.start_lights = r.u8(f::start_lights);
  s.red_lights = r.u8(f::red_lights);
  s.track_limit_penalty_points = r.u8(f::track_limit_penalty_points);
  s.track_limit_points_per_warning = r.u8(f::track_limit_points_per_warning);

  const std::int32_t max_laps = r.i32(f::max_laps);
  // A count outside 1 to 99,999 leaves the field at its default instead of being passed on as a
  // lap limit.
  if (max_laps >= 1 && max_laps <= 99'999) s.max_laps = max_laps;
  set_kind_and_number(s, r.i32(f::session));
  s.phase = phase_word(r.u8(f::phase));
  s.yellow_state = yellow_word(s.yellow_flag_raw);
  return s;
}

// Reads one wheel that starts `at` bytes into the telemetry record `r`. The car's speed is passed
// in, in metres per second, because slip compares the wheel with the car.
WheelSnapshot read_wheel(const RecordView& r, std::size_t at, double speed_ms) {
  namespace f = wheel;
  WheelSnapshot w;
  w.suspension_deflection = r.f64(at + f::suspension_deflection);
  w.ride_height = r.f64(at + f::ride_height);
  w.brake_temp_c = r.f64(at + f::brake_temp);
  w.brake_pressure = r.f64(at + f::brake_pressure);
  w.camber = r.f64(at + f::camber);
  w.load = r.f64(at + f::load);
  w.grip = r.f64(at + f::grip);
  w.pressure_kpa = r.f64(at + f::pressure);
  for (std::size_t i = 0; i < 3; ++i) {
    w.surface_temp_c[i] = r.f64(at + f::surface_temp + 8 * i) - kZeroCelsiusInKelvin;
    // The game leaves the inner layers at 0 K when it has no model of them.
    const double inner = r.f64(at + f::inner_temp + 8 * i);
    // A layer at 363.15 K becomes 90 degrees, while one at 0 K becomes 0.0 and not -273.15.
    w.inner_temp_c[i] = inner > 0 ? inner - kZeroCelsiusInKelvin : 0.0;
  }
  w.carcass_temp_c = r.f64(at + f::carcass_temp) - kZeroCelsiusInKelvin;
  w.wear = r.f64(at + f::wear);
  w.surface = r.u8(at + f::surface);
  w.flat = r.flag(at + f::flat);
  w.detached = r.flag(at + f::detached);
  w.toe = r.f64(at + f::toe);
  const float optimal = r.f32(at + f::optimal_temp);
  // Taken over without the kelvin conversion used for the layers above. Zero or less leaves the
  // field at its default.
  if (optimal > 0) w.optimal_temp_c = optimal;

  const std::uint8_t radius_cm = r.u8(at + f::radius_cm);
  // The ratio divides by the car's speed, so at 5 m/s or less, or without a radius, slip keeps its
  // default.
  if (radius_cm != 0 && speed_ms > 5) {
    // Centimetres times radians per second, over 100, gives metres per second. A radius of 33
    // turning at -200 gives 66 m/s; at a car speed of 60 m/s the slip is 0.1. A wheel that has
    // stopped turning gives -1. The absolute value makes the sign of the rotation irrelevant.
    const double surface_speed = radius_cm * std::fabs(r.f64(at + f::rotation)) / 100.0;
    w.slip = (surface_speed - speed_ms) / speed_ms;
  }
  return w;
}

// Fills the player's part from one telemetry record. Hybrid and aero data are set just when the
// record holds some, so a car without them keeps the defaults.
PlayerSnapshot read_player(const RecordView& r) {
  namespace f = telemetry;
  PlayerSnapshot p;
  p.elapsed_s = r.f64(f::elapsed);
  p.lap_number = r.i32(f::lap_number);
  p.lap_start_s = r.f64(f::lap_start);
  p.vehicle_name = r.text(f::vehicle_name, 64);
  p.car_model = r.text(f::car_model, 30);
  p.position = three(r, f::position);
  p.speed_kmh = 3.6 * length3(r, f::velocity);
  p.gear = r.i32(f::gear);
  p.engine_rpm = r.f64(f::engine_rpm);
  p.engine_max_rpm = r.f64(f::engine_max_rpm);
  p.water_temp_c = r.f64(f::water_temp);
  p.oil_temp_c = r.f64(f::oil_temp);
  p.throttle = r.f64(f::throttle);
  p.brake = r.f64(f::brake);
  p.steering = r.f64(f::steering);
  p.clutch = r.f64(f::clutch);
  p.fuel = r.f64(f::fuel);
  p.fuel_capacity = r.f64(f::fuel_capacity);
  p.overheating = r.flag(f::overheating);
  p.headlights = r.flag(f::headlights);
  for (std::size_t i = 0; i < p.dents.size(); ++i) p.dents[i] = r.u8(f::dents + i);
  p.last_impact_time_s = r.f64(f::last_impact_time);
  p.last_impact_magnitude = r.f64(f::last_impact_magnitude);
  p.engine_torque = r.f64(f::engine_torque);
  p.rear_brake_bias = r.f64(f::rear_brake_bias);
  p.turbo_boost = r.f64(f::turbo_boost);
  p.delta_best_s = r.f64(f::delta_best);
  p.battery_charge = r.f64(f::battery_charge);
  p.virtual_energy = r.f32(f::virtual_energy);
  p.gap_ahead_s = r.f32(f::gap_ahead);
  p.gap_behind_s = r.f32(f::gap_behind);
  p.track_limit_points = r.u8(f::track_limit_points);
  p.lap_invalid = r.flag(f::lap_invalid);
  p.abs_active = r.flag(f::abs_active);
  p.tc_active = r.flag(f::tc_active);

  // Zero-based sector with the pit-lane mark in the sign bit. Capped so a
  // garbage value cannot overflow when made one-based.
  const std::uint32_t sector_raw = r.u32(f::sector);
  // 0x80000001 means in the pit lane, sector 2. The largest value, 0x7FFFFFFF without the mark, is
  // capped to 0x7FFFFFFE and becomes 2147483647, the top of the signed range.
  p.in_pit_lane = (sector_raw & 0x8000'0000u) != 0;
  p.sector = static_cast<std::int32_t>(std::min<std::uint32_t>(sector_raw & 0x7FFF'FFFFu, 0x7FFF'FFFEu)) + 1;

  snapshot::CarAids& a = p.aids;
  // The order of these pointers is the order of the bytes in the record: byte i goes to entry i.
  // Moving an entry silently swaps two settings, since all have the same type.
  std::uint8_t* const pairs[16] = {
      &a.tc,        &a.tc_max,        &a.tc_slip,         &a.tc_slip_max,
      &a.tc_cut,    &a.tc_cut_max,    &a.abs,             &a.abs_max,
      &a.motor_map, &a.motor_map_max, &a.brake_migration, &a.brake_migration_max,
      &a.anti_roll_bar_front, &a.anti_roll_bar_front_max,
      &a.anti_roll_bar_rear,  &a.anti_roll_bar_rear_max};
  for (std::size_t i = 0; i < 16; ++i) *pairs[i] = r.u8(f::aids + i);

  const std::uint8_t motor_state = r.u8(f::motor_state);
  const float charge_aux = r.f32(f::charge_aux);
  const float state_of_charge = r.f32(f::state_of_charge);
  // One non-zero value among these three is enough to count as a hybrid. The motor's torque, speed
  // and temperatures do not take part in the test, and the battery value is set under the same
  // condition.
  if (motor_state != 0 || charge_aux != 0 || state_of_charge != 0) {
    p.hybrid = snapshot::HybridState{
        r.f64(f::motor_torque), r.f64(f::motor_rpm),  r.f64(f::motor_temp),
        r.f64(f::motor_water_temp), state_of_charge, charge_aux, motor_state};
    p.battery = state_of_charge;
  }

  const double drag = r.f64(f::drag);
  const double front_downforce = r.f64(f::front_downforce);
  const double front_ride_height = r.f64(f::front_ride_height);
  if (drag != 0 || front_downforce != 0 || front_ride_height != 0) {
    // The initializer is positional and its order differs from the reads above: front before rear,
    // with drag last. All five are doubles, so a mix-up would compile. The rear values play no
    // part in the test.
    p.aero = snapshot::AeroState{front_downforce, r.f64(f::rear_downforce), front_ride_height,
                                 r.f64(f::rear_ride_height), drag};
  }

  const std::string front = r.text(f::front_compound, 18);
  const std::string rear = r.text(f::rear_compound, 18);
  // Back to metres per second, the unit read_wheel compares against: 216 km/h gives 60.
  const double speed_ms = p.speed_kmh / 3.6;
  for (std::size_t k = 0; k < 4; ++k) {
    p.wheels[k] = read_wheel(r, kWheelsAt + k * kWheelSize, speed_ms);
    // The record has one compound name per axle, and wheels 0 and 1 are the front pair.
    p.wheels[k].compound = k < 2 ? front : rear;
  }

  p.gate_pair = {static_cast<float>(p.throttle), static_cast<float>(p.clutch)};
  return p;
}

// The stream's bytes: the stored length cut to the stream area and the image.
std::string_view stream_bytes(std::span<const std::byte> image) {
  // Besides returning empty for an image without a stream area, this keeps the subtraction below
  // from wrapping around.
  if (image.size() <= kStreamAt) return {};
  const RecordView length_field(image, kStreamLengthAt, 8);
  const std::uint64_t stored = length_field.u64(0);
  const std::size_t length = static_cast<std::size_t>(
      std::min<std::uint64_t>({stored, kStreamCapacity, image.size() - kStreamAt}));
  // A view into the image, not a copy, so it must not outlive the image's bytes.
  return {reinterpret_cast<const char*>(image.data() + kStreamAt), length};
}

}  // namespace

std::string lmu_results_text(std::span<const std::byte> image) {
  return base::utf8_lossy(stream_bytes(image));
}

// Later steps use what earlier ones filled in, so the order matters: session, then cars, then the
// finishing of the list.
base::Result<GameSnapshot> lmu_buffer_to_snapshot(std::span<const std::byte> image) {
  if (image.size() < kDecodeSize) {
    return base::fail(fmt::format("lmu image: {} bytes, shorter than the {}-byte layout",
                                  image.size(), kDecodeSize));
  }
  GameSnapshot snap;
  snap.sim = snapshot::Sim::lmu;
  snap.game_version = RecordView(image, kVersionAt, 4).i32(0);
  snap.session = read_session(RecordView(image, kScoringAt, kScoringSize));

  const std::int32_t vehicle_count =
      RecordView(image, kScoringAt, kScoringSize).i32(scoring::vehicle_count);
  // A negative count gives no cars and one above kMaxVehicles is cut to it, so the conversion to
  // an unsigned size cannot produce a huge number.
  const std::size_t slots = static_cast<std::size_t>(
      std::clamp<std::int32_t>(vehicle_count, 0, static_cast<std::int32_t>(kMaxVehicles)));
  snap.cars = lmu_scoring_cars(image, 0, slots);
  // The race_start argument is worked out before finish_car_list begins, so it sees the cars in
  // the order they were read, with their places unchanged.
  snap.multi_class = internal::finish_car_list(
      snap.cars, internal::race_start(snap.cars, snap.session.session_kind, snap.session.phase));

  const RecordView player_info(image, kActiveVehiclesAt, 3);
  const std::uint8_t active = player_info.u8(0);
  const std::uint8_t player_index = player_info.u8(1);
  const bool has_vehicle = player_info.flag(2);
  // The index must name a slot in the table, lie below the active count and be backed by the
  // vehicle flag. With an active count of 0, even index 0 gives no player, and snap.player keeps
  // its default.
  if (player_index < kMaxVehicles && player_index < active && has_vehicle) {
    // The index selects a telemetry slot, not an entry of snap.cars, so the sorting above has no
    // effect on it.
    snap.player = read_player(
        RecordView(image, kTelemetryAt + player_index * kTelemetrySize, kTelemetrySize));
  }

  snap.events = lmu_events(lmu_image_event_codes(image));
  // The scanners decode the lines they keep; the rest of the stream is only
  // looked at.
  const std::string_view stream = stream_bytes(image);
  lmu_tagged_lines(stream, snap.incidents, snap.penalties);
  return snap;
}

bool lmu_buffer_changed(std::span<const std::byte> fresh, std::span<const std::byte> previous) {
  if (fresh.size() < kImageSize || previous.size() < kImageSize) return false;

  const internal::NotableCodes fresh_events = internal::notable_codes(lmu_image_event_codes(fresh));
  // Fresh codes must exist for this to count: notable events that merely vanish are no change.
  // Routine codes are dropped first, so 10, 3 against 3, 11 compares equal, but the same codes in
  // another order differ.
  if (fresh_events.count > 0 &&
      !(fresh_events == internal::notable_codes(lmu_image_event_codes(previous)))) {
    return true;
  }

  // Lossy decoding keeps every ASCII byte, so the tag can be searched in the
  // raw bytes, and equal bytes mean equal texts.
  const std::string_view fresh_stream = stream_bytes(fresh);
  // Without an incident in the fresh stream the answer is no, even if the streams differ
  // elsewhere.
  if (fresh_stream.find("<Incident") == std::string_view::npos) return false;
  const std::string_view previous_stream = stream_bytes(previous);
  if (fresh_stream == previous_stream) return false;
  // Decoding leaves valid UTF-8 as it is, so different bytes already mean different texts and the
  // two allocations below are avoided.
  if (base::utf8_valid(fresh_stream) && base::utf8_valid(previous_stream)) return true;
  // Two different broken sequences can decode to the same text.
  return base::utf8_lossy(fresh_stream) != base::utf8_lossy(previous_stream);
}

void lmu_scrub_other_cars(std::span<std::byte> image) {
  // kDecodeSize is the end of the last telemetry record, so past this check each fill below stays
  // inside the image.
  if (image.size() < kDecodeSize) return;
  const std::uint8_t player_index = static_cast<std::uint8_t>(image[kPlayerIndexAt]);
  for (std::size_t i = 0; i < kMaxVehicles; ++i) {
    // An index of 104 or more never matches, so then every record is cleared. The active count and
    // the vehicle flag are not consulted.
    if (i == player_index) continue;
    std::byte* record = image.data() + kTelemetryAt + i * kTelemetrySize;
    std::fill(record, record + kTelemetrySize, std::byte{0});
  }
}

}  // namespace wendivalo::lmu
