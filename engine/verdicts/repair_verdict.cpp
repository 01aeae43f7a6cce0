/*
 * Walks a fixed ladder of checks, where the first one that holds decides the call. The usable laps
 * and the payback are worked out before it, so an early answer still carries them. Danger outranks
 * the flag, and weighing the stop's cost against the measured loss comes last.
 */
#include "engine/verdicts/repair_verdict.h"

#include <cmath>

#include "base/numbers.h"

namespace wendivalo::engine {
namespace {

constexpr std::uint64_t kCleanLapsNeeded = 3;

}  // namespace

std::optional<RepairVerdict> verdict_repair(const RepairCase& c) {
  if (!c.damaged && !c.tyre_flat && !c.wheel_off) return std::nullopt;

  RepairVerdict out;
  // One whole lap is held back: 11.8 laps left give 10, and 0.5 gives 0.
  if (c.laps_left)
    out.usable_laps = base::saturating_cast<std::uint32_t>(
        std::fmax(std::floor(*c.laps_left) - 1, 0.0));  // fmax: NaN laps give 0
  if (out.usable_laps && *out.usable_laps > 0 && c.stop_cost_s)
    out.payback_s = base::round_half_away(10 * *c.stop_cost_s / *out.usable_laps) / 10;

  const auto verdict = [&out](std::string_view call, std::string_view reason) {
    out.call = call;
    out.reason = reason;
    return out;
  };
  if (c.tyre_flat || c.wheel_off || c.part_broken ||
      (c.suspension_worst && *c.suspension_worst >= 0.3))
    return verdict("box", "unsafe");
  if (c.at_flag) return verdict("stay", "last_lap");
  if (out.usable_laps && *out.usable_laps < 2) return verdict("stay", "no_payback");
  if (out.payback_s && *out.payback_s > 5.0) return verdict("stay", "break_even");
  if (c.fresh_light) return verdict("stay", "fresh_light");
  if (c.on_pace) return verdict("stay", "on_pace");
  if (!c.stop_cost_s || !c.laps_left)
    return verdict("unknown", c.laps_left ? "need_laps" : "no_laps");
  if (!c.loss_per_lap_s || c.clean_laps < kCleanLapsNeeded) return verdict("unknown", "need_laps");

  // A missing laps_left has returned by now, so usable_laps is set. Ten laps at 2 s lose 20 s: a
  // 15 s stop pays, but as a lower bound it is weighed as 22.5 s and stays unproven.
  const double loss_to_flag = *out.usable_laps * *c.loss_per_lap_s;
  if (*c.stop_cost_s > loss_to_flag) return verdict("stay", "cheaper");
  if (*c.stop_cost_s * 1.5 > loss_to_flag && c.cost_is_floor) return verdict("stay", "unproven");
  return verdict("box", "pays");
}

}  // namespace wendivalo::engine
