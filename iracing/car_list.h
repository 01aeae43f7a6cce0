// The `cars` list of an iRacing snapshot: one CarSnapshot per car record,
// the player's own car added when the driver list has no row for it, sorted
// by place, with the race gaps filled in. iRacing gives no per-car speed, so
// each car's speed is derived from its successive positions and smoothed;
// that memory lives in IracingCarMemory between frames.
//
//   iracing_car_speeds(memory, records, clock_s, info.track_length_m);
//   IracingCarList list = iracing_car_list(memory, records, player_car, info, kind, phase);
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "iracing/car_records.h"
#include "iracing/session_info.h"
#include "snapshot/car_snapshot.h"
#include "snapshot/words.h"

namespace wendivalo::iracing {

// Where a car was last seen and how fast it has been going.
struct IracingCarTrace {
  double clock_s = 0;     // session clock of the last kept position
  double distance_m = 0;  // laps completed x track length + lap distance
  std::optional<double> speed_kmh;  // smoothed; absent until a second position
};

// Per-car memory keyed by car index. Entries are never removed, so a car
// index the game hands to another car continues from the old car's figures.
struct IracingCarMemory {
  std::unordered_map<std::size_t, IracingCarTrace> traces;
};

// Updates every record's car from its position at `clock_s`: a sample over
// more than 0.05 s, clamped to 0 ... 450 km/h, is averaged half and half with
// the stored speed. Intervals of 0.05 s or less change nothing.
void iracing_car_speeds(IracingCarMemory& memory, std::span<const IracingCarRecord> records,
                        double clock_s, double track_length_m);

// "name #number", the name alone without a number, "#number" without a name,
// or empty.
std::string car_label_with_number(std::string_view name, std::string_view number);

// Sector 1 to 3 of a lap fraction: with two or more sector starts the game's
// sectors are spread over three equal thirds of its list; otherwise by thirds
// of the lap.
std::int32_t iracing_sector(double lap_fraction, std::span<const double> sector_starts);

// The field entry of one record.
snapshot::CarSnapshot iracing_car_snapshot(const IracingCarMemory& memory,
                                           const IracingCarRecord& record,
                                           const IracingSessionInfo& info, bool is_race,
                                           snapshot::SessionPhase phase);

// One CarSnapshot per record, in record order.
std::vector<snapshot::CarSnapshot> iracing_cars_to_snapshots(
    std::span<const IracingCarRecord> records, const IracingCarMemory& memory,
    const IracingSessionInfo& info, bool is_race, snapshot::SessionPhase phase);

// The player's own telemetry, for the car added when no record is the
// player's. Missing variables read as 0 (and `on_pit_road` false).
struct IracingPlayerCar {
  std::int64_t position = 0;        // PlayerCarPosition
  std::int64_t class_position = 0;  // PlayerCarClassPosition
  std::int64_t laps_completed = 0;  // LapCompleted
  double lap_distance_m = 0;        // LapDist
  double last_lap_s = 0;            // LapLastLapTime
  double best_lap_s = 0;            // LapBestLapTime
  double speed_kmh = 0;             // |Speed x 3.6|, 0 when not finite
  bool in_pit_stall = false;        // PlayerCarInPitStall
  bool on_pit_road = false;         // OnPitRoad
};

struct IracingCarList {
  std::vector<snapshot::CarSnapshot> cars;
  bool multi_class = false;  // the listed cars' class ids differ
};

// The whole list: the records' cars, the player's car appended when
// `player` is given and no record is the player's, a stable sort by
// car_place_order, then the race gaps (in a race, between cars whose places
// are both known and whose times behind the leader do not fall). A player's
// car the game gives no place takes the place after the highest place of the
// records: the appended car 1 when none is placed, the player's record 1 only
// when it is the only record (else it stays unplaced like the rest). The
// appended car's class place, when the game gives neither, follows its class
// the same way.
IracingCarList iracing_car_list(const IracingCarMemory& memory,
                                std::span<const IracingCarRecord> records,
                                const std::optional<IracingPlayerCar>& player,
                                const IracingSessionInfo& info, snapshot::SessionKind kind,
                                snapshot::SessionPhase phase);

}  // namespace wendivalo::iracing
