/*
 * Writes the facts about hits, car readings, control settings and tyre pressures. Hits come from
 * marks in the digest, readings and settings from the player's telemetry, and pressure advice from
 * the averages of a lap kept in the digest. A value that is unknown or implausible leaves its key
 * out, so readers have to treat a missing key as unknown. The advice on traction control also
 * reads slip facts already in the map, so it depends on what was built earlier.
 */
#include "engine/digest/facts/car_facts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/numbers.h"
#include "engine/digest/facts/fact_values.h"
#include "engine/digest/hit_damage.h"
#include "engine/features/feature_registry.h"
#include "engine/knowledge/car_control_facts.h"
#include "engine/records/impact.h"
#include "engine/verdicts/impact_severity.h"

namespace wendivalo::engine {
namespace {

using snapshot::PlayerSnapshot;
using snapshot::Sim;

// Strictly less than: a hit at 100.0 is recent at 129.9 and no longer at 130.0.
constexpr double kRecentHitS = 30;
constexpr std::uint8_t kIncidentPlacesLost = 3;
constexpr double kKpaToPsi = 0.145038;
// Both ends are inclusive. A NaN pressure fails either comparison and so is never plausible.
constexpr double kPlausibleKpaLow = 80;
constexpr double kPlausibleKpaHigh = 400;
constexpr double kGt3PsiLow = 24.7;
constexpr double kGt3PsiHigh = 26.8;
// The midpoint of the two limits above; it has to move with them.
constexpr double kGt3PsiMiddle = 25.75;

// Indexed by the severity number, so the order must stay from mildest to worst.
constexpr std::array<std::string_view, 4> kSeverityWords = {"touch", "light", "felt", "heavy"};

// Rounds before formatting so that halves go away from zero: 2.5 is written as 3.
void fact_rounded(const FactsOut& facts, std::string_view key, double value) {
  fact_fixed(facts, key, base::round_half_away(value), 0);
}

// Each wheel is rounded to whole kPa before the axle mean is taken: 181.4 and 182.6 become 181 and
// 183, mean 182, written as 26.4 psi.
void write_pressures(const PlayerSnapshot& player, const FactsOut& facts) {
  std::array<double, 4> kpa{};
  for (std::size_t w = 0; w < 4; ++w) kpa[w] = base::round_half_away(player.wheels[w].pressure_kpa);
  const bool plausible_check = feature_on("s3.facts_plausible");
  const double front = (kpa[0] + kpa[1]) / 2;
  const double rear = (kpa[2] + kpa[3]) / 2;
  const bool all_plausible = std::all_of(kpa.begin(), kpa.end(), [](double p) {
    return p >= kPlausibleKpaLow && p <= kPlausibleKpaHigh;
  });
  // With the plausibility check on, one bad wheel withholds the psi facts of both axles, because a
  // mean would hide which wheel was wrong. The single-wheel keys below are judged one by one.
  if (front > 0 && rear > 0 && (!plausible_check || all_plausible)) {
    fact_fixed(facts, "front_psi", front * kKpaToPsi, 1);
    fact_fixed(facts, "rear_psi", rear * kKpaToPsi, 1);
  }
  constexpr std::array<std::string_view, 4> kKeys = {"fl_kpa", "fr_kpa", "rl_kpa", "rr_kpa"};
  for (std::size_t w = 0; w < 4; ++w) {
    const bool known = plausible_check ? kpa[w] >= kPlausibleKpaLow : kpa[w] > 0;
    if (known) fact_fixed(facts, kKeys[w], kpa[w], 0);
  }
}

void write_settings(const snapshot::GameSnapshot& snapshot, const snapshot::CarSnapshot& car,
                    const PlayerSnapshot& player, const FactsOut& facts) {
  const snapshot::CarAids& aids = player.aids;
  if (snapshot.sim == Sim::iracing) {
    // The knowledge lookup needs a model name; the car's entry in the field supplies it when the
    // telemetry has none.
    const std::string_view model = player.car_model.empty() ? std::string_view(car.vehicle)
                                                            : std::string_view(player.car_model);
    cars_kb_control_facts(model, aids.tc, aids.abs, facts);
  } else {
    fact_whole(facts, "tc", aids.tc);
    fact_whole(facts, "abs", aids.abs);
    fact_whole(facts, "tc_max", aids.tc_max);
    fact_whole(facts, "abs_max", aids.abs_max);
  }
  if (snapshot.sim == Sim::lmu) fact_whole(facts, "motor_map", aids.motor_map);
  // A maximum of zero leaves the setting out, so that a control without a range is not reported as
  // being at some position.
  if (aids.tc_cut_max != 0) fact_whole(facts, "tc_cut", aids.tc_cut);
  if (aids.tc_slip_max != 0) fact_whole(facts, "tc_slip", aids.tc_slip);
  if (aids.anti_roll_bar_front_max != 0) fact_whole(facts, "arb_front", aids.anti_roll_bar_front);
  if (aids.anti_roll_bar_rear_max != 0) fact_whole(facts, "arb_rear", aids.anti_roll_bar_rear);
}

// Which way to turn the TC after the rears spun up.
std::optional<std::string_view> tc_way(const snapshot::GameSnapshot& snapshot,
                                       const PlayerSnapshot& player, const Facts& facts) {
  const std::optional<std::string_view> kind = fact_text(facts, "slip_kind");
  const std::optional<std::string_view> what = fact_text(facts, "slip_what");
  // A missing slip_kind also differs from "spin", so without a recorded slip there is no advice.
  // Only a spin whose description mentions the rears goes on.
  if (kind != "spin" || !what || what->find("rears") == std::string_view::npos) return std::nullopt;
  if (!feature_on("s4.tc_way")) return std::nullopt;
  const snapshot::CarAids& aids = player.aids;
  if (snapshot.sim == Sim::iracing) return facts_tc_scale(facts, aids.tc);
  // Without a known maximum, "up" and "top" cannot be told apart.
  if (aids.tc_max == 0) return std::nullopt;
  if (feature_on("sk.car_controls")) return car_controls_tc_word(snapshot, aids.tc, aids.tc_max);
  // Setting 3 of 10 gives "up"; 10 of 10 gives "top", as there is nothing left to add.
  return aids.tc < aids.tc_max ? "up" : "top";
}

}  // namespace

void facts_hits(const FactsFrame& frame, const FactsOut& facts) {
  const DigestState& digest = frame.digest;
  const std::optional<double>& hit_at = digest.last_hit_at;
  // Measured against the last tick, not the wall clock, because both times are on the digest's
  // running clock.
  const bool hit_recent = hit_at && digest.last_tick_at - *hit_at < kRecentHitS;
  if (hit_at) {
    fact_fixed(facts, "damage_t", *hit_at, 1);
    // Before the first completed lap there is no lap end to compare with, so the hit belongs to
    // the current lap.
    if (!digest.lap_done_at || *hit_at > *digest.lap_done_at) fact_yes(facts, "hit_this_lap");
    if (hit_recent) fact_yes(facts, "hit_recent");

    const bool ladder = feature_on("pe.impact_ladder");
    const DamagePicture record = digest_hit_picture(digest, frame.snapshot.player);
    const bool by_dents = hit_heavy_by_dents(record.dents);
    // Force alone never makes a hit heavy: there must be dents too, and the feature that judges by
    // dents must be off. The limit is lower when the impact ladder is on.
    const bool by_force = !feature_on("s4.heavy_by_dents") && !record.dents.empty() &&
                          digest.hit_impact_peak >= (ladder ? 4000 : 5000);
    bool heavy = by_force || by_dents;
    if (ladder) {
      const ImpactBurstMark& burst = digest.impact_burst_at_hit;
      const std::uint8_t severity = impact_severity(digest_hit_burst(digest), record);
      // Severities above 3 are capped to the last word, which also keeps the index inside the
      // table.
      fact_set(facts, "impact_severity",
               std::string(kSeverityWords[std::min<std::size_t>(severity, 3)]));
      fact_whole(facts, "impact_n", burst.count);
      // A force the game reported as NaN has no number to say.
      if (std::isfinite(burst.peak)) fact_rounded(facts, "impact_max", burst.peak);
      if (std::isfinite(burst.sum)) fact_rounded(facts, "impact_sum", burst.sum);
      heavy = heavy || hit_broke_car(record);
    }
    if (heavy) fact_yes(facts, "heavy_hit");
  }
  // Outside the hit branch on purpose of the result: losing three places counts as an incident
  // even when no hit was recorded.
  if (hit_recent || frame_places_lost(frame) >= kIncidentPlacesLost) {
    fact_yes(facts, "incident");
  }
}

void facts_readings(const FactsFrame& frame, const FactsOut& facts) {
  if (!frame.snapshot.player) return;
  const PlayerSnapshot& player = *frame.snapshot.player;
  const auto& wheels = player.wheels;

  if (player.water_temp_c > 0) fact_fixed(facts, "water_c", player.water_temp_c, 0);
  std::optional<double> hottest;
  for (const snapshot::WheelSnapshot& wheel : wheels) {
    // A value of -100 or lower is no reading, and NaN fails the comparison too. The hottest stays
    // unset if no wheel passes.
    if (wheel.brake_temp_c > -100 && (!hottest || wheel.brake_temp_c > *hottest))
      hottest = wheel.brake_temp_c;
  }
  if (hottest) fact_fixed(facts, "brake_c", *hottest, 0);
  write_pressures(player, facts);
  if (player.oil_temp_c > 0) fact_rounded(facts, "oil_c", player.oil_temp_c);
  const double front_brake = base::nan_max(wheels[0].brake_temp_c, wheels[1].brake_temp_c);
  const double rear_brake = base::nan_max(wheels[2].brake_temp_c, wheels[3].brake_temp_c);
  // Front and rear are written as a pair or not at all, so a reader never compares one axle with a
  // missing other.
  if (front_brake > -100 && rear_brake > -100) {
    fact_rounded(facts, "front_brake_c", front_brake);
    fact_rounded(facts, "rear_brake_c", rear_brake);
  }
  write_settings(frame.snapshot, frame.car, player, facts);
  // Must follow write_settings, since for iRacing the answer is looked up through the facts map.
  if (const auto way = tc_way(frame.snapshot, player, facts)) {
    fact_set(facts, "tc_way", std::string(*way));
  }
  fact_whole(facts, "dents_now",
             std::count_if(player.dents.begin(), player.dents.end(),
                           [](std::uint8_t level) { return level != 0; }));
}

void facts_pressure_targets(const FactsFrame& frame, const FactsOut& facts) {
  const DigestState& digest = frame.digest;
  const snapshot::GameSnapshot& snapshot = frame.snapshot;
  if (!feature_on("s4.pressure_target")) return;
  if (snapshot.session.session_kind != snapshot::SessionKind::practice) return;
  const bool in_pits = frame.car.in_garage || (snapshot.player && snapshot.player->in_pit_lane);
  // Targets are given only while the car stands in the garage or pit lane in practice, and only
  // for a class whose name contains GT3.
  if (!in_pits || frame.car.class_.find("GT3") == std::string::npos) return;
  if (!digest.lap_pressures) return;

  const double front = digest.lap_pressures->front * kKpaToPsi;
  const double rear = digest.lap_pressures->rear * kKpaToPsi;
  // A broken reading in the lap's average gives no target talk at all.
  if (!std::isfinite(front) || !std::isfinite(rear)) return;
  fact_fixed(facts, "run_front_psi", front, 1);
  fact_fixed(facts, "run_rear_psi", rear, 1);
  fact_fixed(facts, "psi_target_lo", kGt3PsiLow, 1);
  fact_fixed(facts, "psi_target_hi", kGt3PsiHigh, 1);
  const auto advise = [&](double psi, std::string_view change_key, std::string_view way_key) {
    // Pressures on the limits themselves need no change.
    if (!(psi < kGt3PsiLow || psi > kGt3PsiHigh)) return;
    // The change aims at the middle of the window, not its nearest edge: 27.15 psi gives 1.4 down,
    // 24.35 psi gives 1.4 up, and 24.9 psi gives nothing.
    fact_fixed(facts, change_key, std::abs(psi - kGt3PsiMiddle), 1);
    fact_set(facts, way_key, psi - kGt3PsiMiddle > 0 ? "down" : "up");
  };
  advise(front, "psi_front_change", "psi_front_way");
  advise(rear, "psi_rear_change", "psi_rear_way");
}

}  // namespace wendivalo::engine
