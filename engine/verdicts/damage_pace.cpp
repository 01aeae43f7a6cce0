/*
 * Keeps lap times from before and after a hit and compares their medians. Until a hit is marked,
 * laps fill short rolling lists; marking it turns those lists into the baseline, and later laps go
 * to the after lists if they began after the hit and are close enough to the baseline pace. The
 * cost is our median loss less the median loss of the class rivals. All state lives in the
 * DamagePace passed in, and hit_at decides which lists a lap goes to.
 */
#include "engine/verdicts/damage_pace.h"

#include <algorithm>
#include <limits>
#include <span>

#include "base/bounded_history.h"
#include "base/numbers.h"
#include "engine/verdicts/stats.h"

namespace wendivalo::engine {
namespace {

constexpr std::size_t kLapsKept = 5;
// A lap after the hit slower than 107 % of the baseline is not a clean lap.
constexpr double kCleanLapRatio = 1.07;

template <class T>
void push_bounded(std::vector<T>& queue, const T& value) {
  base::bounded_push(queue, value, kLapsKept);
}

// The median of each sector column.
template <class Container>
std::optional<SectorTimes> sector_medians(const Container& rows) {
  if (rows.empty()) return std::nullopt;
  SectorTimes medians{};
  std::vector<double> column;
  column.reserve(rows.size());
  for (std::size_t s = 0; s < 3; ++s) {
    column.clear();
    for (const SectorTimes& row : rows) column.push_back(row[s]);
    // The early return for no rows guarantees a value in the column, which this dereference relies
    // on.
    medians[s] = *digest_median(column);
  }
  return medians;
}

bool sectors_count(const std::optional<SectorTimes>& sectors) {
  // A lap needs all three sector times to count for sectors. It can still count as a lap, so the
  // lap and sector lists may differ in length.
  return sectors && (*sectors)[0] > 0 && (*sectors)[1] > 0 && (*sectors)[2] > 0;
}

// A lap that finished at `now_s` began after the hit.
bool began_after_hit(const DamagePace& pace, double now_s, double lap_s) {
  // Needs hit_at to be set. With a hit at 1000 s, a 90 s lap finished at 1080 s began at 990 s and
  // is left out, since part of it was driven before the hit.
  return *pace.hit_at < now_s - lap_s;
}

}  // namespace

void damage_pace_add_lap(DamagePace& pace, double now_s, double lap_s,
                         const std::optional<SectorTimes>& sectors, bool counts) {
  // Written as a negated comparison so that a NaN lap time is refused as well as zero and negative
  // ones.
  if (!counts || !(lap_s > 0)) return;
  const bool with_sectors = sectors_count(sectors);
  if (pace.hit_at) {
    if (!pace.baseline) return;
    if (!began_after_hit(pace, now_s, lap_s)) return;
    // For a 90 s baseline the limit is 96.3 s.
    if (!(lap_s <= kCleanLapRatio * pace.baseline->lap_s)) return;
    pace.laps_after.push_back(lap_s);
    if (with_sectors) pace.sectors_after.push_back(*sectors);
    return;
  }
  push_bounded(pace.laps_before, lap_s);
  if (with_sectors) push_bounded(pace.sectors_before, *sectors);
}

void damage_pace_add_rival_lap(DamagePace& pace, double now_s, std::int32_t car_id,
                               std::optional<double> last_lap_s) {
  if (!last_lap_s || !(*last_lap_s > 0)) return;
  const double lap_s = *last_lap_s;
  auto [last, fresh] = pace.rival_last_lap.try_emplace(car_id, lap_s);
  if (!fresh) {
    if (last->second == lap_s) return;
    // The time is remembered before the checks below, so a lap they refuse is not tried again on
    // later ticks. Otherwise a growing now_s would make it seem to start later: with a hit at 1000
    // s, a 90 s lap first seen at 1050 s would pass at 1091 s.
    last->second = lap_s;
  }
  if (pace.hit_at) {
    if (!pace.baseline || !began_after_hit(pace, now_s, lap_s)) return;
    if (pace.baseline->rivals.empty()) return;
    const auto base = pace.baseline->rivals.find(car_id);
    // A rival with no laps from before the hit has nothing to be measured against.
    if (base == pace.baseline->rivals.end()) return;
    if (!(lap_s <= kCleanLapRatio * base->second)) return;
    pace.rival_laps_after[car_id].push_back(lap_s);
    return;
  }
  push_bounded(pace.rival_laps_before[car_id], lap_s);
}

void damage_pace_mark_hit(DamagePace& pace, double hit_s) {
  // A later hit keeps the first baseline, so the cost then measures the loss from all the hits
  // together, not from the latest alone.
  if (!pace.baseline) {
    if (const std::optional<double> lap = digest_median(pace.laps_before)) {
      DamageBaseline baseline;
      baseline.lap_s = *lap;
      baseline.sectors = sector_medians(pace.sectors_before);
      for (const auto& [car_id, laps] : pace.rival_laps_before) {
        if (const std::optional<double> m = digest_median(laps)) baseline.rivals.emplace(car_id, *m);
      }
      pace.baseline = std::move(baseline);
    }
  }
  pace.hit_at = hit_s;
  // Laps driven between two hits do not show the car's present state, so the lists start again
  // from empty.
  pace.laps_after.clear();
  pace.sectors_after.clear();
  pace.rival_laps_after.clear();
}

std::optional<DamageCost> damage_pace_cost(const DamagePace& pace) {
  if (!pace.baseline) return std::nullopt;
  const std::optional<double> after = digest_median(pace.laps_after);
  if (!after) return std::nullopt;
  const DamageBaseline& baseline = *pace.baseline;
  const double our_loss = *after - baseline.lap_s;

  DamageCost cost;
  std::vector<double> drifts;
  for (const auto& [car_id, laps] : pace.rival_laps_after) {
    const auto base = baseline.rivals.find(car_id);
    if (base == baseline.rivals.end()) continue;
    if (const std::optional<double> m = digest_median(laps)) drifts.push_back(*m - base->second);
  }
  // One rival's drift may be his own trouble, so at least two are needed before it counts as the
  // class's. If we lose 1.2 s and three rivals drift 0.2, 0.3 and 0.7 s, the drift is 0.3 and the
  // cost 0.9 s.
  if (drifts.size() >= 2) cost.class_drift_s = digest_median(drifts);
  cost.cost_per_lap_s = base::nan_max(our_loss - cost.class_drift_s.value_or(0.0), 0.0);

  if (baseline.sectors && !pace.sectors_after.empty()) {
    // Starting from minus infinity lets the first sector replace the start pair even when it
    // gained time. Sector losses are raw: the class drift is not taken off them.
    const auto [sector, loss] =
        damage_pace_sector_medians(pace.sectors_after, *baseline.sectors, 0, 2,
                                   {0, -std::numeric_limits<double>::infinity()});
    if (sector != 0 && loss >= 0.1) cost.worst_sector = WorstSector{sector, loss};
  }
  return cost;
}

std::pair<std::uint8_t, double> damage_pace_sector_medians(std::span<const SectorTimes> after,
                                                           const SectorTimes& baseline,
                                                           std::size_t first, std::size_t last,
                                                           std::pair<std::uint8_t, double> start) {
  std::pair<std::uint8_t, double> best = start;
  std::vector<double> column;
  column.reserve(after.size());
  // The cap at 2 keeps the index inside the three sectors. When `first` lies beyond it, `start`
  // comes back unchanged.
  for (std::size_t i = first; i <= std::min<std::size_t>(last, 2); ++i) {
    column.clear();
    for (const SectorTimes& lap : after) column.push_back(lap[i]);
    const std::optional<double> median = digest_median(column);
    const double loss = median ? *median - baseline[i] : 0.0;
    if (!base::total_order_less(loss, best.second))
      best = {static_cast<std::uint8_t>(i + 1), loss};
  }
  return best;
}

}  // namespace wendivalo::engine
