// The player's car as the engineer talks about it: controls, compounds,
// pressures, brake, oil and tyre temperatures, the optimal tyre temperature,
// the battery and the penalty count. The brain context sends the fields in
// declaration order; an absent optional is not sent.
//
//   CarView view = digest_car_view(*snap.player, me->penalty_count);
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/digest/digest_state.h"
#include "snapshot/game_snapshot.h"
#include "snapshot/player_snapshot.h"

namespace wendivalo::engine {

// A driver-adjustable setting the game reports: its step and highest step.
struct SettingStep {
  std::uint8_t value = 0;
  std::uint8_t max = 0;

  bool operator==(const SettingStep&) const = default;
};

struct CarView {
  std::uint8_t tc = 0;
  std::uint8_t abs = 0;
  std::uint8_t motor_map = 0;
  std::uint8_t tc_max = 0;
  std::uint8_t abs_max = 0;
  std::optional<SettingStep> tc_cut;
  std::optional<SettingStep> tc_slip;
  // "soft", or "soft front, medium rear" when the left-hand wheels differ.
  std::string compound;
  std::array<double, 4> tyre_pressures_kpa{};  // FL, FR, RL, RR, rounded
  std::array<double, 2> brakes_c{};            // hotter front, hotter rear, rounded
  double oil_c = 0;                            // rounded
  std::int16_t penalties = 0;
  std::array<double, 4> tyres_c{};  // carcass temperatures, FL, FR, RL, RR, rounded
  double tyre_optimal_c = 92.0;     // not rounded
  std::optional<SettingStep> anti_roll_bar_front;
  std::optional<SettingStep> anti_roll_bar_rear;
  std::optional<SettingStep> brake_migration;
  std::optional<double> battery_pct;  // rounded; only with a battery reading

  bool operator==(const CarView&) const = default;
};

// Condenses the player's telemetry. Pure; `penalties` is passed through.
CarView digest_car_view(const snapshot::PlayerSnapshot& player, std::int16_t penalties);

// The view of the player's car for the digest's moments; none without a
// player car or player telemetry. A penalty outstanding since the first tick
// that has not yet held reads 0 (s1.penalty_held with s1.before_green).
std::optional<CarView> digest_player_car_view(const DigestState& state,
                                              const snapshot::GameSnapshot& snapshot);

}  // namespace wendivalo::engine
