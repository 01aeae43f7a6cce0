#include "engine/guard/claims/fact_implausible.h"

#include <cmath>
#include <optional>

#include "base/numbers.h"
#include "base/utf.h"

namespace wendivalo::engine {
namespace {

struct Range {
  std::string_view key;
  double low, high;
};

constexpr Range kRanges[] = {
    {"air_c", -30, 60},          {"oil_c", 0, 250},        {"water_c", 0, 250},
    {"track_c", -20, 90},        {"brake_c", -30, 1600},   {"front_brake_c", -30, 1600},
    {"rear_brake_c", -30, 1600}, {"front_psi", 11, 60},    {"rear_psi", 11, 60},
    {"run_front_psi", 11, 60},   {"run_rear_psi", 11, 60}, {"fl_kpa", 80, 400},
    {"fr_kpa", 80, 400},         {"rl_kpa", 80, 400},      {"rr_kpa", 80, 400},
    {"fuel_l", 0, 700},          {"fuel_lap_l", 0, 700},   {"fuel_race_l", 0, 700},
    {"tread_pct", 0, 100},       {"wet_pct", 0, 100},      {"place", 1, 200},
    {"class_place", 1, 200},
};

std::optional<Range> range_of(std::string_view key) {
  for (const Range& range : kRanges)
    if (range.key == key) return range;
  if (key.ends_with("_tyre_c")) return Range{key, -30, 250};
  return std::nullopt;
}

}  // namespace

bool fact_value_implausible(std::string_view key, std::string_view value) {
  const std::optional<Range> range = range_of(key);
  if (!range) return false;
  const std::optional<double> number = base::parse_double(base::trim_white_space(value));
  if (!number) return false;
  return !std::isfinite(*number) || *number < range->low || *number > range->high;
}

}  // namespace wendivalo::engine
