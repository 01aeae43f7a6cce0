/*
 * Decodes a datagram in stages: the header, a check of the whole length against the size table,
 * then one body reader chosen by packet id. The format picks one of two instantiations of
 * read_body, and below it record sizes and slot counts are compile-time constants. Body readers
 * take the fields in wire order from one shared cursor, so a read or skip of the wrong width
 * shifts what follows it. They report no failure themselves: missing bytes read as zeros and set
 * the cursor's overrun flag, which read_body checks once at the end. The caller gets either the
 * filled packet or an error text.
 */
#include "f1/packet_decoder.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>

#include "base/utf.h"
#include "f1/packet_arrays.h"
#include "f1/packet_reader.h"
#include "f1/packet_sizes.h"

namespace wendivalo::f1 {
namespace {

// Wire sizes of the repeated records.
constexpr std::size_t kMotionRecord2025 = 60;
// Six bytes less than in 2025, because the three g-forces shrink from floats to 16-bit integers:
// 60 - 12 + 6 = 54. A record size must equal the sum of the reads and skips in its reader. Reading
// more sets the overrun flag, but reading less goes unnoticed, since the parent cursor has already
// moved by the full size.
constexpr std::size_t kMotionRecord2026 = 54;
constexpr std::size_t kMarshalZoneRecord = 5;
constexpr std::size_t kLapDataRecord = 57;
constexpr std::size_t kParticipantRecord2025 = 57;
// Three bytes more than in 2025: driver id, network id and team id each grow from one byte to two.
constexpr std::size_t kParticipantRecord2026 = 60;
constexpr std::size_t kCarSetupRecord = 50;
constexpr std::size_t kTelemetryRecord2025 = 60;
constexpr std::size_t kTelemetryRecord2026 = 59;
constexpr std::size_t kStatusRecord2025 = 55;
// Four bytes more than in 2025, for the one extra float, energy_2026_mj.
constexpr std::size_t kStatusRecord2026 = 59;
constexpr std::size_t kClassificationRecord = 46;
constexpr std::size_t kDamageRecord = 46;
constexpr std::size_t kTyreSetRecord = 10;
constexpr std::size_t kCarFlagsRecord = 10;
constexpr std::size_t kEventDetailSize = 12;

// The datagram's format as a type, so that record sizes, offsets and slot
// counts are constants inside each reader and its bounds checks fold away.
template <bool Is2026>
struct Format {
  static constexpr bool is_2026 = Is2026;
  // The slot count ties in with the packet sizes: the motion packet has room for (1349 - 29) / 60
  // = 22 cars in format 2025 and (1325 - 29) / 54 = 24 in format 2026.
  static constexpr std::size_t slots = Is2026 ? kCarSlots2026 : kCarSlots2025;
};
using Format2025 = Format<false>;
using Format2026 = Format<true>;

// Moves r over 2 + 5 + 8 + 4 + 4 + 4 + 2 = 29 bytes, so the body readers can start where it stops.
// It checks nothing itself; decode_into has tested the length before the call.
F1PacketHeader read_header(PacketReader& r) {
  F1PacketHeader h;
  h.packet_format = r.u16();
  h.game_year = r.u8();
  h.game_major_version = r.u8();
  h.game_minor_version = r.u8();
  h.packet_version = r.u8();
  h.packet_id = r.u8();
  h.session_uid = r.u64();
  h.session_time_s = r.f32();
  h.frame_identifier = r.u32();
  h.overall_frame_identifier = r.u32();
  h.player_car_index = r.u8();
  h.secondary_player_car_index = r.u8();
  return h;
}

// The small field helpers are forced inline: a record reader passed to an
// out-of-line call would live in memory instead of registers.

template <class Reader>
[[gnu::always_inline]] inline F1Vec3 read_vec3(Reader& r) {
  F1Vec3 v;
  v.x = r.f32();
  v.y = r.f32();
  v.z = r.f32();
  return v;
}

// Each element read in place: filling a temporary array byte by byte and
// copying it whole would stall on store forwarding.
template <class Reader, std::size_t N>
[[gnu::always_inline]] inline void read_each(Reader& r, std::array<std::uint8_t, N>& out) {
  const std::span<const std::byte> bytes = r.bytes(N);
  if (bytes.size() == N) {
    // Single bytes have no byte order, so the block can be copied whole.
    std::memcpy(out.data(), bytes.data(), N);
  } else {
    // bytes() returns an empty span on overrun. Zeroing matches what the scalar reads yield then,
    // and callers rely on it: read_final_classification passes arrays it has not initialised.
    out.fill(0);
  }
}
template <class Reader, std::size_t N>
[[gnu::always_inline]] inline void read_each(Reader& r, std::array<std::uint16_t, N>& out) {
  // Going through u16() keeps the values right on a big-endian host, which a plain block copy
  // would not.
  for (std::uint16_t& v : out) v = r.u16();
}
template <class Reader, std::size_t N>
[[gnu::always_inline]] inline void read_each(Reader& r, std::array<float, N>& out) {
  for (float& v : out) v = r.f32();
}

// A millisecond part (16-bit) followed by a whole-minute byte.
template <class Reader>
[[gnu::always_inline]] inline std::uint32_t read_minutes_and_ms(Reader& r) {
  // Two statements fix the order of the reads. Inside one expression the compiler could take the
  // minute byte first, from the wrong offset.
  const std::uint32_t ms = r.u16();
  const std::uint32_t minutes = r.u8();
  // 23456 ms and 1 minute give 83456. The largest input, 65535 + 255 * 60000 = 15365535, still
  // fits in 32 bits.
  return ms + minutes * 60000u;
}

// Direction components are sent as signed 16-bit fractions of 32767.
template <class Reader>
[[gnu::always_inline]] inline float normalised_i16(Reader& r) {
  // 32767 gives 1.0 and -16384 about -0.5. An input of -32768 lands slightly below -1, so the
  // result is not strictly within [-1, 1].
  return static_cast<float>(r.i16()) / 32767.0f;
}

// Each car gets its own RecordReader, whose constructor moves r on to the next record. What is
// read for one car therefore cannot shift the next one. The other per-car readers follow the same
// pattern.
template <class Fmt>
void read_motion(PacketReader& r, F1Motion& body) {
  for (std::size_t i = 0; i < Fmt::slots; ++i) {
    RecordReader<(Fmt::is_2026 ? kMotionRecord2026 : kMotionRecord2025)> rec(r);
    F1CarMotion& car = body.cars.items[i];
    car.world_position_m = read_vec3(rec);
    car.world_velocity_ms = read_vec3(rec);
    car.forward_direction.x = normalised_i16(rec);
    car.forward_direction.y = normalised_i16(rec);
    car.forward_direction.z = normalised_i16(rec);
    rec.skip(6);  // right direction
    if constexpr (Fmt::is_2026) {
      // Format 2026 sends g-forces as signed 16-bit thousandths of a g.
      car.g_force_lateral = static_cast<float>(rec.i16()) / 1000.0f;
      car.g_force_longitudinal = static_cast<float>(rec.i16()) / 1000.0f;
      car.g_force_vertical = static_cast<float>(rec.i16()) / 1000.0f;
    } else {
      car.g_force_lateral = rec.f32();
      car.g_force_longitudinal = rec.f32();
      car.g_force_vertical = rec.f32();
    }
    car.yaw_rad = rec.f32();
    rec.skip(8);  // pitch and roll
  }
  // The loop writes into items directly, which leaves the count alone, so it is set here. All
  // slots are delivered, including those no car uses.
  body.cars.count = Fmt::slots;
}

// Apart from the marshal zones and forecast samples, fields come straight from r with no record
// around them. Each skip must therefore match its bytes exactly, or the fields behind it are read
// from wrong offsets.
template <class Fmt>
void read_session(PacketReader& r, F1Session& body) {
  body.weather = r.u8();
  body.track_temperature_c = r.i8();
  body.air_temperature_c = r.i8();
  body.total_laps = r.u8();
  body.track_length_m = r.u16();
  body.session_type = r.u8();
  body.track_id = r.u8();
  body.formula = r.u8();
  body.session_time_left_s = r.u16();
  body.session_duration_s = r.u16();
  body.pit_speed_limit_kmh = r.u8();
  body.game_paused = r.flag();
  r.skip(3);  // spectating, spectated car, SLI Pro support
  const std::size_t zone_count = r.u8();
  // All slots are on the wire even when fewer are in use, so the loop runs over the full number
  // and the count is applied afterwards. Stopping at zone_count would leave r in the middle of the
  // zones and misread the safety car status.
  for (std::size_t i = 0; i < kMarshalZoneSlots; ++i) {
    RecordReader<kMarshalZoneRecord> rec(r);
    F1MarshalZone zone;
    zone.zone_start = rec.f32();
    zone.zone_flag = rec.i8();
    body.marshal_zones.push_back(zone);
  }
  body.marshal_zones.truncate(zone_count);
  body.safety_car_status = r.u8();
  body.network_game = r.flag();
  const std::size_t sample_count = r.u8();
  // As with the zones, the full number of slots is asked for and the sent count only shortens the
  // result, because the accuracy flag lies behind the last slot.
  body.weather_forecast_samples = f1_read_forecast_samples(r, 0, kForecastSlots);
  body.weather_forecast_samples.truncate(sample_count);
  body.forecast_accuracy = r.flag();
  r.skip(13);  // AI difficulty, season, weekend and session link identifiers
  body.pit_stop_window_ideal_lap = r.u8();
  body.pit_stop_window_latest_lap = r.u8();
  body.pit_stop_rejoin_position = r.u8();
  r.skip(9);  // assist settings
  body.game_mode = r.u8();
  body.rule_set = r.u8();
  r.skip(9);  // time of day, session length, unit settings
  body.num_safety_car_periods = r.u8();
  body.num_virtual_safety_car_periods = r.u8();
  body.num_red_flag_periods = r.u8();
  r.skip(14);
  body.corner_cutting_stringency = r.flag();
  body.parc_ferme_rules = r.flag();
  r.skip(21);
  body.sector2_lap_distance_start_m = r.f32();
  body.sector3_lap_distance_start_m = r.f32();
  // The formats share everything up to here. Format 2026 appends 1 + 172 = 173 bytes, the
  // difference between the packet sizes 926 and 753.
  if constexpr (Fmt::is_2026) {
    body.flag_2026 = r.flag();
    r.skip(172);
  }
}

template <class Fmt>
void read_lap_data(PacketReader& r, F1LapData& body) {
  for (std::size_t i = 0; i < Fmt::slots; ++i) {
    RecordReader<kLapDataRecord> rec(r);
    F1CarLapData& car = body.cars.items[i];
    car.last_lap_time_ms = rec.u32();
    car.current_lap_time_ms = rec.u32();
    // Each of these four times takes three bytes on the wire, although the field it fills is a
    // single millisecond value.
    car.sector1_time_ms = read_minutes_and_ms(rec);
    car.sector2_time_ms = read_minutes_and_ms(rec);
    car.delta_to_car_in_front_ms = read_minutes_and_ms(rec);
    car.delta_to_race_leader_ms = read_minutes_and_ms(rec);
    car.lap_distance_m = rec.f32();
    car.total_distance_m = rec.f32();
    car.safety_car_delta_s = rec.f32();
    car.car_position = rec.u8();
    car.current_lap_num = rec.u8();
    car.pit_status = rec.u8();
    car.num_pit_stops = rec.u8();
    car.sector = rec.u8();
    car.current_lap_invalid = rec.flag();
    car.penalties_s = rec.u8();
    car.total_warnings = rec.u8();
    car.corner_cutting_warnings = rec.u8();
    car.num_unserved_drive_through_pens = rec.u8();
    car.num_unserved_stop_go_pens = rec.u8();
    car.grid_position = rec.u8();
    car.driver_status = rec.u8();
    car.result_status = rec.u8();
    car.pit_lane_timer_active = rec.flag();
    car.pit_lane_time_in_lane_ms = rec.u16();
    car.pit_stop_timer_ms = rec.u16();
    car.pit_stop_should_serve_pen = rec.flag();
    rec.skip(5);  // speed-trap speed and lap
  }
  body.cars.count = Fmt::slots;
  // These bytes come once per packet, behind all the records: 29 + 22 * 57 + 2 = 1285 in format
  // 2025.
  r.skip(2);  // time-trial car indices
}

// The array reference of length 5 accepts a four-letter literal with its closing zero, so a
// literal of another length does not compile. The event code itself is compared by its four
// characters only.
bool code_is(const F1EventCode& code, const char (&text)[5]) {
  return code[0] == text[0] && code[1] == text[1] && code[2] == text[2] && code[3] == text[3];
}

// The detail fields of one event code, read from the 12 detail bytes.
template <class Reader>
F1EventDetail read_event_detail(const F1EventCode& code, Reader& d, bool is_2026) {
  // Events without details return an empty type and leave d untouched. Each other branch reads
  // just its leading bytes and ignores the rest; the longest, FLBK, takes 8 of the 12. The type
  // returned becomes the active alternative of F1EventDetail.
  if (code_is(code, "SSTA")) return F1EventSessionStarted{};
  if (code_is(code, "SEND")) return F1EventSessionEnded{};
  if (code_is(code, "FTLP")) {
    F1EventFastestLap e;
    e.vehicle_idx = d.u8();
    e.lap_time_s = d.f32();
    return e;
  }
  if (code_is(code, "RTMT")) {
    F1EventRetirement e;
    e.vehicle_idx = d.u8();
    e.reason = d.u8();
    return e;
  }
  if (code_is(code, "DRSE")) return F1EventDrsEnabled{};
  if (code_is(code, "DRSD")) return F1EventDrsDisabled{d.u8()};
  if (code_is(code, "TMPT")) return F1EventTeamMateInPits{d.u8()};
  if (code_is(code, "CHQF")) return F1EventChequeredFlag{};
  if (code_is(code, "RCWN")) return F1EventRaceWinner{d.u8()};
  if (code_is(code, "PENA")) {
    F1EventPenalty e;
    e.penalty_type = d.u8();
    e.infringement_type = d.u8();
    e.vehicle_idx = d.u8();
    e.other_vehicle_idx = d.u8();
    e.time_s = d.u8();
    e.lap_num = d.u8();
    e.places_gained = d.u8();
    return e;
  }
  if (code_is(code, "SPTP")) {
    F1EventSpeedTrap e;
    e.vehicle_idx = d.u8();
    e.speed_kmh = d.f32();
    return e;
  }
  if (code_is(code, "STLG")) return F1EventStartLights{d.u8()};
  if (code_is(code, "LGOT")) return F1EventLightsOut{};
  if (code_is(code, "DTSV")) return F1EventDriveThroughServed{d.u8()};
  if (code_is(code, "SGSV")) {
    F1EventStopGoServed e;
    e.vehicle_idx = d.u8();
    e.stop_time_s = d.f32();
    return e;
  }
  if (code_is(code, "FLBK")) {
    F1EventFlashback e;
    e.flashback_frame_identifier = d.u32();
    e.flashback_session_time_s = d.f32();
    return e;
  }
  if (code_is(code, "BUTN")) return F1EventButtons{d.u32()};
  if (code_is(code, "RDFL")) return F1EventRedFlag{};
  if (code_is(code, "OVTK")) {
    F1EventOvertake e;
    e.overtaking_vehicle_idx = d.u8();
    e.being_overtaken_vehicle_idx = d.u8();
    return e;
  }
  if (code_is(code, "SCAR")) {
    F1EventSafetyCar e;
    e.safety_car_type = d.u8();
    e.event_type = d.u8();
    return e;
  }
  if (code_is(code, "COLL")) {
    F1EventCollision e;
    e.vehicle1_idx = d.u8();
    e.vehicle2_idx = d.u8();
    // The third byte is read as a severity in format 2026 only; for 2025 this branch does not
    // assign the field.
    if (is_2026) e.severity_class = d.u8();
    return e;
  }
  // These four codes share one type, which keeps the code so that callers can still tell them
  // apart.
  if (code_is(code, "PMEN") || code_is(code, "PMDI") || code_is(code, "OVEN") ||
      code_is(code, "OVDI")) {
    return F1EventPlain{code};
  }
  // An unrecognised code is not an error: the packet decodes normally and carries the code along.
  return F1EventUnknown{code};
}

template <class Fmt>
void read_event(PacketReader& r, F1Event& body) {
  // The code has no closing zero on the wire. Its four characters and the 12 detail bytes complete
  // the packet: 29 + 4 + 12 = 45.
  for (char& c : body.code) c = static_cast<char>(r.u8());
  // The details are read from their own 12 bytes, so the packet always ends
  // 16 bytes after the code whatever the code reads.
  RecordReader<kEventDetailSize> detail(r);
  // The format goes in as an ordinary argument here, because the detail record has the same type
  // in both formats and one instantiation serves both.
  body.detail = read_event_detail(body.code, detail, Fmt::is_2026);
}

// The name field up to its first zero byte, as UTF-8 with broken sequences
// replaced. Written straight into `name`; valid names (nearly all, and plain
// ASCII ones without a call) need no heap allocation.
template <class Reader>
[[gnu::always_inline]] inline void read_name(Reader& r, F1Name& name) {
  const std::span<const std::byte> field = r.bytes(kNameFieldSize);
  if (field.size() == kNameFieldSize) std::memcpy(name.bytes.data(), field.data(), kNameFieldSize);
  const auto first = name.bytes.begin();
  // A name that fills the whole field has no zero byte. The search then returns the end of the
  // field, and all of it counts as the name.
  const auto end = std::find(first, first + kNameFieldSize, '\0');
  // Clears whatever the sender left behind the first zero. A field holding AB, a zero and then xyz
  // ends up as AB followed by zeros, with size 2.
  std::fill(end, first + kNameFieldSize, '\0');
  const std::string_view raw(name.bytes.data(), static_cast<std::size_t>(end - first));
  name.size = static_cast<std::uint8_t>(raw.size());
  const bool ascii = std::all_of(raw.begin(), raw.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  // Pure ASCII is valid UTF-8 already, so the validation call runs only for names with a byte of
  // 0x80 or above.
  if (ascii || base::utf8_valid(raw)) return;
  const std::string repaired = base::utf8_lossy(raw);
  // Replacing broken sequences can make the text longer than it was, so the length is capped at
  // the capacity before copying into the fixed buffer.
  const std::size_t n = std::min(repaired.size(), F1Name::kCapacity);
  std::copy_n(repaired.begin(), n, first);
  name.size = static_cast<std::uint8_t>(n);
}

template <class Fmt>
void read_participants(PacketReader& r, F1Participants& body) {
  // The sent number of cars is dropped: the result holds all slots, used or not.
  r.skip(1);  // number of active cars
  for (std::size_t i = 0; i < Fmt::slots; ++i) {
    RecordReader<(Fmt::is_2026 ? kParticipantRecord2026 : kParticipantRecord2025)> rec(r);
    F1Participant& car = body.cars.items[i];
    car.ai_controlled = rec.flag();
    if constexpr (Fmt::is_2026) {
      car.driver_id = rec.u16();
      rec.skip(2);  // network id
      car.team_id = rec.u16();
    } else {
      car.driver_id = rec.u8();
      rec.skip(1);  // network id
      car.team_id = rec.u8();
    }
    car.my_team = rec.flag();
    car.race_number = rec.u8();
    rec.skip(1);  // nationality
    read_name(rec, car.name);
    car.your_telemetry = rec.flag();
    rec.skip(1);  // show online names
    rec.skip(2);  // tech level
    car.platform = rec.u8();
    rec.skip(13);  // number of colours and livery colours
  }
  body.cars.count = Fmt::slots;
}

template <class Fmt>
void read_car_setups(PacketReader& r, F1CarSetups& body) {
  for (std::size_t i = 0; i < Fmt::slots; ++i) {
    RecordReader<kCarSetupRecord> rec(r);
    F1CarSetup& car = body.cars.items[i];
    car.front_wing = rec.u8();
    car.rear_wing = rec.u8();
    car.on_throttle = rec.u8();
    car.off_throttle = rec.u8();
    car.front_camber = rec.f32();
    car.rear_camber = rec.f32();
    car.front_toe = rec.f32();
    car.rear_toe = rec.f32();
    car.front_suspension = rec.u8();
    car.rear_suspension = rec.u8();
    car.front_anti_roll_bar = rec.u8();
    car.rear_anti_roll_bar = rec.u8();
    car.front_suspension_height = rec.u8();
    car.rear_suspension_height = rec.u8();
    car.brake_pressure = rec.u8();
    car.brake_bias = rec.u8();
    car.engine_braking = rec.u8();
    car.rear_left_tyre_pressure_psi = rec.f32();
    car.rear_right_tyre_pressure_psi = rec.f32();
    car.front_left_tyre_pressure_psi = rec.f32();
    car.front_right_tyre_pressure_psi = rec.f32();
    car.ballast = rec.u8();
    car.fuel_load = rec.f32();
  }
  body.cars.count = Fmt::slots;
  // Sent once, behind the last car: 29 + 22 * 50 + 4 = 1133 bytes in format 2025.
  body.next_front_wing_value = r.f32();
}

template <class Fmt>
void read_car_telemetry(PacketReader& r, F1CarTelemetry& body) {
  for (std::size_t i = 0; i < Fmt::slots; ++i) {
    RecordReader<(Fmt::is_2026 ? kTelemetryRecord2026 : kTelemetryRecord2025)> rec(r);
    F1CarTelemetryData& car = body.cars.items[i];
    car.speed_kmh = rec.u16();
    car.throttle = rec.f32();
    car.steer = rec.f32();
    car.brake = rec.f32();
    car.clutch = rec.u8();
    car.gear = rec.i8();
    car.engine_rpm = rec.u16();
    car.drs = rec.flag();
    rec.skip(3);  // rev lights
    // The element type of the array selects the read_each overload and with it the number of bytes
    // taken. Changing that type in the struct would shift the rest of the record.
    read_each(rec, car.brakes_temperature_c);
    read_each(rec, car.tyres_surface_temperature_c);
    read_each(rec, car.tyres_inner_temperature_c);
    // One byte in format 2026, which shifts every later field by one.
    if constexpr (Fmt::is_2026) {
      car.engine_temperature_c = rec.u8();
    } else {
      car.engine_temperature_c = rec.u16();
    }
    read_each(rec, car.tyres_pressure_psi);
    read_each(rec, car.surface_type);
  }
  body.cars.count = Fmt::slots;
  // Three bytes follow the records, so the format 2025 packet has 29 + 22 * 60 + 3 = 1352 bytes.
  body.mfd_panel_index = r.u8();
  r.skip(1);  // secondary player's MFD panel index
  body.suggested_gear = r.i8();
}

// The value is widened before the division, so the quotient is computed in double precision:
// 4000000 J gives 4.0 MJ.
double joules_to_mj(float joules) { return static_cast<double>(joules) / 1e6; }
double watts_to_kw(float watts) { return static_cast<double>(watts) / 1e3; }

template <class Fmt>
void read_car_status(PacketReader& r, F1CarStatus& body) {
  for (std::size_t i = 0; i < Fmt::slots; ++i) {
    RecordReader<(Fmt::is_2026 ? kStatusRecord2026 : kStatusRecord2025)> rec(r);
    F1CarStatusData& car = body.cars.items[i];
    car.traction_control = rec.u8();
    car.anti_lock_brakes = rec.flag();
    car.fuel_mix = rec.u8();
    car.front_brake_bias = rec.u8();
    car.pit_limiter_status = rec.flag();
    car.fuel_in_tank_kg = rec.f32();
    car.fuel_capacity_kg = rec.f32();
    car.fuel_remaining_laps = rec.f32();
    car.max_rpm = rec.u16();
    rec.skip(3);  // idle rpm, maximum gears
    car.drs_allowed = rec.flag();
    car.drs_activation_distance_m = rec.u16();
    car.actual_tyre_compound = rec.u8();
    car.visual_tyre_compound = rec.u8();
    car.tyres_age_laps = rec.u8();
    car.vehicle_fia_flags = rec.i8();
    car.engine_power_ice_kw = watts_to_kw(rec.f32());
    car.engine_power_mguk_kw = watts_to_kw(rec.f32());
    car.ers_store_energy_mj = joules_to_mj(rec.f32());
    car.ers_deploy_mode = rec.u8();
    car.ers_harvested_this_lap_mguk_mj = joules_to_mj(rec.f32());
    car.ers_harvested_this_lap_mguh_mj = joules_to_mj(rec.f32());
    // The extra float lies between the harvested and deployed energies, not at the end of the
    // record, so it has to be read at this point. Reading it in format 2025 would take the
    // deployed energy instead.
    if constexpr (Fmt::is_2026) car.energy_2026_mj = joules_to_mj(rec.f32());
    car.ers_deployed_this_lap_mj = joules_to_mj(rec.f32());
    car.network_paused = rec.flag();
  }
  body.cars.count = Fmt::slots;
}

template <class Fmt>
void read_final_classification(PacketReader& r, F1FinalClassification& body) {
  // Needed only after the loop, since every slot is on the wire regardless of this number.
  const std::size_t car_count = r.u8();
  for (std::size_t i = 0; i < Fmt::slots; ++i) {
    RecordReader<kClassificationRecord> rec(r);
    F1ClassificationData& car = body.cars.items[i];
    car.position = rec.u8();
    car.num_laps = rec.u8();
    car.grid_position = rec.u8();
    car.points = rec.u8();
    car.num_pit_stops = rec.u8();
    car.result_status = rec.u8();
    car.result_reason = rec.u8();
    car.best_lap_time_ms = rec.u32();
    car.total_race_time_s = rec.f64();
    car.penalties_time_s = rec.u8();
    car.num_penalties = rec.u8();
    car.num_tyre_stints = rec.u8();
    // The stints arrive as three parallel arrays, all compounds of one kind first, and are joined
    // per stint below. Together they fill the 46 - 22 = 24 bytes left in the record, which makes 8
    // slots each.
    std::array<std::uint8_t, kStintSlots> actual;
    std::array<std::uint8_t, kStintSlots> visual;
    std::array<std::uint8_t, kStintSlots> end_laps;
    read_each(rec, actual);
    read_each(rec, visual);
    read_each(rec, end_laps);
    // The sent count may exceed the slots, so it is limited here: 200 would become 8. The field
    // num_tyre_stints keeps the raw value.
    car.tyre_stints = f1_zip_tyre_stints(actual, visual, end_laps,
                                         std::min<std::size_t>(car.num_tyre_stints, kStintSlots));
  }
  body.cars.count = Fmt::slots;
  // Must come after the assignment above, which would otherwise bring the count back to the full
  // number of slots.
  body.cars.truncate(car_count);
}

template <class Fmt>
void read_car_damage(PacketReader& r, F1CarDamage& body) {
  for (std::size_t i = 0; i < Fmt::slots; ++i) {
    RecordReader<kDamageRecord> rec(r);
    F1CarDamageData& car = body.cars.items[i];
    // The 18 single-byte reads further down leave 46 - 18 = 28 bytes for these four arrays: 16 for
    // the wear floats and 4 for each of the others.
    read_each(rec, car.tyres_wear_pct);
    read_each(rec, car.tyres_damage_pct);
    read_each(rec, car.brakes_damage_pct);
    read_each(rec, car.tyre_blisters_pct);
    car.front_left_wing_damage_pct = rec.u8();
    car.front_right_wing_damage_pct = rec.u8();
    car.rear_wing_damage_pct = rec.u8();
    car.floor_damage_pct = rec.u8();
    car.diffuser_damage_pct = rec.u8();
    car.sidepod_damage_pct = rec.u8();
    car.drs_fault = rec.flag();
    car.ers_fault = rec.flag();
    car.gear_box_damage_pct = rec.u8();
    car.engine_damage_pct = rec.u8();
    car.engine_mguh_wear_pct = rec.u8();
    car.engine_es_wear_pct = rec.u8();
    car.engine_ce_wear_pct = rec.u8();
    car.engine_ice_wear_pct = rec.u8();
    car.engine_mguk_wear_pct = rec.u8();
    car.engine_tc_wear_pct = rec.u8();
    car.engine_blown = rec.flag();
    car.engine_seized = rec.flag();
  }
  body.cars.count = Fmt::slots;
}

// Needs no format parameter, as the packet has 1460 bytes in both formats. It describes a single
// car, named by car_idx, rather than one record per slot.
void read_session_history(PacketReader& r, F1SessionHistory& body) {
  body.car_idx = r.u8();
  body.num_laps = r.u8();
  body.num_tyre_stints = r.u8();
  body.best_lap_time_lap_num = r.u8();
  body.best_sector1_lap_num = r.u8();
  body.best_sector2_lap_num = r.u8();
  body.best_sector3_lap_num = r.u8();
  body.laps = f1_read_lap_history(r, 0, kLapHistorySlots);
  // All lap slots are requested first, because the stints lie behind the last of them; the laps
  // beyond num_laps are dropped only now.
  body.laps.truncate(body.num_laps);
  for (std::size_t i = 0; i < kStintSlots; ++i) {
    // Unlike in the final classification, the values of one stint lie side by side here, with the
    // end lap first.
    F1TyreStint stint;
    stint.end_lap = r.u8();
    stint.actual_compound = r.u8();
    stint.visual_compound = r.u8();
    body.tyre_stints.push_back(stint);
  }
  body.tyre_stints.truncate(body.num_tyre_stints);
}

void read_tyre_sets(PacketReader& r, F1TyreSets& body) {
  body.car_idx = r.u8();
  // The array's own length sets the number of records. The packet size allows for 20: 29 + 1 + 20
  // * 10 + 1 = 231.
  for (F1TyreSetData& set : body.tyre_sets) {
    RecordReader<kTyreSetRecord> rec(r);
    set.actual_tyre_compound = rec.u8();
    set.visual_tyre_compound = rec.u8();
    set.wear_pct = rec.u8();
    set.available = rec.flag();
    set.recommended_session = rec.u8();
    set.life_span_laps = rec.u8();
    set.usable_life_laps = rec.u8();
    set.lap_delta_time_ms = rec.i16();
    set.fitted = rec.flag();
  }
  body.fitted_idx = r.u8();
}

void read_motion_ex(PacketReader& r, F1MotionEx& body) {
  r.skip(64);
  read_each(r, body.wheel_slip_ratio);
  read_each(r, body.wheel_slip_angle);
  // 96 is the 64 bytes skipped above plus 32 for the two wheel arrays, so this passes over 273 -
  // 29 - 96 = 148 bytes and stops at the packet's end. 273 repeats the entry in both size tables
  // and has to change with it.
  r.skip(273 - kHeaderSize - 96);  // the rest of the packet is not used
}

template <class Fmt>
void read_lap_positions(PacketReader& r, F1LapPositions& body) {
  const std::size_t lap_count = r.u8();
  body.lap_start = r.u8();
  // A row holds one entry per car slot, so its width depends on the format. All rows are requested
  // and the sent lap count shortens them afterwards.
  body.rows = f1_read_lap_positions(r, Fmt::slots, 0, kLapPositionRows);
  body.rows.truncate(lap_count);
}

template <class Fmt>
void read_car_flags(PacketReader& r, F1CarFlags2026& body) {
  for (std::size_t i = 0; i < Fmt::slots; ++i) {
    RecordReader<kCarFlagsRecord> rec(r);
    F1CarFlagsData& car = body.cars.items[i];
    // The number in each field name is its byte offset in the record: value2 covers bytes 2 and 3,
    // value6 bytes 6 and 7.
    car.byte0 = rec.u8();
    car.byte1 = rec.u8();
    car.value2 = rec.i16();
    car.byte4 = rec.u8();
    car.byte5 = rec.u8();
    car.value6 = rec.i16();
    car.byte8 = rec.u8();
    car.byte9 = rec.u8();
  }
  body.cars.count = Fmt::slots;
}

// Reads the body for the header's packet id into `packet`; false when a read
// went past the end of the datagram.
template <class Fmt>
bool read_body(PacketReader& r, F1Packet& packet) {
  // Each case first makes its body type the active alternative and then fills it in place through
  // the reference emplace returns. A new packet id needs a case here and an entry in the size
  // table.
  switch (packet.header.packet_id) {
    case kMotionId:
      read_motion<Fmt>(r, packet.body.emplace<F1Motion>());
      break;
    case kSessionId:
      read_session<Fmt>(r, packet.body.emplace<F1Session>());
      break;
    case kLapDataId:
      read_lap_data<Fmt>(r, packet.body.emplace<F1LapData>());
      break;
    case kEventId:
      read_event<Fmt>(r, packet.body.emplace<F1Event>());
      break;
    case kParticipantsId:
      read_participants<Fmt>(r, packet.body.emplace<F1Participants>());
      break;
    case kCarSetupsId:
      read_car_setups<Fmt>(r, packet.body.emplace<F1CarSetups>());
      break;
    case kCarTelemetryId:
      read_car_telemetry<Fmt>(r, packet.body.emplace<F1CarTelemetry>());
      break;
    case kCarStatusId:
      read_car_status<Fmt>(r, packet.body.emplace<F1CarStatus>());
      break;
    case kFinalClassificationId:
      read_final_classification<Fmt>(r, packet.body.emplace<F1FinalClassification>());
      break;
    case kCarDamageId:
      read_car_damage<Fmt>(r, packet.body.emplace<F1CarDamage>());
      break;
    case kSessionHistoryId:
      read_session_history(r, packet.body.emplace<F1SessionHistory>());
      break;
    case kTyreSetsId:
      read_tyre_sets(r, packet.body.emplace<F1TyreSets>());
      break;
    case kMotionExId:
      read_motion_ex(r, packet.body.emplace<F1MotionEx>());
      break;
    case kLapPositionsId:
      read_lap_positions<Fmt>(r, packet.body.emplace<F1LapPositions>());
      break;
    case kCarFlags2026Id:
      read_car_flags<Fmt>(r, packet.body.emplace<F1CarFlags2026>());
      break;
    // The body is not read, so r stays behind the header, no overrun arises and the packet
    // succeeds with its header filled in.
    default:  // Lobby Info and Time Trial: length-checked only
      packet.body.emplace<F1Ignored>();
      break;
  }
  return !r.overrun();
}

// Fills `packet` from `datagram`; the error text when the datagram is refused.
std::optional<std::string> decode_into(std::span<const std::byte> datagram, F1Packet& packet) {
  // Without this test a short datagram would yield zeros for the missing header fields and could
  // be reported as an unknown packet instead.
  if (datagram.size() < kHeaderSize) {
    return fmt::format("{} bytes, shorter than the header", datagram.size());
  }
  PacketReader r(datagram);
  packet.header = read_header(r);  // leaves r just behind the header
  const F1PacketHeader& h = packet.header;
  const std::optional<std::size_t> size = f1_packet_size(h.packet_format, h.packet_id);
  if (!size) return fmt::format("format {} packet {} is unknown", h.packet_format, h.packet_id);
  // Longer datagrams are refused as well as shorter ones. Past this point an overrun can only mean
  // that a body reader and the size table disagree.
  if (datagram.size() != *size) {
    // "spec" is the game's published UDP packet format; callers compare this text.
    return fmt::format("format {} packet {}: {} bytes, the spec says {}", h.packet_format,
                       h.packet_id, datagram.size(), *size);
  }
  // f1_packet_size has accepted the format, so anything other than 2026 is 2025 here.
  const bool complete = h.packet_format == kPacketFormat2026 ? read_body<Format2026>(r, packet)
                                                             : read_body<Format2025>(r, packet);
  if (!complete) return fmt::format("packet {} read past its end", h.packet_id);
  return std::nullopt;
}

}  // namespace

base::Result<F1Packet> f1_decode_packet(std::span<const std::byte> datagram) {
  // Filled in place: a body is a few kilobytes and is not copied on the way out.
  base::Result<F1Packet> result{F1Packet{F1PacketHeader{}, F1Ignored{}}};
  if (std::optional<std::string> error = decode_into(datagram, *result)) {
    // Replaces the packet with the error, so a body that was filled only in part does not reach
    // the caller.
    result = base::fail(std::move(*error));
  }
  return result;
}

}  // namespace wendivalo::f1
