// Lock-ups under braking and wheelspin under throttle of the player's car,
// filed per lap under the corner where they happened: this lap, the last
// completed lap and the lap before it.
//
// An episode counts when it lasts 0.25 s (lock-up) or 0.3 s (wheelspin) up to
// 2 s; longer ones are taken as implausible readings. Time steps are capped at
// 0.2 s, so a stall between ticks does not inflate an episode.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wendivalo::engine {

enum class SlipKind : std::uint8_t { spin = 0, lock = 1 };
enum class SlipAxle : std::uint8_t { rear = 0, front = 1 };

struct SlipEpisode {
  std::optional<std::string> corner;  // none when the track has no measured corners
  double secs = 0;                    // accumulated duration
  double last_s = 0;                  // session time the slip was last seen
  SlipKind kind = SlipKind::spin;
  SlipAxle axle = SlipAxle::rear;  // the axle whose wheels slipped more

  bool operator==(const SlipEpisode&) const = default;
};

struct SlipTracker {
  std::optional<double> prev_s;  // session time of the previous tick
  std::vector<SlipEpisode> this_lap;
  std::vector<SlipEpisode> last_lap;
  std::vector<SlipEpisode> lap_before;
  std::optional<SlipEpisode> open;  // the episode under way
  std::uint16_t lap = 0;            // the lap the lists refer to
};

// The worst slip of the last completed lap: one corner, kind and axle summed.
struct SlipWorst {
  std::optional<std::string> corner;
  double secs = 0;    // summed over the group
  double last_s = 0;  // of the group's first episode
  SlipKind kind = SlipKind::spin;
  SlipAxle axle = SlipAxle::rear;
  bool again = false;  // the lap before had the same kind at the same corner

  bool operator==(const SlipWorst&) const = default;
};

// The player car's readings the slip watch takes from each snapshot.
struct SlipReadings {
  double speed_kmh = 0;
  double brake = 0;     // 0..1
  double throttle = 0;  // 0..1
  double steering = 0;  // -1..1
  // Longitudinal slip ratio front left, front right, rear left, rear right;
  // negative while the wheel turns slower than the car moves.
  std::array<double, 4> wheel_slip{};
};

// One tick. `watch` is false while the digest is not racing (or is following
// a spin). A lock-up is filed under `entry_name` (the corner near), wheelspin
// under `exit_name` (the corner behind).
void track_passes_new_lap(SlipTracker& tracker, double now_s, std::uint16_t lap, bool watch,
                          std::optional<std::string_view> entry_name,
                          std::optional<std::string_view> exit_name, const SlipReadings& readings);

// The group of the last lap (same corner, kind and axle) with the longest
// summed duration; the later group on a tie.
std::optional<SlipWorst> slip_worst_last_lap(const SlipTracker& tracker);

// In how many distinct corners the wheels of `axle` locked; each lock-up
// without a corner counts on its own.
std::size_t slip_lock_corner_count(const std::vector<SlipEpisode>& episodes, SlipAxle axle);

}  // namespace wendivalo::engine
