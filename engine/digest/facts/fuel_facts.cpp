#include "engine/digest/facts/fuel_facts.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/joined_key.h"
#include "engine/digest/facts/fact_values.h"
#include "engine/digest/fuel_tanks.h"
#include "engine/features/feature_registry.h"
#include "engine/verdicts/fuel_verdict.h"
#include "engine/verdicts/fuel_verdict_facts.h"

namespace wendivalo::engine {

namespace {

using snapshot::PlayerSnapshot;

// Below this an energy use a lap is noise, not a measurement.
constexpr double kEnergyUseMin = 0.001;
// A remembered best lap stretched by traffic and tyre wear over a race.
constexpr double kRaceLapStretch = 1.02;
constexpr double kRememberedLapMinS = 20;
constexpr double kTimeLeftMinS = 60;
// More saving than this a lap cannot be driven: the stop is the answer then.
constexpr double kSavePctMax = 15;

std::optional<double> positive(const std::optional<double>& v) {
  if (v && *v > 0) return v;
  return std::nullopt;
}

// Whole laps a content lasts; a reading that is not a number gives nothing.
void whole_laps_fact(const FactsOut& facts, std::string_view key, double laps) {
  if (!std::isnan(laps)) fact_whole(facts, key, fuel_whole_laps(laps));
}

// The use a lap remembered from an earlier session on this track with this
// car, when it may stand in.
const FuelMemory* event_memory(const FactsFrame& frame, const PlayerSnapshot& player) {
  const std::optional<FuelMemory>& memory = frame.digest.fuel_memory;
  if (!memory || !(memory->fuel_per_lap > 0) || !feature_on("s4.event_fuel")) return nullptr;
  const std::string& car = player.car_model.empty() ? frame.car.vehicle : player.car_model;
  if (!base::joined_key_is(memory->key, {frame.snapshot.session.track_name, car})) return nullptr;
  return &*memory;
}

void litre_facts(const FactsFrame& frame, const PlayerSnapshot& player, bool laps_usable,
                 const FactsOut& facts) {
  fact_fixed(facts, "fuel_l", player.fuel, 0);
  if (const auto use = positive(frame.digest.fuel_lap_use.use_per_lap)) {
    fact_fixed(facts, "fuel_lap_l", *use, 1);
    if (laps_usable) fact_fixed(facts, "fuel_race_l", std::ceil(*frame.laps_left * *use), 0);
    return;
  }
  const FuelMemory* memory = event_memory(frame, player);
  if (!memory) return;
  fact_fixed(facts, "fuel_lap_l", memory->fuel_per_lap, 1);
  fact_set(facts, "fuel_from", "an earlier session of this event");
  std::optional<double> to_cover;
  const snapshot::SessionSnapshot& session = frame.snapshot.session;
  if (laps_usable) {
    to_cover = *frame.laps_left;
  } else if (session.session_kind == snapshot::SessionKind::race &&
             session.time_left_s > kTimeLeftMinS && memory->best_lap &&
             *memory->best_lap > kRememberedLapMinS) {
    to_cover = std::ceil(session.time_left_s / (*memory->best_lap * kRaceLapStretch));
  }
  // An older figure: one lap more in hand than a measured use asks for.
  if (to_cover)
    fact_fixed(facts, "fuel_race_l", std::ceil((*to_cover + 1) * memory->fuel_per_lap), 0);
}

void verdict_facts(const FactsFrame& frame, bool laps_usable, const FactsOut& facts) {
  const std::optional<FuelVerdict> verdict = digest_fuel_verdict(
      frame.digest, frame.car.driver, frame.snapshot, laps_usable, frame.laps_left.value_or(0));
  if (!verdict) return;
  const auto lap = static_cast<std::uint16_t>(std::max<std::int16_t>(frame.car.laps, 0));
  auto held = frame.digest.held_verdicts.borrow();
  fuel_verdict_facts(facts, *held, verdict, lap, frame.car.in_pits);
}

void energy_laps_fact(const FactsFrame& frame, const PlayerSnapshot& player,
                      const FactsOut& facts) {
  const std::optional<double> use = digest_energy_use_per_lap(frame.digest, frame.car.driver);
  if (use && *use > kEnergyUseMin) whole_laps_fact(facts, "energy_laps", player.virtual_energy / *use);
}

struct SaveTank {
  std::optional<double> use;  // a lap
  std::optional<double> last_lap;
  double now = 0;
  double capacity = 0;
  double scale = 1;  // to the unit spoken
  std::string_view save_key, target_key, over_key, on_target_key;
};

// How much less a lap the tank must use to reach the flag, counting the stops
// that will refill it anyway, and whether the last lap kept to that.
void save_facts(const SaveTank& tank, double laps_left, double margin_laps, const FactsOut& facts) {
  if (!tank.use || !(*tank.use > 0) || !(tank.now > 0)) return;
  const double use = *tank.use;
  const double full = tank.capacity / use;
  const double need = laps_left + margin_laps;
  double refills = 0;
  if (full > 0) refills = std::max(std::max(std::ceil((need - tank.now / use) / full), 0.0) - 1, 0.0);
  const double target = tank.now / (need - refills * full);
  if (!(use > target)) return;
  const double save_pct = (1 - target / use) * 100;
  if (save_pct > kSavePctMax) return;
  fact_fixed(facts, tank.save_key, std::ceil(save_pct), 0);
  fact_fixed(facts, tank.target_key, tank.scale * target, 1);
  if (!tank.last_lap) return;
  const double over = tank.scale * (*tank.last_lap - target);
  const double threshold = std::max(tank.scale * target * 0.02, 0.05);
  if (over > threshold)
    fact_fixed(facts, tank.over_key, std::max(over, 0.1), 1);
  else
    fact_yes(facts, tank.on_target_key);
}

}  // namespace

void facts_fuel(const FactsFrame& frame, const FactsOut& facts) {
  if (!frame.snapshot.player) return;
  const PlayerSnapshot& player = *frame.snapshot.player;
  const DigestState& digest = frame.digest;
  const bool laps_usable = laps_left_usable(frame.laps_left);

  if (const std::optional<double> laps = digest_fuel_tank_laps(digest, player))
    whole_laps_fact(facts, "fuel_laps", *laps);
  if (player.fuel > 0 && frame.snapshot.sim != snapshot::Sim::f1 && feature_on("s4.fuel_litres"))
    litre_facts(frame, player, laps_usable, facts);
  verdict_facts(frame, laps_usable, facts);
  energy_laps_fact(frame, player, facts);

  if (!laps_usable || player.in_pit_lane) return;
  save_facts({digest.fuel_lap_use.use_per_lap, digest.fuel_last_lap, player.fuel,
              player.fuel_capacity, 1, "fuel_save_pct", "fuel_target", "fuel_over",
              "fuel_on_target"},
             *frame.laps_left, digest.fuel_margin_laps, facts);
  save_facts({digest.energy_lap_use.use_per_lap, digest.energy_last_lap, player.virtual_energy, 1.0,
              100, "energy_save_pct", "energy_target", "energy_over", "energy_on_target"},
             *frame.laps_left, digest.fuel_margin_laps, facts);
}

}  // namespace wendivalo::engine
