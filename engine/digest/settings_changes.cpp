/*
 * Finds a single control change framed by two steady laps on each side and puts its effect into
 * words. settings_changes_seen works back from the newest lap: it checks the newest pair, gets the
 * earlier pair from before_pair_start, and gives up unless exactly one control differs between
 * them. The averaged effects then go to settings_change_words, which picks wheelspin or lock-ups
 * by the kind of change. settings_change_pending reads the same laps to tell whether a new setting
 * is still waiting for its laps. Laps run from oldest to newest, and nothing is kept between
 * calls.
 */
#include "engine/digest/settings_changes.h"

#include <cmath>
#include <cstddef>
#include <vector>

#include "base/numbers.h"

namespace wendivalo::engine {
namespace {

// Used for the wording and for the pending test. The pairs in settings_changes_seen are fixed at
// two laps by their indexes, so this number cannot be changed alone.
constexpr std::size_t kLapsEachSide = 2;

ControlSetting setting_of(const ControlLap& lap) { return {lap.bias, lap.tc, lap.abs}; }

// Bias is a measured fraction, so only a move of at least kBiasStep counts, while TC and ABS count
// on any difference. Two controls changed together give 2 and are refused, since the effect could
// not be put down to either.
bool differ_in_one_control(const ControlSetting& a, const ControlSetting& b) {
  const int changed = (a.tc != b.tc ? 1 : 0) + (a.abs != b.abs ? 1 : 0) +
                      (std::fabs(a.bias - b.bias) >= kBiasStep ? 1 : 0);
  return changed == 1;
}

// A NaN bias has to be refused here: every comparison with it is false, so differ_in_one_control
// would take it for an unchanged bias.
bool steady_pair(const ControlLap& x, const ControlLap& y) {
  return x.unchanged && y.unchanged && !std::isnan(x.bias) &&
         same_control_setting(setting_of(x), setting_of(y));
}

std::uint32_t mean_count(std::uint32_t a, std::uint32_t b) {
  // Adding as doubles keeps two large counts from wrapping in 32 bits. Counts of 1 and 2 average
  // 1.5 and give 2.
  return base::saturating_cast<std::uint32_t>(
      base::round_half_away((static_cast<double>(a) + static_cast<double>(b)) / 2));
}

// The index of the older lap of the steady pair before the after pair
// (e[n-2], e[n-1]); at most two laps moved during are passed over.
std::optional<std::size_t> before_pair_start(const std::vector<ControlLap>& e) {
  // Needs at least three laps, which the caller checks before calling.
  const std::size_t n = e.size();
  const ControlLap& previous = e[n - 3];
  if (previous.unchanged) {
    // An equal setting on the lap before means the newest pair is not the first at this setting,
    // so each change is reported for one lap only and not again on later ones.
    if (same_control_setting(setting_of(previous), setting_of(e[n - 2]))) return std::nullopt;
    if (n < 4) return std::nullopt;
    return n - 4;
  }
  if (n < 4) return std::nullopt;
  if (e[n - 4].unchanged) {
    if (n < 5) return std::nullopt;
    return n - 5;
  }
  if (n < 6) return std::nullopt;
  // Two moved laps are skipped here without looking further back; if the lap before them was moved
  // as well, the caller's steady_pair test rejects the pair.
  return n - 6;
}

std::string spin_words(double s0, double s1) {
  // Both values would print as 0.0, so a comparison would say nothing. Above that, 1.2 s to 1.0 s
  // is "about the same" and 1.2 s to 0.8 s is "less".
  if (s0 < 0.05 && s1 < 0.05)
    return "no rear wheelspin on either side, so the wheels show no difference";
  const char* word = std::fabs(s1 - s0) < 0.3 ? "about the same" : s0 > s1 ? "less" : "more";
  return "rear wheelspin " + base::format_fixed(s0, 1) + " s a lap before, " +
         base::format_fixed(s1, 1) + " s after (" + word + ")";
}

std::string lock_words(const LapEffects& before, const LapEffects& after) {
  const std::uint32_t f0 = before.front_locks, f1 = after.front_locks;
  const std::uint32_t r0 = before.rear_locks, r1 = after.rear_locks;
  // The fronts decide first.
  const char* word = "less locking";
  if (f1 > f0 || (f1 == f0 && r1 > r0) || (f1 < f0 && r1 > r0))
    word = "more locking";
  else if (f1 == f0 && r1 == r0)
    word = "about the same";
  return "lockups a lap, fronts " + std::to_string(f0) + " before and " + std::to_string(f1) +
         " after, rears " + std::to_string(r0) + " and " + std::to_string(r1) + " (" + word + ")";
}

}  // namespace

LapEffects lap_effects_mean(const ControlLap& a, const ControlLap& b) {
  return {(a.rear_spin_s + b.rear_spin_s) / 2, mean_count(a.front_locks, b.front_locks),
          mean_count(a.rear_locks, b.rear_locks)};
}

std::optional<SettingChange> settings_changes_seen(const ControlLaps& laps) {
  const std::vector<ControlLap>& e = laps.laps;
  const std::size_t n = e.size();
  if (n < 3 || !steady_pair(e[n - 2], e[n - 1])) return std::nullopt;
  const std::optional<std::size_t> b = before_pair_start(e);
  // With laps at TC 4, 4, one moved lap, then 5, 5, the after pair starts at index 3 and the
  // before pair at 0.
  if (!b || !steady_pair(e[*b], e[*b + 1])) return std::nullopt;

  const ControlSetting before = setting_of(e[*b]);
  const ControlSetting after = setting_of(e[n - 2]);
  if (!differ_in_one_control(before, after)) return std::nullopt;

  SettingChange change;
  // Exactly one control differs at this point, so if it is neither TC nor ABS it must be the bias.
  change.kind = before.tc != after.tc ? "tc" : before.abs != after.abs ? "abs" : "bias";
  change.before = before;
  change.after = after;
  change.before_effects = lap_effects_mean(e[*b], e[*b + 1]);
  change.after_effects = lap_effects_mean(e[n - 2], e[n - 1]);
  return change;
}

std::string settings_change_words(const SettingChange& change) {
  std::string what;
  std::string effect;
  if (change.kind == "tc") {
    what = "TC " + std::to_string(change.before.tc) + " to " + std::to_string(change.after.tc);
    effect = spin_words(change.before_effects.rear_spin_s, change.after_effects.rear_spin_s);
  } else {
    if (change.kind == "abs")
      what = "ABS " + std::to_string(change.before.abs) + " to " + std::to_string(change.after.abs);
    else  // the bias is the rear share: a fall moves it forward
      what = std::string("brake bias moved ") +
             (change.before.bias > change.after.bias ? "forward" : "rearward");
    effect = lock_words(change.before_effects, change.after_effects);
  }
  return "your change, " + what + ", read over " + std::to_string(kLapsEachSide) +
         " laps each side: " + effect +
         "; the lap time is not the measure (tyres and fuel move it)";
}

bool settings_change_pending(const ControlLaps& laps) {
  if (!laps.latest) return false;
  const ControlSetting& latest = *laps.latest;
  std::size_t settled = 0;
  // Counts back from the newest lap and stops at the first that was moved during or ran another
  // setting. With laps at TC 4, 4, 5 and the control now at 5, one lap is settled and the older
  // laps differ, so the change is pending. If no lap in the ring differs, nothing is.
  for (auto lap = laps.laps.rbegin(); lap != laps.laps.rend(); ++lap) {
    if (!lap->unchanged || !same_control_setting(setting_of(*lap), latest)) break;
    ++settled;
  }
  if (settled >= kLapsEachSide) return false;
  for (const ControlLap& lap : laps.laps)
    if (!same_control_setting(setting_of(lap), latest)) return true;
  return false;
}

}  // namespace wendivalo::engine
