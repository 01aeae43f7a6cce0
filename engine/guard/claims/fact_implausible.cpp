/*
 * Finds the range for a fact's key, by exact name or by the tyre suffix, and reports a value that
 * reads as a number outside it. A key without a range and a value that is no number both count as
 * plausible.
 */
#include "engine/guard/claims/fact_implausible.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <optional>

#include "base/numbers.h"
#include "base/utf.h"

namespace wendivalo::engine {
namespace {

struct Range {
  std::string_view key;
  double low, high;
};

// By key length: every fact of a build is looked up, and most have no range,
// so only the few names of the same length are compared.
constexpr Range kRanges[] = {
    {"air_c", -30, 60},          {"oil_c", 0, 250},           {"place", 1, 200},
    {"fl_kpa", 80, 400},         {"fr_kpa", 80, 400},         {"rl_kpa", 80, 400},
    {"rr_kpa", 80, 400},         {"fuel_l", 0, 700},          {"water_c", 0, 250},
    {"track_c", -20, 90},        {"brake_c", -30, 1600},      {"wet_pct", 0, 100},
    {"rear_psi", 11, 60},        {"front_psi", 11, 60},       {"tread_pct", 0, 100},
    {"fuel_lap_l", 0, 700},      {"fuel_race_l", 0, 700},     {"class_place", 1, 200},
    {"rear_brake_c", -30, 1600}, {"run_rear_psi", 11, 60},    {"front_brake_c", -30, 1600},
    {"run_front_psi", 11, 60},
};

// Length of "front_brake_c" and "run_front_psi"; a longer key added to kRanges needs this raised.
constexpr std::size_t kLongestKey = 13;

// first[n] .. first[n + 1]: the ranges whose key is n bytes long.
constexpr std::array<std::size_t, kLongestKey + 2> kFirstOfLength = [] {
  // Two extra slots, so that first[n + 1] exists even for the longest key. For example first[7] is
  // 8 and first[8] is 12: the four 7-byte names sit at 8 to 11.
  std::array<std::size_t, kLongestKey + 2> first{};
  std::size_t at = 0;
  for (std::size_t n = 0; n <= kLongestKey + 1; ++n) {
    first[n] = at;
    while (at < std::size(kRanges) && kRanges[at].key.size() == n) ++at;
  }
  return first;
}();

// A key out of length order stops the count above early, so the last entry falls short of the
// table size and the build fails.
static_assert(kFirstOfLength[kLongestKey + 1] == std::size(kRanges),
              "kRanges is ordered by key length, none longer than kLongestKey");

constexpr std::string_view kTyreSuffix = "_tyre_c";

std::optional<Range> range_of(std::string_view key) {
  if (key.size() <= kLongestKey) {
    // An empty key gets an empty span here, so key[0] is not read for it.
    for (std::size_t i = kFirstOfLength[key.size()]; i < kFirstOfLength[key.size() + 1]; ++i)
      if (kRanges[i].key[0] == key[0] && kRanges[i].key == key) return kRanges[i];
  }
  // Reached by keys of any length once no exact name matched.
  if (key.ends_with(kTyreSuffix)) return Range{key, -30, 250};
  return std::nullopt;
}

}  // namespace

bool fact_value_implausible(std::string_view key, std::string_view value) {
  const std::optional<Range> range = range_of(key);
  if (!range) return false;
  const std::optional<double> number = base::parse_double(base::trim_white_space(value));
  if (!number) return false;
  // The finite test is needed for NaN, which compares false against both bounds.
  return !std::isfinite(*number) || *number < range->low || *number > range->high;
}

}  // namespace wendivalo::engine
