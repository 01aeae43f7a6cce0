// What the digest remembers between the engineer's moments: when the last
// routine call was made and why it went or was held back, what it carried,
// the hit waiting for its pace report, the out-lap and coaching marks, and
// the items the server asked to look at closer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/moments/novelty.h"

namespace wendivalo::engine {

// Something the server asked to look at closer ("car", "track", "fight",
// "corner: Eau Rouge"), shown on the next three routine calls.
struct LookItem {
  std::string text;       // trimmed, as the server wrote it
  std::uint8_t life = 3;  // routine calls with rows left

  bool operator==(const LookItem&) const = default;
};

inline constexpr std::size_t kLookItemsHeld = 2;

// Hit report states.
inline constexpr std::uint8_t kHitWaitsReport = 0;
inline constexpr std::uint8_t kHitReported = 1;
inline constexpr std::uint8_t kNoHitYet = 2;

struct MomentState {
  std::optional<double> last_call_at;  // the last routine moment, sent or held back
  // "call goes: ..." or "skipped: nothing moved past its floor"; none when the
  // gate did not compare.
  std::optional<std::string> gate_note;
  std::optional<NoveltySnapshot> novelty_baseline;  // what the last gated call carried
  double hit_seen_at = 0;                           // meaningful unless hit_report is kNoHitYet
  std::int16_t hit_lap = 0;                         // the player's lap of that hit
  std::uint8_t hit_report = kNoHitYet;
  bool out_lap_done = false;
  std::int16_t out_lap_done_lap = 0;
  // A corner coaching line was given in a race: the quiet-lap routine or the
  // corner-now tip.
  bool coaching_done = false;
  std::int16_t coaching_lap = 0;
  std::vector<LookItem> looks;  // oldest first, at most kLookItemsHeld
  // A routine moment was built after the player's car stopped running.
  bool flag_call_made = false;

  bool operator==(const MomentState&) const = default;
};

}  // namespace wendivalo::engine
