/*
 * Measures what a lap used as the level at its start less the level at the next lap's start, and
 * keeps a typical use per lap. One function takes the median of recent laps, the other a running
 * average; both keep their state in the caller's objects.
 */
#include "engine/verdicts/lap_use.h"

#include <vector>

#include "base/bounded_history.h"
#include "engine/verdicts/verdict_median.h"

namespace wendivalo::engine {
namespace {

constexpr std::size_t kLapsKept = 5;

}  // namespace

LapUseResult rolling_median_push(LapUseTracker& tracker, std::int16_t lap, double level,
                                 double min_use, std::optional<std::int16_t> leave_out_lap,
                                 bool leave_out) {
  if (!tracker.lap_mark) {
    // Joined mid-lap: the level at this lap's start is unknown.
    tracker.lap_mark = LapMark{lap, std::nullopt};
    return {};
  }
  // A repeated or lower lap number changes nothing, so only the first call in a new lap measures.
  if (lap <= tracker.lap_mark->lap) return {};

  const LapMark finished = *tracker.lap_mark;
  // The mark moves on before any refusal, so a refused lap's use never runs into the next one.
  tracker.lap_mark = LapMark{lap, level};
  if (!finished.level) return {};
  const double use = *finished.level - level;

  // A refill gives a negative use, refused here like a lap that counts for nothing.
  if (finished.lap <= 0 || !(use > min_use) || leave_out || finished.lap == leave_out_lap)
    return {false, use};
  // With a median of 3.0, a use of 1.4 is refused and 1.5 is kept.
  if (tracker.recent.size() >= 2) {
    const std::optional<double> median = verdict_median(tracker.recent);
    if (median && use < *median / 2) return {false, use};
  }

  base::bounded_push(tracker.recent, use, kLapsKept);
  tracker.use_per_lap = tracker.recent.size() >= 2 ? verdict_median(tracker.recent) : std::nullopt;
  return {true, use};
}

LapUseResult smoothed_use_push(std::optional<LapMark>& mark, std::optional<double>& per_lap,
                               std::int16_t lap, double level, double min_use,
                               std::optional<std::int16_t> leave_out_lap) {
  if (!mark) {
    mark = LapMark{lap, std::nullopt};
    return {};
  }
  if (lap <= mark->lap) return {};
  const LapMark finished = *mark;
  mark = LapMark{lap, level};
  if (!finished.level) return {};
  const double use = *finished.level - level;
  if (finished.lap <= 0 || !(use > min_use) || finished.lap == leave_out_lap) return {false, use};
  // The first use is taken whole, later ones count half: 3.0 then 2.0 gives 2.5.
  per_lap = per_lap ? 0.5 * *per_lap + 0.5 * use : use;
  return {true, use};
}

}  // namespace wendivalo::engine
