/*
 * Works out which pit call, if any, a new line has to agree with. A recent pit visit is weighed
 * before the remembered call, and damage newer than that visit cancels its effect. The remembered
 * call must then pass its own tests of age, damage and caution.
 */
#include "engine/guard/review/pit_call_hold.h"

#include "engine/features/feature_registry.h"
#include "engine/guard/claims/claim_readings.h"

namespace wendivalo::engine {
namespace {

constexpr double kPitCallHoldS = 90.0;

}  // namespace

std::optional<PitCallHeld> guard_pit_call_still_held(const std::optional<PitCallHeld>& held,
                                                     double now_s, std::optional<double> damage_t,
                                                     std::string_view caution, bool damage_newer,
                                                     const Facts& facts) {
  if (!held || now_s - held->t_s >= kPitCallHoldS) return std::nullopt;
  if (damage_t && held->t_s < *damage_t) return std::nullopt;
  if (held->caution != caution) return std::nullopt;
  // Newer damage without a flat tyre does not end the hold here: a call at 110 s for damage at 100
  // s still stands.
  if (damage_newer && fact_present(facts, "tyre_flat")) return std::nullopt;
  return held;
}

bool guard_damage_newer_than_pit(const GuardState& state, const Facts& facts) {
  if (!feature_on("s3.flat_breaks_hold")) return false;
  // A flat tyre counts as newer even when no damage time or pit visit is known; the time
  // comparison below needs both.
  if (fact_present(facts, "tyre_flat")) return true;
  const std::optional<double> damage_t = claim_fact_number(facts, "damage_t");
  return damage_t && state.pit_lane_at && *damage_t > *state.pit_lane_at;
}

PitCallMode final_check_held_pit_call(const GuardState& state, double now_s, const Facts& facts,
                                      bool answer) {
  if (answer && feature_on("s3.driver_stays")) return PitCallMode::none;
  const bool damage_newer = guard_damage_newer_than_pit(state, facts);
  const bool just_out =
      state.pit_lane_at && now_s - *state.pit_lane_at < kPitCallHoldS && !damage_newer;
  // Comes before the held call, so a box call made 60 s ago does not send the car back in when it
  // was in the pit lane 11 s ago.
  if (just_out) return PitCallMode::stay_out;
  const std::optional<PitCallHeld> held =
      guard_pit_call_still_held(state.pit_call_held, now_s, claim_fact_number(facts, "damage_t"),
                                fact_text(facts, "caution").value_or(""), damage_newer, facts);
  if (!held) return PitCallMode::none;
  return held->call == kCallBox ? PitCallMode::box : PitCallMode::stay_out;
}

}  // namespace wendivalo::engine
