// Records only the F1 25 adapter fills: a car's fitted tyres, the weather
// forecast, the player's damage and penalty state, and the penalty and contact
// announcements. They stay absent or empty in snapshots of the other games.
//
// Compound names are the F1 name-table words ("soft", "C3", "inter"; the
// empty text when the game's number has none) kept as texts, since the
// player's wheels carry compounds as game texts too.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace wendivalo::snapshot {

enum class F1Weather : std::uint8_t {
  clear,
  light_cloud,
  overcast,
  light_rain,
  heavy_rain,
  storm,
  unknown,
};
std::string_view f1_weather_word(F1Weather weather);
std::optional<F1Weather> f1_weather_from_word(std::string_view word);

// `none` is the empty word the game's unknown values read as.
enum class F1FuelMix : std::uint8_t {
  none,
  lean,
  standard,
  rich,
  max,
};
std::string_view f1_fuel_mix_word(F1FuelMix mix);
std::optional<F1FuelMix> f1_fuel_mix_from_word(std::string_view word);

struct F1TyreStint {
  std::string compound;                 // visual compound word
  std::optional<std::uint8_t> end_lap;  // absent for the set still fitted

  bool operator==(const F1TyreStint&) const = default;
};

// The `tyres` of a CarSnapshot.
struct CarTyres {
  std::string visual;
  std::string actual;
  std::vector<F1TyreStint> stints;  // session-history order
  std::uint8_t age_laps = 0;

  bool operator==(const CarTyres&) const = default;
};

// One sample of the session's forecast.
struct F1ForecastSample {
  F1Weather weather = F1Weather::unknown;
  std::uint8_t time_offset_min = 0;  // minutes ahead
  std::uint8_t rain_pct = 0;
  std::int8_t track_temp_c = 0;
  std::int8_t air_temp_c = 0;

  bool operator==(const F1ForecastSample&) const = default;
};

// One of the player's tyre sets, as the game lists them.
struct F1TyreSetInfo {
  std::string visual;
  std::string actual;
  double lap_delta_s = 0;
  std::uint8_t wear_pct = 0;
  std::uint8_t life_laps = 0;
  bool available = false;
  bool fitted = false;

  bool operator==(const F1TyreSetInfo&) const = default;
};

struct F1FastestLap {
  std::string driver;
  double lap_s = 0;
  bool is_player = false;

  bool operator==(const F1FastestLap&) const = default;
};

struct F1PitWindow {
  std::uint8_t ideal_lap = 0;
  std::uint8_t latest_lap = 0;
  std::uint8_t rejoin_place = 0;

  bool operator==(const F1PitWindow&) const = default;
};

// The player's damage, penalty and assist state. Per-wheel arrays are in
// snapshot wheel order: front-left, front-right, rear-left, rear-right.
struct F1CarState {
  std::string actual_compound;
  std::vector<F1TyreSetInfo> tyre_sets;
  std::optional<F1FastestLap> fastest_lap;
  F1FuelMix fuel_mix = F1FuelMix::none;
  std::optional<F1PitWindow> pit_window;
  std::array<std::uint8_t, 4> tyre_damage{};  // percent
  std::array<std::uint8_t, 4> tyre_blisters{};
  std::array<std::uint8_t, 4> brake_damage{};
  bool drs_fault = false;
  bool ers_fault = false;
  bool engine_blown = false;
  bool engine_seized = false;
  std::uint8_t front_left_wing_damage = 0;  // percent, as are the next seven
  std::uint8_t front_right_wing_damage = 0;
  std::uint8_t rear_wing_damage = 0;
  std::uint8_t floor_damage = 0;
  std::uint8_t diffuser_damage = 0;
  std::uint8_t sidepod_damage = 0;
  std::uint8_t gearbox_damage = 0;
  std::uint8_t engine_damage = 0;
  // Percent worn: MGU-H, energy store, control electronics, combustion
  // engine, MGU-K, turbocharger.
  std::array<std::uint8_t, 6> engine_wear{};
  // Bytes 4 and 5 of the format-2026 car-flags record, passed through
  // unnamed. 2 in the state byte means "no such record".
  std::optional<std::uint8_t> mode_2026;
  std::uint8_t mode_2026_state = 2;
  std::uint8_t tyre_age_laps = 0;
  std::uint8_t warnings = 0;
  std::uint8_t corner_cutting_warnings = 0;
  std::uint8_t penalty_s = 0;  // time penalties still to be added
  std::uint8_t unserved_drive_throughs = 0;
  std::uint8_t unserved_stop_gos = 0;

  bool operator==(const F1CarState&) const = default;
};

// The kinds of a penalty announcement. `reason` is the infringement word
// with every "_" replaced by a blank.
struct F1PenaltyIssued {
  std::string label;  // "Stop/Go", "Time Penalty" or "Drive Thru"
  std::string reason;
  double seconds = 0;  // 0 for a drive-through

  bool operator==(const F1PenaltyIssued&) const = default;
};
struct F1PenaltyWarning {
  std::string reason;
  std::uint8_t count = 0;  // 1 for the car's first warning in the list, then 2, 3 ...

  bool operator==(const F1PenaltyWarning&) const = default;
};
struct F1PenaltyServed {
  bool operator==(const F1PenaltyServed&) const = default;
};
struct F1PenaltyDisqualified {
  bool operator==(const F1PenaltyDisqualified&) const = default;
};
using F1PenaltyKind =
    std::variant<F1PenaltyIssued, F1PenaltyWarning, F1PenaltyServed, F1PenaltyDisqualified>;

struct F1PenaltyEvent {
  // "f1:" then the session time with two decimals, the car index, the
  // penalty word and the infringement word, each after ":".
  std::string id;
  F1PenaltyKind kind;
  std::uint8_t car_id = 0;

  bool operator==(const F1PenaltyEvent&) const = default;
};

// One of the player's collisions.
struct F1ContactEvent {
  // "f1c:" then the session time with two decimals, ":" and the other car's index.
  std::string id;
  std::optional<std::string> other_driver;
  double severity = 0;

  bool operator==(const F1ContactEvent&) const = default;
};

}  // namespace wendivalo::snapshot
