// How one pass of a corner differs from another: the kind of difference and
// the figure it carries. A small header of its own so the corner book's
// records can hold it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace wendivalo::engine {

// Each kind's value, for the pass under review L against the reference R:
// brake_early   L.brake_m - R.brake_m        (metres earlier)
// brake_late    R.brake_m - L.brake_m        (metres later)
// slow_middle   R.min_kmh - L.min_kmh        (km/h slower at the slowest point)
// throttle_late L.throttle_m - R.throttle_m  (metres later on full throttle)
// slow_exit     R.exit_kmh - L.exit_kmh      (km/h slower at the next corner)
enum class DiffKind : std::uint8_t {
  brake_early = 0,
  brake_late = 1,
  slow_middle = 2,
  throttle_late = 3,
  slow_exit = 4,
};

inline constexpr std::size_t diff_kind_count = 5;

inline constexpr std::array<std::string_view, diff_kind_count> diff_kind_names = {
    "brake_early", "brake_late", "slow_middle", "throttle_late", "slow_exit",
};

constexpr std::string_view diff_kind_name(DiffKind kind) {
  return diff_kind_names[static_cast<std::uint8_t>(kind)];
}

// A difference found between two passes.
struct PassDiff {
  DiffKind kind = DiffKind::brake_early;
  double value = 0;

  bool operator==(const PassDiff&) const = default;
};

}  // namespace wendivalo::engine
