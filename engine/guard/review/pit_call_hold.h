// The pit call a line is held against when it is said: straight out of the
// pits the car stays out, else the last box or stay-out call stands while it
// is fresh, under the same caution and with no damage after it.
//
//   pit_lane_at 11 s ago, no new damage: final_check_held_pit_call(...) -> stay_out
//   a box call 30 s ago, same caution:   final_check_held_pit_call(...) -> box
#pragma once

#include <optional>
#include <string_view>

#include "engine/guard/advice/final_check_sentences.h"
#include "engine/guard/review/guard_state.h"
#include "engine/records/facts.h"

namespace wendivalo::engine {

// The call kept while it is under 90 s old, made at or after the damage time
// (when one was read), under the same `caution` text, and not broken by a
// flat tyre newer than the pit visit.
std::optional<PitCallHeld> guard_pit_call_still_held(const std::optional<PitCallHeld>& held,
                                                     double now_s, std::optional<double> damage_t,
                                                     std::string_view caution, bool damage_newer,
                                                     const Facts& facts);

// With "s3.flat_breaks_hold": a flat tyre, or a `damage_t` later than the
// last pit visit.
bool guard_damage_newer_than_pit(const GuardState& state, const Facts& facts);

// The call a line must not contradict. For an answer nothing is held while
// "s3.driver_stays" is on (the driver decides).
PitCallMode final_check_held_pit_call(const GuardState& state, double now_s, const Facts& facts,
                                      bool answer);

}  // namespace wendivalo::engine
