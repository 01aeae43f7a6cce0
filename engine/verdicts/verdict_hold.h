// Keeps a spoken verdict steady while its inputs sit on a threshold: a new
// verdict takes over only when it is the first verdict evaluated on two laps
// in a row, or at once when the caller says so.
//
//   HeldVerdict slot;
//   verdict_hold(slot, "tight", 4, false, false);  // "tight"
//   verdict_hold(slot, "short", 5, false, false);  // "tight" (candidate)
//   verdict_hold(slot, "short", 6, false, false);  // "short"
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/verdicts/repair_call_memory.h"
#include "engine/verdicts/repair_verdict.h"

namespace wendivalo::engine {

struct HeldVerdict {
  std::optional<std::string_view> held;       // the verdict being said
  std::optional<std::string_view> candidate;  // a different one waiting to take over
  std::uint32_t candidate_laps = 0;  // laps in a row it was the lap's first verdict
  std::optional<std::uint16_t> lap;  // lap of the latest evaluation

  bool operator==(const HeldVerdict&) const = default;
};

// The digest's held verdicts; a fresh set has every slot empty.
struct HeldVerdicts {
  HeldVerdict repair;
  HeldVerdict fuel_state;
  HeldVerdict fuel_tank_state;
  HeldVerdict energy_tank_state;
  // Beside the repair slot: the latest verdict whose call was also the held
  // call, and what held when the last repair box call was said.
  std::optional<RepairVerdict> last_repair_verdict;
  std::optional<RepairCallMemory> repair_call;
};

// The verdict to say. An absent verdict empties the slot. `replace_now` says
// the new verdict at once; `keep_held` keeps the held one and drops any
// candidate. Verdicts are static texts, compared by content.
std::optional<std::string_view> verdict_hold(HeldVerdict& slot,
                                             std::optional<std::string_view> verdict,
                                             std::uint16_t lap, bool replace_now, bool keep_held);

}  // namespace wendivalo::engine
