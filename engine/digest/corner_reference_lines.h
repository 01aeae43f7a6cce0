// The corner book: for each corner of the last lap that the driver did
// differently from his own best pass, short template lines saying how, and
// against whom else he can be measured there. The lines carry the corner's
// fact keys in braces ("{corner_3_brake_m}"), which the track facts write.
//
//   digest_corner_reference_lines(state, 2, {.min_speed = 4.0}, facts)
//     -> {"{corner_3_min_kmh} km/h slower at the slowest point"}
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/digest/digest_state.h"
#include "engine/moments/finding.h"
#include "engine/records/facts.h"
#include "engine/verdicts/corner_losses.h"

namespace wendivalo::engine {

// One corner's last pass against the best pass. A value is present only when
// the difference counts. Positive means braking earlier, full throttle later,
// or slower.
struct CornerComparison {
  std::optional<double> brake;
  std::optional<double> brake_recent;  // mean over the recent laps
  std::optional<double> min_speed;
  std::optional<double> throttle;
  std::optional<double> exit_speed;
  bool abs_longer = false;
  bool tc_longer = false;

  bool operator==(const CornerComparison&) const = default;
};

// A corner's fact keys, for corners 1 to 12.
struct CornerKeys {
  std::string_view brake_m;
  std::string_view brake3_m;
  std::string_view min_kmh;
  std::string_view throttle_m;
  std::string_view exit_kmh;
  std::string_view ref_m;
  std::string_view rival_m;
};

inline constexpr std::size_t kCornerKeyRows = 12;

// Row i holds the keys of corner i + 1.
inline constexpr std::array<CornerKeys, kCornerKeyRows> kCornerKeys = {{
    {"corner_1_brake_m", "corner_1_brake3_m", "corner_1_min_kmh", "corner_1_throttle_m",
     "corner_1_exit_kmh", "corner_1_ref_m", "corner_1_rival_m"},
    {"corner_2_brake_m", "corner_2_brake3_m", "corner_2_min_kmh", "corner_2_throttle_m",
     "corner_2_exit_kmh", "corner_2_ref_m", "corner_2_rival_m"},
    {"corner_3_brake_m", "corner_3_brake3_m", "corner_3_min_kmh", "corner_3_throttle_m",
     "corner_3_exit_kmh", "corner_3_ref_m", "corner_3_rival_m"},
    {"corner_4_brake_m", "corner_4_brake3_m", "corner_4_min_kmh", "corner_4_throttle_m",
     "corner_4_exit_kmh", "corner_4_ref_m", "corner_4_rival_m"},
    {"corner_5_brake_m", "corner_5_brake3_m", "corner_5_min_kmh", "corner_5_throttle_m",
     "corner_5_exit_kmh", "corner_5_ref_m", "corner_5_rival_m"},
    {"corner_6_brake_m", "corner_6_brake3_m", "corner_6_min_kmh", "corner_6_throttle_m",
     "corner_6_exit_kmh", "corner_6_ref_m", "corner_6_rival_m"},
    {"corner_7_brake_m", "corner_7_brake3_m", "corner_7_min_kmh", "corner_7_throttle_m",
     "corner_7_exit_kmh", "corner_7_ref_m", "corner_7_rival_m"},
    {"corner_8_brake_m", "corner_8_brake3_m", "corner_8_min_kmh", "corner_8_throttle_m",
     "corner_8_exit_kmh", "corner_8_ref_m", "corner_8_rival_m"},
    {"corner_9_brake_m", "corner_9_brake3_m", "corner_9_min_kmh", "corner_9_throttle_m",
     "corner_9_exit_kmh", "corner_9_ref_m", "corner_9_rival_m"},
    {"corner_10_brake_m", "corner_10_brake3_m", "corner_10_min_kmh", "corner_10_throttle_m",
     "corner_10_exit_kmh", "corner_10_ref_m", "corner_10_rival_m"},
    {"corner_11_brake_m", "corner_11_brake3_m", "corner_11_min_kmh", "corner_11_throttle_m",
     "corner_11_exit_kmh", "corner_11_ref_m", "corner_11_rival_m"},
    {"corner_12_brake_m", "corner_12_brake3_m", "corner_12_min_kmh", "corner_12_throttle_m",
     "corner_12_exit_kmh", "corner_12_ref_m", "corner_12_rival_m"},
}};

// The comparison a detail row carries: each reading that is off, with its value.
CornerComparison corner_comparison_of(const CornerDetailRow& row);

// How a corner's last-lap loss reads: 0 as on the best (below 0.15 s), 1 a
// loss, 2 a large loss (above 1.5 s: a mistake or traffic, nothing to coach).
std::uint8_t corner_row_kind(double loss_s);

// The comparison lines of the corner at `index` (0 is corner 1), in a fixed
// order; none for an index of 12 or more.
std::vector<std::string> digest_corner_reference_lines(const DigestState& state, std::size_t index,
                                                       const CornerComparison& comparison,
                                                       const Facts& facts);

// One "track" finding per corner of the last lap that differs, in lap order,
// then one naming the corners that did not; empty on an untimed lap.
std::vector<Finding> digest_corner_book_text(const DigestState& state, const Facts& facts);

}  // namespace wendivalo::engine
