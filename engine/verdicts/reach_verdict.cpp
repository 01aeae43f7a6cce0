/*
 * Sets the gain expected over the remaining laps against the gap to close, in standard deviations,
 * and turns that into a probability through erf_approx.
 */
#include "engine/verdicts/reach_verdict.h"

#include <algorithm>
#include <cmath>

#include "base/numbers.h"

namespace wendivalo::engine {

double erf_approx(double x) {
  // The polynomial fits only x >= 0; erf is odd, so the sign is put back at the end.
  const double sign = x < 0 ? -1.0 : 1.0;
  const double a = std::fabs(x);
  const double t = 1.0 / (1.0 + 0.3275911 * a);
  const double poly =
      t * (0.254829592 +
           t * (-0.284496736 + t * (1.421413741 + t * (-1.453152027 + t * 1.061405429))));
  return sign * (1.0 - poly * std::exp(-a * a));
}

std::optional<ReachVerdict> reach_verdict(double gap_s, double gain_per_lap, double laps_left,
                                          double extra_margin_s) {
  if (!std::isfinite(gap_s) || gap_s < 0 || !(laps_left > 0)) return std::nullopt;
  const double laps = std::max(laps_left, 0.000000001);
  const double margin = std::isnan(extra_margin_s) ? 0.0 : std::max(extra_margin_s, 0.0);
  // A gap already under half a second gives 0, not a head start.
  const double to_close = std::max(gap_s + margin - 0.5, 0.0);
  const double z = (gain_per_lap * laps - to_close) / (0.3 * std::sqrt(laps));
  const double chance = (1.0 + erf_approx(z / std::sqrt(2.0))) / 2.0;
  // Judged before rounding: 0.796 is returned as 0.8 yet reads "none".
  const char* verdict = chance >= 0.8 ? "reachable" : chance <= 0.1 ? "out_of_reach" : "none";
  return ReachVerdict{verdict, base::round_half_away(chance, 2),
                      base::round_half_away(gain_per_lap, 2), laps_left};
}

}  // namespace wendivalo::engine
