/*
 * Turns one frame image into a snapshot by reading variables by name, with a default wherever a
 * variable is missing. The image is parsed and its connected bit checked first, then the session
 * text is taken from the cache or parsed again, then one record per car is built. The session
 * part, the car speeds, the player's part and the car list follow in that order, because each uses
 * results of the ones before. IracingState is shared by all these steps and carries the incident
 * baseline, the session text cache and the car memory to the next frame.
 */
#include "iracing/telemetry_snapshot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "iracing/image.h"
#include "iracing/row_values.h"
#include "iracing/session_part.h"

namespace wendivalo::iracing {
namespace {

// Absolute zero in Celsius, which no real reading reaches, so an unknown temperature cannot be
// mistaken for 0 degrees.
constexpr double kUnknownTemp_c = -273.15;
constexpr std::int64_t kHeavyIncidentRise = 4;
constexpr std::array<std::string_view, 4> kCorners = {"LF", "RF", "LR", "RR"};

double finite_or_zero(double v) { return std::isfinite(v) ? v : 0; }

double f64_or_zero(const IracingView& view, std::string_view name) {
  return iracing_f64(view, name).value_or(0);
}

bool nonzero(const IracingView& view, std::string_view name) {
  return iracing_i64(view, name).value_or(0) != 0;
}

// Clamps instead of wrapping: 3000000000 becomes 2147483647, not a negative number.
std::int32_t i32_of(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Rounds to the nearest step and limits it to a byte: 2.5 gives 3, -1 gives 0 and 300 gives 255.
// NaN has to be caught first, since clamp would let it through and converting it to an integer is
// undefined.
std::uint8_t setting_step(std::optional<double> v) {
  if (!v || std::isnan(*v)) return 0;
  return static_cast<std::uint8_t>(std::clamp(std::round(*v), 0.0, 255.0));
}

// A count the game gives when it is 0 to 254 (255 and above mean "unlimited"
// or garbage).
std::optional<std::uint32_t> small_count(std::optional<std::int64_t> v) {
  if (!v || *v < 0 || *v > 254) return std::nullopt;
  return static_cast<std::uint32_t>(*v);
}

// A missing or garbled wear stays unknown: 0 would read as tyres worn out.
constexpr double kUnknownWear = std::numeric_limits<double>::quiet_NaN();

// The text is parsed again when either the counter or the length differs from the cached pair. The
// returned reference points into the state's cache, so it holds until a later call replaces the
// entry.
const IracingSessionInfo& session_info_for(IracingState& state, const IracingView& view) {
  const std::int32_t update = view.header.session_info_update;
  const std::uint64_t length = view.session_info.size();
  auto& cache = state.session_info;
  if (!cache || cache->update != update || cache->length != length) {
    cache = IracingSessionInfoCache{update, length, iracing_session_info(view.session_info)};
  }
  return cache->info;
}

// The live variable wins over the session text, which serves just as a fallback. With neither, no
// car is treated as the player's.
std::optional<std::int64_t> player_car_index(const IracingView& view,
                                             const IracingSessionInfo& info) {
  if (auto idx = iracing_i64(view, "PlayerCarIdx")) return idx;
  if (info.driver_car_idx) return static_cast<std::int64_t>(*info.driver_car_idx);
  return std::nullopt;
}

// Compares with the previous frame that had a count, so the rise must happen in one step: 3 to 7
// is stored with magnitude 4000, while 3 to 5 to 7 stores nothing. The first count only sets the
// baseline, and a falling count lowers it without an incident. A frame without the variable leaves
// the baseline alone.
void track_incidents(IracingState& state, const IracingView& view, double clock_s) {
  const std::optional<std::int64_t> count = iracing_i64(view, "PlayerCarMyIncidentCount");
  if (!count) return;
  if (state.last_incident_count && *count >= *state.last_incident_count + kHeavyIncidentRise) {
    const double rise = static_cast<double>(*count - *state.last_incident_count);
    state.last_heavy_incident = IracingHeavyIncident{clock_s, rise * 1000};
  }
  state.last_incident_count = count;
}

// Reads the state but does not change it, so track_incidents has to run first for a rise in this
// frame to show up here. The row may be null when the player has no record; flags then read as
// false and the names keep their defaults.
snapshot::PlayerSnapshot player_part(const IracingState& state, const IracingView& view,
                                     const IracingSessionInfo& info,
                                     const IracingCarRecord* row, snapshot::SessionPhase phase) {
  snapshot::PlayerSnapshot p;
  const double clock_s = f64_or_zero(view, "SessionTime");
  p.elapsed_s = clock_s;
  const std::optional<double> lap_time = iracing_f64(view, "LapCurrentLapTime");
  // At clock 100 with 12.5 s on the lap the start is 87.5. A negative lap time counts as 0, which
  // keeps the start from lying ahead of the clock.
  p.lap_start_s = lap_time ? clock_s - std::max(0.0, *lap_time) : clock_s;
  p.speed_kmh = finite_or_zero(std::abs(f64_or_zero(view, "Speed") * 3.6));
  p.engine_rpm = finite_or_zero(f64_or_zero(view, "RPM"));
  p.engine_max_rpm = info.red_line.value_or(0);
  p.throttle = finite_or_zero(f64_or_zero(view, "Throttle"));
  p.brake = finite_or_zero(f64_or_zero(view, "Brake"));
  // The game's Clutch is 1 with the pedal up.
  const std::optional<double> clutch = iracing_f64(view, "Clutch");
  // Turned round so that 1 means fully pressed: a game value of 0.25 gives 0.75. A missing
  // variable gives 0, a released pedal, which plain 1 - 0 would report as pressed.
  p.clutch = clutch ? finite_or_zero(1 - *clutch) : 0;
  p.steering = finite_or_zero(f64_or_zero(view, "SteeringWheelAngle"));
  p.gear = i32_of(iracing_i64(view, "Gear").value_or(0));
  p.lap_number = i32_of(iracing_i64(view, "Lap").value_or(0));
  // The lower bound of 1 m keeps an unknown track length of 0 from causing a division by zero.
  p.sector = iracing_sector(f64_or_zero(view, "LapDist") / std::max(info.track_length_m, 1.0),
                            info.sector_starts);
  p.fuel = finite_or_zero(std::max(0.0, f64_or_zero(view, "FuelLevel")));
  p.fuel_capacity = info.fuel_max_litres.value_or(0);
  p.water_temp_c = f64_or_zero(view, "WaterTemp");
  p.oil_temp_c = f64_or_zero(view, "OilTemp");
  // Both 0.54 and 54 give a rear share of 0.46. Without the variable the field keeps its default.
  if (std::optional<double> bias = iracing_f64(view, "dcBrakeBias")) {
    // Cars give the front share either as a fraction or as a percentage.
    p.rear_brake_bias = 1 - (*bias > 1 ? *bias / 100 : *bias);
  }
  // The delta counts only while its companion flag is set; otherwise 0 is reported whatever the
  // variable holds.
  p.delta_best_s = nonzero(view, "LapDeltaToBestLap_OK") ? f64_or_zero(view, "LapDeltaToBestLap") : 0;
  p.battery_charge = f64_or_zero(view, "EnergyERSBatteryPct");

  snapshot::RaceState race;
  if (info.incident_limit) race.incident_limit = static_cast<std::uint32_t>(*info.incident_limit);
  race.fast_repairs_left = small_count(iracing_i64(view, "FastRepairAvailable"));
  race.tyre_sets_left = small_count(iracing_i64(view, "TireSetsAvailable"));
  race.repair_s = f64_or_zero(view, "PitRepairLeft");
  race.optional_repair_s = f64_or_zero(view, "PitOptRepairLeft");
  // Limited before the cast, because a negative count would wrap to a huge unsigned one.
  race.incidents = static_cast<std::uint32_t>(std::clamp<std::int64_t>(
      iracing_i64(view, "PlayerCarMyIncidentCount").value_or(0), 0,
      std::numeric_limits<std::uint32_t>::max()));
  race.black_flag = row != nullptr && row->flags.contains("black");
  race.repair_flag = row != nullptr && row->flags.contains("repair");
  p.race_state = race;

  p.last_impact_time_s = state.last_heavy_incident.clock_s;
  p.last_impact_magnitude = state.last_heavy_incident.magnitude;
  if (row != nullptr) {
    p.vehicle_name = car_label_with_number(row->car_screen_name, row->car_number);
    p.car_model = row->car_screen_name;
  }

  for (std::size_t w = 0; w < kCorners.size(); ++w) {
    snapshot::WheelSnapshot& wheel = p.wheels[w];
    wheel.wear = kUnknownWear;
    // Needs all three readings: 0.9, 0.8 and 0.7 give 0.8, while one missing or NaN reading leaves
    // the whole wheel unknown.
    if (const auto wear = iracing_tyre_wear(view, kCorners[w])) {
      const double mean = ((*wear)[0] + (*wear)[1] + (*wear)[2]) / 3;
      if (!std::isnan(mean)) wheel.wear = std::clamp(mean, 0.0, 1.0);
    }
    wheel.surface_temp_c = {kUnknownTemp_c, kUnknownTemp_c, kUnknownTemp_c};
    wheel.inner_temp_c = {kUnknownTemp_c, kUnknownTemp_c, kUnknownTemp_c};
    wheel.carcass_temp_c = kUnknownTemp_c;
    wheel.brake_temp_c = kUnknownTemp_c;
  }

  p.in_pit_lane = nonzero(view, "OnPitRoad");
  p.aids.tc = setting_step(iracing_f64(view, "dcTractionControl"));
  p.aids.abs = setting_step(iracing_f64(view, "dcABS"));
  p.abs_active = nonzero(view, "BrakeABSactive");
  p.tyres_from_stop = true;

  // Silent during formation even when side calls are on. An off or unknown value also leaves the
  // word empty.
  if (state.side_calls && phase != snapshot::SessionPhase::formation) {
    if (const auto side = iracing_i64(view, "CarLeftRight")) p.side_word = iracing_side_word(*side);
  }
  // Built last from the values already made finite above, so the pair agrees with the throttle and
  // clutch fields.
  p.gate_pair = snapshot::GatePair{static_cast<float>(p.throttle), static_cast<float>(p.clutch)};
  return p;
}

// The speed is passed in rather than read again, so the car list gets the same converted and
// checked figure as the player's part.
IracingPlayerCar player_car_values(const IracingView& view, double speed_kmh) {
  IracingPlayerCar car;
  car.position = iracing_i64(view, "PlayerCarPosition").value_or(0);
  car.class_position = iracing_i64(view, "PlayerCarClassPosition").value_or(0);
  car.laps_completed = iracing_i64(view, "LapCompleted").value_or(0);
  car.lap_distance_m = f64_or_zero(view, "LapDist");
  car.last_lap_s = f64_or_zero(view, "LapLastLapTime");
  car.best_lap_s = f64_or_zero(view, "LapBestLapTime");
  car.speed_kmh = speed_kmh;
  car.in_pit_stall = nonzero(view, "PlayerCarInPitStall");
  car.on_pit_road = nonzero(view, "OnPitRoad");
  return car;
}

}  // namespace

IracingState iracing_state_new(bool side_calls) {
  IracingState state;
  state.side_calls = side_calls;
  return state;
}

std::optional<snapshot::SpotterSide> iracing_side_word(std::int64_t car_left_right) {
  switch (car_left_right) {
    case 1:
      return snapshot::SpotterSide::clear;
    case 2:
      return snapshot::SpotterSide::car_left;
    case 3:
      return snapshot::SpotterSide::car_right;
    case 4:
      return snapshot::SpotterSide::cars_both_sides;
    case 5:
      return snapshot::SpotterSide::two_cars_left;
    case 6:
      return snapshot::SpotterSide::two_cars_right;
    default:
      return std::nullopt;  // 0 and unknown values are "off"
  }
}

// All or nothing: a single missing name discards the values already read. The name string is
// reused across the loop to spare allocations.
std::optional<std::array<double, 3>> iracing_three_values(
    const IracingView& view, std::string_view prefix,
    const std::array<std::string_view, 3>& suffixes) {
  std::array<double, 3> out{};
  std::string name;
  for (std::size_t i = 0; i < suffixes.size(); ++i) {
    name.assign(prefix);
    name.append(suffixes[i]);
    const std::optional<double> v = iracing_f64(view, name);
    if (!v) return std::nullopt;
    out[i] = *v;
  }
  return out;
}

std::optional<std::array<double, 3>> iracing_tyre_wear(const IracingView& view,
                                                       std::string_view prefix) {
  static constexpr std::array<std::string_view, 3> kWear = {"wearL", "wearM", "wearR"};
  return iracing_three_values(view, prefix, kWear);
}

std::optional<snapshot::GameSnapshot> iracing_telemetry_to_snapshot(
    IracingState& state, std::span<const std::byte> image) {
  const IracingView* parsed = iracing_parse_image_cached(state.view_cache, image);
  if (parsed == nullptr) return std::nullopt;
  const IracingView& view = *parsed;
  // Tested before the session cache, incident baseline or car memory is touched, so a disconnected
  // frame does not disturb them.
  if ((view.header.status & 1) == 0) return std::nullopt;

  const IracingSessionInfo& info = session_info_for(state, view);
  const std::optional<std::int64_t> player_idx = player_car_index(view, info);

  IracingCarInputs& inputs = state.car_inputs;
  iracing_read_car_arrays(view, inputs.arrays);
  inputs.track_length_m = info.track_length_m;
  inputs.player_car_idx = player_idx;
  // The records need the race flag before the session part exists; both take
  // the kind from the same session entry.
  const std::int64_t session_num = iracing_i64(view, "SessionNum").value_or(0);
  // A session number with no entry in the text counts as not a race.
  const auto entry = std::find_if(info.sessions.begin(), info.sessions.end(),
                                  [&](const IracingSessionEntry& e) { return e.number == session_num; });
  inputs.is_race = entry != info.sessions.end() && entry->kind == "race";

  // Clearing keeps the vector's capacity, so a field of the same size needs no new list storage.
  state.records.clear();
  IracingCarCursor cursor{info.drivers, 0};
  while (auto r = iracing_next_car_record(cursor, inputs)) state.records.push_back(*r);

  // Points into state.records, so it is taken once the list is complete; adding a record
  // afterwards could move the elements and leave it dangling.
  const IracingCarRecord* player_row = nullptr;
  if (player_idx) {
    for (const IracingCarRecord& r : state.records) {
      if (static_cast<std::int64_t>(r.car_idx) == *player_idx) {
        player_row = &r;
        break;
      }
    }
  }

  snapshot::GameSnapshot snap;
  snap.sim = snapshot::Sim::iracing;
  snap.session = iracing_session_part(view, info, player_idx, player_row);
  // Updates the car memory that iracing_car_list is given further down, so it has to come before
  // that call.
  iracing_car_speeds(state.cars, state.records, snap.session.time_s, info.track_length_m);

  std::optional<IracingPlayerCar> player_car;
  // The Speed variable decides whether there is a player at all. Without it the player part stays
  // empty, the car list gets no player car and the incident baseline is unchanged.
  if (iracing_variable_index(view, "Speed") != nullptr) {
    track_incidents(state, view, snap.session.time_s);
    snap.player = player_part(state, view, info, player_row, snap.session.phase);
    player_car = player_car_values(view, snap.player->speed_kmh);
  }

  IracingCarList list = iracing_car_list(state.cars, state.records, player_car, info,
                                         snap.session.session_kind, snap.session.phase);
  snap.cars = std::move(list.cars);
  snap.multi_class = list.multi_class;
  return snap;
}

}  // namespace wendivalo::iracing
