/*
 * Decides whether a rival was named too recently to be named again, using a list of names and
 * times that the caller owns. The wait is chosen per name from the gap facts and then scaled by
 * the level factor, except under a full-course yellow, which ignores both. Pruning only shortens
 * the list, and the test itself leaves it unchanged.
 */
#include "engine/guard/review/named_drivers.h"

#include <array>
#include <optional>

#include "engine/features/feature_registry.h"
#include "engine/guard/claims/claim_readings.h"
#include "engine/guard/review/rule_tags.h"

namespace wendivalo::engine {
namespace {

// Must cover the longest wait the test can use: 120 s at the highest level factor, 2.5, gives 300
// s, so pruning drops no entry that could still count.
constexpr double kNamedMemoryS = 300;
constexpr double kYellowWindowS = 300;
constexpr double kFarWindowS = 120;
constexpr double kNearWindowS = 45;
constexpr double kNearGapS = 1.5;
// By overall level code: only_important, less, normal, more.
constexpr std::array<double, 4> kLevelFactors{2.5, 1.6, 1.0, 0.5};

double base_window_s(std::string_view name, const Facts& facts) {
  if (!guard_rule_on("far_car")) return kNearWindowS;
  std::optional<double> gap;
  if (fact_is(facts, "driver_ahead", name)) {
    gap = claim_fact_number(facts, "gap_ahead");
  } else if (fact_is(facts, "driver_behind", name)) {
    gap = claim_fact_number(facts, "gap_behind");
  } else {
    return kFarWindowS;
  }
  return gap && *gap <= kNearGapS ? kNearWindowS : kFarWindowS;
}

}  // namespace

void guard_prune_named_drivers(std::vector<TimedText>& named, double now_s) {
  std::erase_if(named,
                [&](const TimedText& entry) { return !(now_s - entry.t_s < kNamedMemoryS); });
}

double same_driver_level_factor(const RadioLevels& levels) {
  if (!feature_on("ra.levels") || levels.overall >= kLevelFactors.size()) return 1.0;
  return kLevelFactors[levels.overall];
}

bool guard_driver_named_recently(std::span<const std::string> names,
                                 std::span<const TimedText> named, double now_s,
                                 bool full_course_yellow, double level_factor, const Facts& facts) {
  for (const std::string& name : names) {
    for (const TimedText& entry : named) {
      if (entry.text != name) continue;
      // Near car, no yellow, factor 1.6: 1.6 times 45 gives 72 s, so a name said 70 s ago still
      // blocks and one said 75 s ago does not.
      const double window =
          full_course_yellow ? kYellowWindowS : level_factor * base_window_s(name, facts);
      if (now_s - entry.t_s < window) return true;
    }
  }
  return false;
}

}  // namespace wendivalo::engine
