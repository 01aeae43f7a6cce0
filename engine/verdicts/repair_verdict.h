// Whether a damaged car should box for repairs: unsafe damage always boxes;
// otherwise a stop must pay for itself against what the damage costs to the
// flag, measured over enough clean laps.
//
//   RepairCase{.laps_left = 11, .stop_cost_s = 15, .loss_per_lap_s = 2,
//              .clean_laps = 3, .damaged = true}  -> "box", "pays"
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace wendivalo::engine {

struct RepairCase {
  std::optional<double> laps_left;
  std::optional<double> suspension_worst;  // largest of the four readings, each at least 0
  std::optional<double> stop_cost_s;
  std::optional<double> loss_per_lap_s;    // measured since the hit
  std::uint64_t clean_laps = 0;            // laps measured since the hit
  bool damaged = false;
  bool at_flag = false;        // last lap or flag, with the no-repair-at-flag switch on
  bool tyre_flat = false;
  bool wheel_off = false;
  bool part_broken = false;    // damaged past the point where it must be repaired
  bool cost_is_floor = false;  // the stop cost is only a lower bound
  bool on_pace = false;        // still on the pre-hit pace
  bool fresh_light = false;    // a light hit has just happened
};

// `call`: "box", "stay", "unknown". `reason`: "unsafe", "last_lap",
// "no_payback", "break_even", "fresh_light", "on_pace", "cheaper",
// "unproven", "pays", "need_laps", "no_laps".
struct RepairVerdict {
  std::optional<double> payback_s;           // a lap's gain that pays the stop, to 0.1 s
  std::optional<std::uint32_t> usable_laps;  // laps left in which a repair can pay back
  std::string_view call;
  std::string_view reason;

  bool operator==(const RepairVerdict&) const = default;
};

// Nothing when there is no damage, flat tyre or wheel off to judge.
std::optional<RepairVerdict> verdict_repair(const RepairCase& repair);

}  // namespace wendivalo::engine
