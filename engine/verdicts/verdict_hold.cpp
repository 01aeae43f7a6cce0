/*
 * Runs one step of a small state machine on the caller's slot: an absent verdict clears it, a
 * first or forced one is taken at once, and a different one has to wait as the candidate.
 */
#include "engine/verdicts/verdict_hold.h"

namespace wendivalo::engine {

std::optional<std::string_view> verdict_hold(HeldVerdict& slot,
                                             std::optional<std::string_view> verdict,
                                             std::uint16_t lap, bool replace_now, bool keep_held) {
  if (!verdict) {
    slot = HeldVerdict{};
    return std::nullopt;
  }
  // Compared before the lap is stored; a fresh slot holds no lap, so its first evaluation counts
  // as new.
  const bool new_lap = slot.lap != lap;
  slot.lap = lap;

  const auto drop_candidate = [&slot] {
    slot.candidate.reset();
    slot.candidate_laps = 0;
  };
  if (!slot.held || replace_now) {
    slot.held = verdict;
    drop_candidate();
    return verdict;
  }
  // Hearing the held verdict again, even in mid-lap, ends the candidate's run.
  if (*verdict == *slot.held || keep_held) {
    drop_candidate();
    return slot.held;
  }
  // Only the first evaluation of a lap can move a candidate on.
  if (!new_lap) return slot.held;
  if (slot.candidate == verdict) {
    ++slot.candidate_laps;
    if (slot.candidate_laps >= 2) {
      slot.held = verdict;
      drop_candidate();
    }
    return slot.held;
  }
  slot.candidate = verdict;
  slot.candidate_laps = 1;
  return slot.held;
}

}  // namespace wendivalo::engine
