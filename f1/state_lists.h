// The small exact steps that turn the F1 state's raw lists into snapshot
// lists: tyre sets, forecast, yellow zones, car views, the player's wheels,
// penalty and contact records, car labels, optimal tyre temperatures, the
// pruning after a flashback, and the order of a snapshot's car list.
//
// All are pure and never fail, except the flashback pruning, which edits a
// state list in place.
//
//   auto spans = f1_yellow_zone_ranges(session.marshal_zones);  // [(0.4, 0.55)]
//   car_label("Ferrari", 16);                                  // "Ferrari #16"
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "f1/car_view.h"
#include "f1/packet.h"
#include "f1/state.h"
#include "snapshot/car_snapshot.h"
#include "snapshot/f1_records.h"

namespace wendivalo::f1 {

// Snapshot wheel k (front-left, front-right, rear-left, rear-right) reads the
// game's wheel kF1WheelOrder[k] (the game sends rear-left first).
inline constexpr std::array<std::uint8_t, 4> kF1WheelOrder{2, 3, 0, 1};

inline constexpr double kPsiToKpa = 6.894757;

// One wheel of the player's car.
struct F1WheelView {
  double surface_c = 0;
  double inner_c = 0;
  double pressure_kpa = 0;
  double tread = 0;  // fraction left
  double brake_c = 0;
  double slip = 0;  // 0 when the state holds no slip ratios
  std::uint8_t tyre_damage = 0;
  std::uint8_t blisters = 0;
  std::uint8_t brake_damage = 0;
  std::uint8_t surface = 0;  // the game's own code
};

struct F1ZoneRange {
  double start = 0;  // fractions of the lap
  double end = 0;
  bool operator==(const F1ZoneRange&) const = default;
};

// Keeps, in order, the entries at or before the flashback time; an entry whose
// time does not compare (NaN) is dropped.
void f1_drop_after_flashback(std::vector<F1Penalty>& penalties, float flashback_time_s);
void f1_drop_after_flashback(std::vector<F1Contact>& contacts, float flashback_time_s);

// The player's sets in the state's order; empty slots (visual code 0) left out.
std::vector<snapshot::F1TyreSetInfo> f1_tyre_sets_list(std::span<const F1TyreSetData> sets);

// The samples of the given session type, in packet order.
std::vector<snapshot::F1ForecastSample> f1_forecast_for_session(
    std::span<const F1ForecastRaw> samples, std::uint8_t session_type);

// Start fractions of the yellow zones (flag 3), in order.
std::vector<double> f1_yellow_zone_starts(std::span<const F1MarshalZone> zones);
// Each yellow zone from its start to the next zone's start, or to 1.0 for the
// last zone of the list.
std::vector<F1ZoneRange> f1_yellow_zone_ranges(std::span<const F1MarshalZone> zones);

// Views of the used slots from `first` up to `count` (slots whose lap record
// has both a position and a result status), in slot order; slots past the
// state's lap records end the list.
std::vector<F1CarView> f1_car_views(const F1State& state, std::size_t first,
                                    std::size_t count);

// The four wheels in snapshot order, game wheel order[k] for wheel k. A
// missing damage record is a default (zero) one.
std::array<F1WheelView, 4> f1_wheel_views(const std::array<std::uint8_t, 4>& order,
                                          const F1CarTelemetryData& telemetry,
                                          const F1CarDamageData& damage,
                                          const std::optional<F1WheelSlip>& slip);

// Stop-gos, time penalties and drive-throughs to serve, warnings with their
// running count per car, served penalties and disqualifications; every other
// penalty word gives no record. Warning counts start afresh at each call.
std::vector<snapshot::F1PenaltyEvent> f1_penalty_records(std::span<const F1Penalty> penalties);

// One record per contact, naming the other driver from the first view of that
// car with a non-empty name.
std::vector<snapshot::F1ContactEvent> f1_contact_records(std::span<const F1Contact> contacts,
                                                         std::span<const F1CarView> views);

// "Name #44", "Name" (number 0), "#44" (no name) or empty.
std::string car_label(std::string_view name, std::uint8_t race_number);

// The optimal working temperature in C of a compound, from its actual and
// visual words; 90 when neither tells.
double f1_optimal_tyre_temp(std::string_view actual, std::string_view visual);


}  // namespace wendivalo::f1
