/*
 * Works out what the damage costs per lap and to the flag, what a stop with repairs costs, and
 * from these whether to box or stay out. digest_damage_repair runs the steps in a fixed order,
 * because later steps read back facts that earlier ones wrote: lap_cost, then the cost to the
 * flag, then stop_cost and the break-even, then the verdict. The figures go into a RepairCase for
 * verdict_repair, and hold_repair_call may keep an earlier call in place of the new one. That
 * memory lives in the digest's held verdicts and outlasts a single run; feature switches can end
 * the run before the verdict.
 */
#include "engine/digest/facts/damage_repair.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/numbers.h"
#include "engine/digest/facts/fact_values.h"
#include "engine/features/feature_registry.h"
#include "engine/verdicts/damage_pace.h"
#include "engine/verdicts/repair_verdict.h"
#include "engine/verdicts/verdict_hold.h"

namespace wendivalo::engine {
namespace {

constexpr std::array<std::string_view, 4> kCornerNames = {"front left", "front right",
                                                          "rear left", "rear right"};
constexpr double kStopFloorS = 20;
constexpr double kOffPaceS = 0.3;  // a lap this much off the best is a loss
constexpr double kFieldDriftS = 0.1;
// Suspension damage is a fraction, so this is 3 percent; a smaller reading gets no fact but still
// reaches the verdict.
constexpr double kSuspensionWorthS = 0.03;

// A clean lap (no spin or near stop) that ended after the last hit, or any
// clean lap when no hit is known.
bool clean_since(const RecentLapMark& lap, const std::optional<double>& hit_at) {
  return !lap.slowed && (!hit_at || lap.at > *hit_at);
}

// The worst corner by the total order of numbers, the later of equals; a
// reading that is not a number is no reading (it would outrank every real one).
std::optional<std::size_t> worst_corner(const std::array<double, 4>& values) {
  // Readings of 0.1, NaN, 0.4 and 0.4 give index 3: the NaN is passed over and the later equal
  // wins. Four unusable readings give no corner at all.
  std::optional<std::size_t> worst;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (!std::isfinite(values[i])) continue;
    if (!worst || !base::total_order_less(values[i], values[*worst])) worst = i;
  }
  return worst;
}

// How the damage cost of a lap is known: measured by the damage-pace
// tracker, or the last (clean) lap against the best.
struct LapCost {
  // Empty means the loss is unknown, not zero. When measured is true this is always set, and
  // digest_damage_repair relies on that when it dereferences it.
  std::optional<double> per_lap_s;
  bool measured = false;
  std::string_view delta_key;  // the fact that stands for the lap against the best
};

// Starts from last_vs_best, moves to the last clean lap if the newest lap was slowed, and lets a
// measured cost override either. It also writes the facts that explain the choice, which
// pace_piece turns into words.
LapCost lap_cost(const DigestState& digest, const snapshot::CarSnapshot& car,
                 const FactsOut& facts) {
  LapCost cost{std::nullopt, false, "last_vs_best"};
  const auto& laps = digest.recent_lap_marks;
  if (feature_on("s4.damage_clean_lap") && !laps.empty() && laps.back().slowed) {
    cost.delta_key = "clean_vs_best";
    fact_yes(facts, "spin_lap");
    // A best lap within 0.001 s of the first lap is not used as a yardstick.
    const bool best_usable =
        car.best_lap_s && (!digest.first_lap_s ||
                           std::fabs(*car.best_lap_s - *digest.first_lap_s) > 0.001);
    // Searches from the newest lap backwards, so the most recent clean lap since the hit is the
    // one compared.
    const auto clean = std::find_if(laps.rbegin(), laps.rend(), [&](const RecentLapMark& lap) {
      return clean_since(lap, digest.last_hit_at);
    });
    // With no clean lap since the hit there is nothing to judge the damage by, so it is treated as
    // if the hit had come on this lap.
    if (clean == laps.rend()) {
      fact_yes(facts, "hit_this_lap");
    } else if (best_usable && clean->lap_s - *car.best_lap_s >= kOffPaceS) {
      // Small differences are left unwritten, as a missing delta later reads as being on pace.
      // Against a best of 90.0 s, a clean 90.5 writes 0.5 and a clean 90.2 writes nothing.
      fact_fixed(facts, "clean_vs_best", clean->lap_s - *car.best_lap_s, 1);
    }
  }
  cost.per_lap_s = facts_number(facts, cost.delta_key);

  if (!feature_on("s4.damage_proven")) return cost;
  const std::optional<DamageCost> measured = damage_pace_cost(digest.damage_pace);
  if (!measured) return cost;
  fact_fixed(facts, "damage_loss_lap_s", measured->cost_per_lap_s, 1);
  if (measured->class_drift_s) {
    const double drift = *measured->class_drift_s;
    if (std::fabs(drift) >= kFieldDriftS) {
      fact_fixed(facts, "damage_field_s", std::fabs(drift), 1);
      // The amount is written without its sign, so this word carries the direction: a positive
      // drift means the class got slower.
      fact_set(facts, "damage_field_way", drift > 0 ? "slower" : "quicker");
    } else {
      fact_set(facts, "damage_field_way", "same");
    }
  }
  if (measured->worst_sector) {
    fact_whole(facts, "damage_sector", measured->worst_sector->sector);
    fact_fixed(facts, "damage_sector_s", measured->worst_sector->loss_s, 1);
  }
  cost.per_lap_s = measured->cost_per_lap_s;
  cost.measured = true;
  return cost;
}

// The stop with repairs: the pit-lane loss when known, else at least the
// floor or the game's whole stop estimate; the game's repair share is added
// unless its whole estimate (which holds it) is known.
void stop_cost(const RestState& rest, const FactsOut& facts) {
  const bool whole_known = rest.pit_total && *rest.pit_total > 0;
  double base = 0;
  if (const std::optional<double> pit_loss = facts_number(facts, "pit_loss_s")) {
    base = *pit_loss;
  } else {
    base = whole_known ? std::max(kStopFloorS, *rest.pit_total) : kStopFloorS;
    fact_yes(facts, "stop_cost_floor");
  }
  const bool repair_known = rest.pit_damage && *rest.pit_damage > 0;
  const double added = repair_known && !whole_known ? *rest.pit_damage : 0.0;
  fact_fixed(facts, "stop_cost_s", base + added, 0);
}

// Clears the hold, the last verdict and the remembered call together, so that a later verdict
// isn't held back by a call made for damage that no longer gives one. The digest is const; the
// change goes through borrow().
void forget_repair_verdict(const DigestState& digest) {
  auto held = digest.held_verdicts.borrow();
  held->repair = HeldVerdict{};
  held->last_repair_verdict.reset();
  held->repair_call.reset();
}

// The call to write: the held one while a new call waits for its second lap.
struct WrittenCall {
  std::string_view call;
  std::string_view reason;
};

// Decides whether the situation has changed enough since the call was spoken to drop it at once,
// then lets verdict_hold choose between the held call and the new one.
WrittenCall hold_repair_call(const DigestState& digest, const snapshot::CarSnapshot& car,
                             const RepairVerdict& verdict, const std::optional<double>& cost,
                             const Facts& facts) {
  const std::string caution(fact_text(facts, "caution").value_or(std::string_view{}));
  auto held = digest.held_verdicts.borrow();
  bool declared = false;
  if (const std::optional<double> said_at = digest.repair_mark) {
    // The memory belongs to one spoken call, identified by its time. A new repair_mark starts it
    // afresh with the present loss and caution state as the baseline.
    if (!held->repair_call || held->repair_call->said_at != *said_at)
      held->repair_call = RepairCallMemory{cost, caution, *said_at, false};
    RepairCallMemory& memory = *held->repair_call;
    if (car.in_pits) memory.pits_passed = true;
    // Having been in the pits stays remembered, a different caution counts at once, and the loss
    // must move by 0.3 s: from 0.5 to 0.9 replaces the call, from 0.5 to 0.7 doesn't.
    declared = memory.pits_passed || memory.caution != caution ||
               (memory.loss_per_lap_s && cost && std::fabs(*memory.loss_per_lap_s - *cost) >= 0.3);
  } else {
    held->repair_call.reset();
  }
  const bool replace_now = declared || verdict.reason == "unsafe" ||
                           verdict.reason == "last_lap" || verdict.reason == "no_payback";
  // A "box" already held is protected only while a spoken call is on record.
  const bool keep_held = digest.repair_mark && held->repair.held == std::string_view("box");
  // The clamp must precede the cast, as a lap count of -1 would otherwise become 65535.
  const auto lap = static_cast<std::uint16_t>(std::max<std::int16_t>(car.laps, 0));
  const std::optional<std::string_view> said =
      verdict_hold(held->repair, verdict.call, lap, replace_now, keep_held);
  if (!said || *said == verdict.call) {
    held->last_repair_verdict = verdict;
    return {verdict.call, verdict.reason};
  }
  const auto& last = held->last_repair_verdict;
  // A held call needs the reason that went with it, or the text would pair "stay" with a reason
  // for boxing. The new reason is used only if no stored verdict matches the call.
  return {*said, last && last->call == *said ? last->reason : verdict.reason};
}

}  // namespace

void digest_damage_repair(const DigestState& digest, const snapshot::CarSnapshot& car,
                          const snapshot::PlayerSnapshot& player, bool laps_left_known,
                          double laps_left, bool at_flag, const FactsOut& facts) {
  const RestState& rest = digest.car_condition;
  const auto& dents = player.dents;
  const auto dented = std::count_if(dents.begin(), dents.end(), [](auto v) { return v > 0; });
  const auto badly = std::count_if(dents.begin(), dents.end(), [](auto v) { return v >= 2; });
  fact_whole(facts, "dented_panels", dented);
  if (badly > 0) fact_whole(facts, "badly_dented", badly);

  // The clamp keeps slight damage from showing as 0%: a fraction of 0.004 is written as 1.
  if (rest.vehicle_damage && *rest.vehicle_damage > 0)
    fact_fixed(facts, "damage_pct", std::clamp(100 * *rest.vehicle_damage, 1.0, 100.0), 0);

  std::optional<double> suspension_worst;
  if (rest.suspension_damage) {
    const std::optional<std::size_t> corner = worst_corner(*rest.suspension_damage);
    // Readings that exist but hold no usable number count as zero damage, while no readings at all
    // leave the value empty.
    suspension_worst = 0.0;
    if (corner) {
      const double worst = (*rest.suspension_damage)[*corner];
      suspension_worst = std::max(0.0, worst);
      if (worst >= kSuspensionWorthS) {
        fact_fixed(facts, "suspension_pct", std::max(1.0, 100 * worst), 0);
        fact_set(facts, "suspension_corner", std::string(kCornerNames[*corner]));
      }
    }
  }

  if (rest.pit_damage && *rest.pit_damage > 0) fact_fixed(facts, "repair_s", *rest.pit_damage, 0);

  const LapCost cost = lap_cost(digest, car, facts);

  // Laps that are not a number are not known.
  const bool laps_known = laps_left_known && std::isfinite(laps_left);
  // Counts whole laps, at least one: 12.7 laps at 0.5 s cost 6 s, and 0.4 of a lap still counts as
  // a full one.
  if (laps_known && cost.per_lap_s)
    fact_fixed(facts, "damage_cost_s", std::max(std::floor(laps_left), 1.0) * *cost.per_lap_s, 0);

  stop_cost(rest, facts);
  // At least one lap keeps the divisor from being zero. A 40 s stop with 12.7 laps left breaks
  // even at 40 / 12 = 3.3 s a lap.
  if (laps_known && laps_left >= 1) {
    if (const auto stop = facts_number(facts, "stop_cost_s"))
      fact_fixed(facts, "break_even_s", *stop / std::floor(laps_left), 1);
  }

  const std::optional<double> damage_to_flag = facts_number(facts, "damage_cost_s");
  const std::optional<double> stop_s = facts_number(facts, "stop_cost_s");
  const bool stop_dearer = damage_to_flag && stop_s && *stop_s > *damage_to_flag;
  const auto clean_since_hit = std::count_if(
      digest.recent_lap_marks.begin(), digest.recent_lap_marks.end(),
      [&](const RecentLapMark& lap) { return clean_since(lap, digest.last_hit_at); });
  // Without a measurement, a missing delta fact means on pace, which is also how it looks when no
  // clean lap exists. The verdict therefore asks for a clean lap as well.
  const bool on_pace = cost.measured ? *cost.per_lap_s < kOffPaceS
                                     : !fact_present(facts, cost.delta_key);

  const auto& wheels = player.wheels;
  const bool tyre_flat = std::any_of(wheels.begin(), wheels.end(), [](auto& w) { return w.flat; });
  const bool wheel_off =
      std::any_of(wheels.begin(), wheels.end(), [](auto& w) { return w.detached; });
  // A car with this record isn't stopped by its dents; its broken parts are judged from
  // f1_part_pct further down.
  const bool part_record = player.f1_car.has_value();
  bool dent_stops = badly > 0 && !part_record;
  // Two clean laps since the hit show that the car still drives, so deep dents then count against
  // it only if it is off its pace and the stop isn't dearer than the damage.
  if (dent_stops && feature_on("s4.dented_drives") && clean_since_hit >= 2)
    dent_stops = !stop_dearer && !on_pace;
  const bool drives = !tyre_flat && !wheel_off && !dent_stops;

  const bool floor = fact_present(facts, "stop_cost_floor");
  bool unproven = false;
  // A floor may be well below the real price, so a damage cost from 1 up to 1.5 times the floor
  // proves nothing. With a floor of 20 s that covers 20 to 29 s, and 30 s is past it.
  if (damage_to_flag && stop_s && floor && *stop_s <= *damage_to_flag &&
      *damage_to_flag < 1.5 * *stop_s) {
    fact_yes(facts, "stop_unproven");
    unproven = true;
  }
  const bool stay_ground = unproven || on_pace;

  const bool hit_now = fact_present(facts, "hit_this_lap");
  const bool verdict_on = feature_on("pe.repair_verdict");
  bool fresh_light = false;
  if (drives && feature_on("s4.fresh_stay_out") && hit_now) {
    const bool heavy = fact_present(facts, "heavy_hit");
    // With the verdict switched off, a fresh light hit gets the plain stay-out fact, and a heavy
    // one gets no advice from here.
    if (!verdict_on) {
      if (!heavy) fact_yes(facts, "repair_stay_out");
      return;
    }
    fresh_light = !heavy;
  } else if (!verdict_on) {
    if (drives && !hit_now && feature_on("s4.stay_out_holds") && (stop_dearer || stay_ground))
      fact_yes(facts, "repair_stay_out");
    return;
  }

  RepairCase repair;
  if (laps_known) repair.laps_left = laps_left;
  repair.suspension_worst = suspension_worst;
  repair.stop_cost_s = stop_s;
  repair.loss_per_lap_s = cost.per_lap_s;
  repair.clean_laps = digest.damage_pace.laps_after.size();
  repair.damaged = dented > 0;
  repair.at_flag = at_flag && feature_on("s4.no_repair_at_flag");
  repair.tyre_flat = tyre_flat;
  repair.wheel_off = wheel_off;
  const std::optional<double> part_pct = facts_number(facts, "f1_part_pct");
  // A worn part alone isn't enough: the loss must be measured and above 0.5 s a lap, so a guess
  // from a single lap can't mark the part as broken.
  repair.part_broken = part_record && part_pct && *part_pct >= 30 && cost.measured &&
                       *cost.per_lap_s > 0.5;
  repair.cost_is_floor = floor;
  repair.on_pace = clean_since_hit >= 1 && on_pace;
  repair.fresh_light = fresh_light;

  const bool hold_on = feature_on("pe.held_verdicts");
  const std::optional<RepairVerdict> verdict = verdict_repair(repair);
  if (!verdict) {
    if (hold_on) forget_repair_verdict(digest);
    return;
  }
  const WrittenCall written = hold_on
                                  ? hold_repair_call(digest, car, *verdict, cost.per_lap_s, facts)
                                  : WrittenCall{verdict->call, verdict->reason};
  fact_set(facts, "repair_verdict", std::string(written.call));
  fact_set(facts, "repair_why", std::string(written.reason));
  if (verdict->usable_laps) fact_whole(facts, "repair_payback", *verdict->usable_laps);
  if (verdict->payback_s) fact_fixed(facts, "repair_break_even_s", *verdict->payback_s, 1);
  // Follows the written call, not the new verdict, so this fact agrees with repair_verdict while
  // an older call is held.
  if (written.call == "stay") fact_yes(facts, "repair_stay_out");
}

}  // namespace wendivalo::engine
