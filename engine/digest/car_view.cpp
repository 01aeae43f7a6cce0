/*
 * Condenses the player's telemetry into a CarView: pressures and temperatures are rounded, apart
 * from the optimal tyre temperature, and a setting without a highest step is left out.
 * digest_player_car_view finds the player's car, has digest_car_view build the view with the raw
 * penalty count, and only then applies the penalty switches. That keeps digest_car_view free of
 * switches and digest state.
 */
#include "engine/digest/car_view.h"

#include <cstddef>

#include "base/numbers.h"
#include "engine/features/feature_registry.h"
#include "engine/records/tyre_band.h"

namespace wendivalo::engine {

namespace {

using snapshot::PlayerSnapshot;

// A setting is known when the game gives it a highest step.
std::optional<SettingStep> setting(std::uint8_t value, std::uint8_t max) {
  // A value of 0 with a maximum of 10 is a real step 0; a maximum of 0 gives no setting, whatever
  // the value.
  if (max == 0) return std::nullopt;
  return SettingStep{value, max};
}

std::string compound_text(const PlayerSnapshot& player) {
  // Wheels run FL, FR, RL, RR, so 0 and 2 stand for the axles; a differing right-hand tyre does
  // not show.
  const std::string& front = player.wheels[0].compound;
  const std::string& rear = player.wheels[2].compound;
  if (front == rear) return front;
  return front + " front, " + rear + " rear";
}

}  // namespace

CarView digest_car_view(const PlayerSnapshot& player, std::int16_t penalties) {
  const snapshot::CarAids& aids = player.aids;
  CarView view;
  view.tc = aids.tc;
  view.abs = aids.abs;
  view.motor_map = aids.motor_map;
  view.tc_max = aids.tc_max;
  view.abs_max = aids.abs_max;
  view.tc_cut = setting(aids.tc_cut, aids.tc_cut_max);
  view.tc_slip = setting(aids.tc_slip, aids.tc_slip_max);
  view.compound = compound_text(player);
  for (std::size_t w = 0; w < 4; ++w) {
    view.tyre_pressures_kpa[w] = base::round_half_away(player.wheels[w].pressure_kpa);
    view.tyres_c[w] = base::round_half_away(player.wheels[w].carcass_temp_c);
  }
  view.brakes_c[0] = base::round_half_away(
      base::nan_max(player.wheels[0].brake_temp_c, player.wheels[1].brake_temp_c));
  view.brakes_c[1] = base::round_half_away(
      base::nan_max(player.wheels[2].brake_temp_c, player.wheels[3].brake_temp_c));
  view.oil_c = base::round_half_away(player.oil_temp_c);
  view.penalties = penalties;
  view.tyre_optimal_c = tyre_optimal_temp(player);
  view.anti_roll_bar_front = setting(aids.anti_roll_bar_front, aids.anti_roll_bar_front_max);
  view.anti_roll_bar_rear = setting(aids.anti_roll_bar_rear, aids.anti_roll_bar_rear_max);
  view.brake_migration = setting(aids.brake_migration, aids.brake_migration_max);
  // The reading is a fraction: 0.634 becomes 63.
  if (player.battery)
    view.battery_pct = base::round_half_away(static_cast<double>(*player.battery) * 100.0);
  return view;
}

std::optional<CarView> digest_player_car_view(const DigestState& state,
                                              const snapshot::GameSnapshot& snapshot) {
  const snapshot::CarSnapshot* me = snapshot::player_car(snapshot);
  if (!me || !snapshot.player) return std::nullopt;
  CarView view = digest_car_view(*snapshot.player, me->penalty_count);
  if (feature_on("s1.penalty_held")) {
    // Zero needs both switches on and the early clock set; otherwise the raw count stays.
    const bool held_back = state.early_penalty_clock && feature_on("s1.before_green");
    view.penalties = held_back ? std::int16_t{0} : me->penalty_count;
  }
  return view;
}

}  // namespace wendivalo::engine
