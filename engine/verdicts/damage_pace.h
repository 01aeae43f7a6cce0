// What damage really costs a lap: the pace before the hit is frozen as a
// baseline, the clean laps after it are measured against it, and what the
// class around us changed meanwhile (tyres, fuel, weather) is taken off.
//
//   damage_pace_add_lap(pace, now_s, lap_s, sectors, counts);   // each lap of ours
//   damage_pace_add_rival_lap(pace, now_s, car_id, last_lap_s);  // each class car, each tick
//   damage_pace_mark_hit(pace, hit_s);
//   damage_pace_cost(pace) -> {class_drift_s, worst_sector, cost_per_lap_s}
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <utility>
#include <span>
#include <optional>
#include <vector>

namespace wendivalo::engine {

using SectorTimes = std::array<double, 3>;

struct DamageBaseline {
  double lap_s = 0;                       // median of our laps before the hit
  std::optional<SectorTimes> sectors;     // median of each sector
  std::map<std::int32_t, double> rivals;  // each class rival's median lap
};

struct DamagePace {
  std::optional<double> hit_at;  // session time of the latest hit
  std::optional<DamageBaseline> baseline;
  std::vector<double> laps_before;           // at most 5
  std::vector<SectorTimes> sectors_before;   // at most 5
  std::vector<double> laps_after;
  std::vector<SectorTimes> sectors_after;
  std::map<std::int32_t, std::vector<double>> rival_laps_before;  // at most 5 each
  std::map<std::int32_t, double> rival_last_lap;
  std::map<std::int32_t, std::vector<double>> rival_laps_after;
};

struct WorstSector {
  std::uint8_t sector = 0;  // 1 to 3
  double loss_s = 0;

  bool operator==(const WorstSector&) const = default;
};

struct DamageCost {
  std::optional<double> class_drift_s;
  std::optional<WorstSector> worst_sector;
  double cost_per_lap_s = 0;  // never below 0

  bool operator==(const DamageCost&) const = default;
};

// The sector that lost most since the hit: for each sector index from
// `first` to `last` (within 0..2) the median of its post-hit times less the
// baseline (0 without post-hit times); a sector replaces the running pair
// (sector 1-3, loss) unless its loss is strictly below it, so a later sector
// wins a tie.
std::pair<std::uint8_t, double> damage_pace_sector_medians(std::span<const SectorTimes> after,
                                                           const SectorTimes& baseline,
                                                           std::size_t first, std::size_t last,
                                                           std::pair<std::uint8_t, double> start);

// Our finished lap; `counts` is false for a dirty lap or the lap left out.
void damage_pace_add_lap(DamagePace& pace, double now_s, double lap_s,
                         const std::optional<SectorTimes>& sectors, bool counts);

// A class rival's last lap time as the snapshot shows it; a time seen again
// on later snapshots is taken once.
void damage_pace_add_rival_lap(DamagePace& pace, double now_s, std::int32_t car_id,
                               std::optional<double> last_lap_s);

// A hit (one for a burst). The first hit that finds our laps freezes the
// baseline for good; every hit restarts the measurement after it.
void damage_pace_mark_hit(DamagePace& pace, double hit_s);

std::optional<DamageCost> damage_pace_cost(const DamagePace& pace);

}  // namespace wendivalo::engine
