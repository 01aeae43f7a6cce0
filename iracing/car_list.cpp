/*
 * Turns car records into a place-ordered list of snapshots and estimates each car's speed from its
 * movement between frames. The speed memory is the only state kept from frame to frame:
 * iracing_car_speeds writes it and iracing_car_snapshot reads it, so the speeds must be updated
 * before the list is built for a frame to show its own figures. The list first settles the places,
 * including that of a player without a record or without a place, then drops each car into its
 * sorted slot. Race gaps come last because they compare neighbours in the finished order.
 */
#include "iracing/car_list.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace wendivalo::iracing {
namespace {

constexpr double kMinInterval_s = 0.05;
constexpr double kMaxSpeed_kmh = 450;

// Negative counts become 0 and counts above 32767 stay at 32767, where a plain cast could wrap to
// a wrong or negative number.
std::int16_t laps_i16(std::int64_t laps) {
  return static_cast<std::int16_t>(
      std::clamp<std::int64_t>(laps, 0, std::numeric_limits<std::int16_t>::max()));
}

std::int32_t car_id_i32(std::size_t car_idx) {
  return static_cast<std::int32_t>(
      std::min<std::size_t>(car_idx, std::numeric_limits<std::int32_t>::max()));
}

std::uint8_t place_u8(std::int64_t position) {
  return static_cast<std::uint8_t>(std::clamp<std::int64_t>(position, 0, 255));
}

// The floor of 1 m keeps an unknown track length of 0 from dividing by zero.
double lap_fraction(double distance_m, double track_length_m) {
  return distance_m / std::max(track_length_m, 1.0);
}

// Place 0 means unplaced and sorts last. It shares key 255 with a real place 255, and such cars
// keep their incoming order.
std::uint8_t sort_key(std::uint8_t place) { return place == 0 ? 255 : place; }

// A player's car the game gives no place goes after every placed car rather
// than beside the leader.
std::uint8_t place_after_placed(std::span<const IracingCarRecord> records) {
  // The wide type lets 255 + 1 be formed without wrapping to 0; place_u8 then caps it at 255. With
  // no placed car the result is 1.
  std::int64_t highest = 0;
  for (const IracingCarRecord& r : records) highest = std::max<std::int64_t>(highest, r.place);
  return place_u8(highest + 1);
}

std::uint8_t class_place_after_placed(std::span<const IracingCarRecord> records,
                                      std::string_view class_name) {
  std::int64_t highest = 0;
  for (const IracingCarRecord& r : records) {
    if (r.car_class_short_name == class_name) highest = std::max<std::int64_t>(highest, r.class_place);
  }
  return place_u8(highest + 1);
}

snapshot::CarSnapshot added_player_car(const IracingPlayerCar& p, const IracingSessionInfo& info,
                                       std::span<const IracingCarRecord> records) {
  snapshot::CarSnapshot car;
  // Stays null when the session names no driver index or no row carries it; the car is then still
  // added, just without id, names and class from a row.
  const IracingDriver* entry = nullptr;
  if (info.driver_car_idx) {
    for (const IracingDriver& d : info.drivers) {
      if (d.car_idx == *info.driver_car_idx) {
        entry = &d;
        break;
      }
    }
  }
  if (entry != nullptr) {
    car.car_id = car_id_i32(entry->car_idx);
    car.driver = entry->user_name;
    car.vehicle = car_label_with_number(entry->car_screen_name, entry->car_number);
    car.class_ = entry->car_class_short_name;
  }
  car.control = snapshot::CarControl::player;
  car.is_player = true;
  car.pit_state = p.in_pit_stall ? snapshot::PitState::stopped : snapshot::PitState::none;
  car.in_pits = p.on_pit_road;
  car.place = p.position > 0 ? place_u8(p.position) : place_after_placed(records);
  if (p.class_position > 0) {
    car.class_place = place_u8(p.class_position);
  } else {
    // An overall place without a class place stands in for it. With neither, the class is searched
    // by name, so `car.class_` has to be filled in before this point.
    car.class_place = p.position > 0 ? car.place : class_place_after_placed(records, car.class_);
  }
  car.laps = laps_i16(p.laps_completed);
  car.lap_distance_m = p.lap_distance_m;
  car.sector = static_cast<std::uint8_t>(
      iracing_sector(lap_fraction(p.lap_distance_m, info.track_length_m), info.sector_starts));
  // Times of 0 or less mean no lap time, so the field keeps its default.
  if (p.last_lap_s > 0) car.last_lap_s = p.last_lap_s;
  if (p.best_lap_s > 0) car.best_lap_s = p.best_lap_s;
  car.speed_kmh = p.speed_kmh;
  return car;
}

// `player_idx`: the player's row counts even when the game marks it as a
// spectator.
bool multi_class(const IracingSessionInfo& info, std::optional<std::size_t> player_idx) {
  std::optional<std::int32_t> first;
  for (const IracingDriver& d : info.drivers) {
    // An empty `player_idx` compares unequal to every index, so without a known player all
    // spectators are skipped.
    if (d.is_pace_car || (d.is_spectator && d.car_idx != player_idx)) continue;
    if (!first) {
      first = d.class_id;
    } else if (d.class_id != *first) {
      return true;
    }
  }
  return false;
}

// Expects the cars already sorted by place. With 12.5 s and 14.0 s behind the leader, the second
// car is 1.5 s behind the next.
void race_gaps(std::vector<snapshot::CarSnapshot>& cars) {
  for (std::size_t i = 1; i < cars.size(); ++i) {
    snapshot::CarSnapshot& car = cars[i];
    const snapshot::CarSnapshot& ahead = cars[i - 1];
    // An unplaced car has no meaningful neighbour, so it neither gets a gap nor serves as the car
    // ahead.
    if (car.place == 0 || ahead.place == 0) continue;
    if (car.time_behind_leader_s < ahead.time_behind_leader_s) continue;
    car.time_behind_next_s = car.time_behind_leader_s - ahead.time_behind_leader_s;
    // The car behind can have more completed laps on record than the one ahead; the gap then stays
    // at 0 laps.
    car.laps_behind_next = std::max(0, ahead.laps - car.laps);
  }
}

}  // namespace

void iracing_car_speeds(IracingCarMemory& memory, std::span<const IracingCarRecord> records,
                        double clock_s, double track_length_m) {
  for (const IracingCarRecord& r : records) {
    // Counting whole laps keeps the distance rising across the finish line, where the lap distance
    // alone falls back to near 0.
    const double distance_m = r.laps * track_length_m + r.lap_distance_m;
    // A first sighting only stores the position; a speed needs two.
    const auto [it, inserted] = memory.traces.try_emplace(r.car_idx, IracingCarTrace{clock_s, distance_m, {}});
    if (inserted) continue;
    IracingCarTrace& trace = it->second;
    const double interval_s = clock_s - trace.clock_s;
    // The stored position is kept when the interval is too short, so short frames add up: with
    // frames 0.02 s apart the sample is taken over 0.06 s. The negated test also turns away a NaN
    // interval.
    if (!(interval_s > kMinInterval_s)) continue;
    double sample = (distance_m - trace.distance_m) / interval_s * 3.6;
    // std::clamp passes NaN through, and one NaN in the average would stay there for good. A
    // backward step gives 0 rather than a negative speed.
    sample = std::isnan(sample) ? 0 : std::clamp(sample, 0.0, kMaxSpeed_kmh);
    // 10 m in 0.5 s is 72 km/h; with 60 stored the new value is 66. The first sample is taken as
    // it is.
    trace.speed_kmh = trace.speed_kmh ? 0.5 * *trace.speed_kmh + 0.5 * sample : sample;
    trace.clock_s = clock_s;
    trace.distance_m = distance_m;
  }
}

std::string car_label_with_number(std::string_view name, std::string_view number) {
  std::string out;
  if (!name.empty()) {
    out.reserve(name.size() + 2 + number.size());
    out.append(name);
    if (!number.empty()) out.append(" #");
  } else if (!number.empty()) {
    out.push_back('#');
  }
  out.append(number);
  return out;
}

std::int32_t iracing_sector(double f, std::span<const double> sector_starts) {
  const std::size_t n = sector_starts.size();
  if (n >= 2) {
    // `j` counts the starts at or before `f`, which gives the game's sector number when the starts
    // ascend. With 6 sectors and `j` = 4, 3 * 3 / 6 + 1 gives sector 2.
    std::size_t j = 0;
    for (double start : sector_starts) {
      if (start <= f) ++j;
    }
    // A fraction before the first start counts as the first sector; without this `j - 1` would
    // wrap, being unsigned.
    if (j == 0) j = 1;
    return static_cast<std::int32_t>(std::min<std::size_t>((j - 1) * 3 / n + 1, 3));
  }
  if (f < 1.0 / 3.0) return 1;
  if (f < 2.0 / 3.0) return 2;
  return 3;
}

snapshot::CarSnapshot iracing_car_snapshot(const IracingCarMemory& memory,
                                           const IracingCarRecord& r,
                                           const IracingSessionInfo& info, bool is_race,
                                           snapshot::SessionPhase phase) {
  snapshot::CarSnapshot car;
  car.car_id = car_id_i32(r.car_idx);
  car.driver = r.user_name;
  car.vehicle = car_label_with_number(r.car_screen_name, r.car_number);
  car.class_ = r.car_class_short_name;
  car.control = r.is_player ? snapshot::CarControl::player
                : r.is_ai   ? snapshot::CarControl::ai
                            : snapshot::CarControl::remote;
  car.is_player = r.is_player;
  car.pit_state = r.surface == "pit_stall" ? snapshot::PitState::stopped : snapshot::PitState::none;
  car.in_pits = r.on_pit_road;
  car.in_garage = r.surface == "not_in_world";
  // Disqualification wins over finishing. A car's checkered flag counts as finished only once the
  // session phase is checkered too.
  if (r.flags.contains("disqualify")) {
    car.status = snapshot::CarStatus::dq;
  } else if (phase == snapshot::SessionPhase::checkered && r.flags.contains("checkered")) {
    car.status = snapshot::CarStatus::finished;
  } else {
    car.status = snapshot::CarStatus::running;
  }
  car.flag = r.flags.contains("blue") ? snapshot::CarFlag::blue : snapshot::CarFlag::none;
  car.penalty_count = r.flags.contains("black") ? 1 : 0;
  car.place = r.place;
  car.class_place = r.class_place;
  car.laps = laps_i16(r.laps);
  car.lap_distance_m = r.lap_distance_m;
  car.last_lap_s = r.last_lap_s;
  car.best_lap_s = r.best_lap_s;
  car.time_into_lap_s = r.est_time_s > 0 ? r.est_time_s : 0;
  // Outside a race, or without a time, the gap to the leader is 0.
  car.time_behind_leader_s = is_race && r.f2_time_s ? *r.f2_time_s : 0;
  car.sector = static_cast<std::uint8_t>(
      iracing_sector(lap_fraction(r.lap_distance_m, info.track_length_m), info.sector_starts));
  // A car that has no trace, or has been seen only once, shows no speed of its own yet; the lookup
  // does not add an entry.
  if (const auto found = memory.traces.find(r.car_idx); found != memory.traces.end()) {
    car.speed_kmh = found->second.speed_kmh.value_or(0);
  }
  return car;
}

std::vector<snapshot::CarSnapshot> iracing_cars_to_snapshots(
    std::span<const IracingCarRecord> records, const IracingCarMemory& memory,
    const IracingSessionInfo& info, bool is_race, snapshot::SessionPhase phase) {
  std::vector<snapshot::CarSnapshot> cars;
  cars.reserve(records.size());
  for (const IracingCarRecord& r : records) {
    cars.push_back(iracing_car_snapshot(memory, r, info, is_race, phase));
  }
  return cars;
}

IracingCarList iracing_car_list(const IracingCarMemory& memory,
                                std::span<const IracingCarRecord> records,
                                const std::optional<IracingPlayerCar>& player,
                                const IracingSessionInfo& info, snapshot::SessionKind kind,
                                snapshot::SessionPhase phase) {
  const bool is_race = kind == snapshot::SessionKind::race;
  const auto player_record = std::find_if(records.begin(), records.end(),
                                          [](const IracingCarRecord& r) { return r.is_player; });
  std::optional<snapshot::CarSnapshot> player_car;
  // The player's car is built only when no record is the player's, so the player cannot appear
  // twice.
  if (player && player_record == records.end()) player_car = added_player_car(*player, info, records);

  // On a grid where nobody is placed yet the player's record stays unplaced
  // like the rest; only a player alone in the list is first.
  const std::uint8_t after_placed = place_after_placed(records);
  // `after_placed` is above 1 exactly when some record has a place.
  const bool place_player = after_placed > 1 || records.size() == 1;
  const auto place_of = [after_placed, place_player](const IracingCarRecord& r) {
    return r.is_player && r.place == 0 && place_player ? after_placed : r.place;
  };

  // A stable counting sort on the place key puts each car straight into its
  // slot: the same order as std::stable_sort by car_place_order, without the
  // sort's scratch buffer or moving whole snapshots around.
  std::array<std::size_t, 257> next{};
  for (const IracingCarRecord& r : records) ++next[sort_key(place_of(r)) + 1u];
  if (player_car) ++next[sort_key(player_car->place) + 1u];
  for (std::size_t k = 1; k < next.size(); ++k) next[k] += next[k - 1];

  IracingCarList list;
  list.cars.resize(records.size() + (player_car ? 1 : 0));
  for (const IracingCarRecord& r : records) {
    // Must be the same place that was counted above; a different one would send the car to another
    // car's slot.
    const std::uint8_t place = place_of(r);
    snapshot::CarSnapshot& car = list.cars[next[sort_key(place)]++];
    car = iracing_car_snapshot(memory, r, info, is_race, phase);
    // The snapshot carries the record's own place, so the one chosen for an unplaced player is
    // written over it.
    car.place = place;
  }
  if (player_car) list.cars[next[sort_key(player_car->place)]++] = std::move(*player_car);

  if (is_race && list.cars.size() >= 2) race_gaps(list.cars);
  // The player's row is identified by the record when there is one, else by the session's driver
  // index, so it counts even if marked as a spectator.
  list.multi_class = multi_class(info, player_record != records.end()
                                           ? std::optional<std::size_t>(player_record->car_idx)
                                           : info.driver_car_idx);
  return list;
}

}  // namespace wendivalo::iracing
