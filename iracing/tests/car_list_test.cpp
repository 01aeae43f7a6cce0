/*
 * Checks the way from per-car records to the sorted car list, starting with the parts and ending
 * with the whole. Speeds come from positions that IracingCarMemory keeps between calls, so the
 * speed tests depend on the order of their steps. The snapshot tests then turn one record into one
 * entry, using that memory, the session info and the session phase. The list tests cover what
 * needs several cars: order, gaps, an added player car and the multi-class decision. Small
 * builders supply the records and drivers, and each test sets only the fields it is about.
 */
#include "iracing/car_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wendivalo::iracing {
namespace {

using snapshot::CarSnapshot;
using snapshot::SessionKind;
using snapshot::SessionPhase;

// A car on the track; fields not set here keep their defaults, so tests set place, flags and names
// themselves.
IracingCarRecord record(std::size_t car_idx, double lap_distance_m = 0, std::int32_t laps = 0) {
  IracingCarRecord r;
  r.car_idx = car_idx;
  r.lap_distance_m = lap_distance_m;
  r.laps = laps;
  r.surface = "on_track";
  return r;
}

// nullopt stands for two cases: the car has no trace, or its trace has a position but no speed
// yet. find is used because it doesn't insert a trace for an unknown car.
std::optional<double> speed_of(const IracingCarMemory& memory, std::size_t car_idx) {
  const auto found = memory.traces.find(car_idx);
  if (found == memory.traces.end()) return std::nullopt;
  return found->second.speed_kmh;
}

TEST(iracing_car_speeds, samples_over_more_than_50_ms_clamps_and_smooths) {
  IracingCarMemory memory;
  const double lap = 1000;
  struct Step {
    double clock_s;
    double lap_distance_m;
    std::int32_t laps;
    std::optional<double> want_kmh;
  };
  // The steps share one memory, so each builds on the one before. The second must leave the stored
  // position at 100 m: had it stored 400 m, the third would count as driving backwards and give 0.
  // In the last, one lap of 1000 m plus 5 m, less 195.5556 m, makes 809.4444 m in 20 s, or 145.7
  // km/h, and averaged with 212.5 that gives about 179.1.
  const Step steps[] = {
      {10.00, 100, 0, std::nullopt},  // first sight: position only
      {10.03, 400, 0, std::nullopt},  // 0.03 s later: nothing changes
      {10.10, 150, 0, 450},           // 50 m in 0.1 s from the first position: 1800 clamped
      {10.20, 140, 0, 225},           // going back: a sample of 0, averaged with 450
      {11.20, 195.5556, 0, 212.5},    // 200 km/h sample: (225 + 200) / 2
      {31.20, 5.0, 1, 0.5 * 212.5 + 0.5 * (809.4444 / 20 * 3.6)},  // over the line: laps count
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.clock_s);
    const IracingCarRecord r = record(7, step.lap_distance_m, step.laps);
    // A span of one record. The lap length turns completed laps into metres, so crossing the line
    // doesn't look like going back.
    iracing_car_speeds(memory, std::span(&r, 1), step.clock_s, lap);
    const auto got = speed_of(memory, 7);
    ASSERT_EQ(got.has_value(), step.want_kmh.has_value());
    if (got) {
      // The tolerance covers the rounded positions in the table, such as 195.5556.
      EXPECT_NEAR(*got, *step.want_kmh, 1e-3);
    }
  }
}

TEST(iracing_car_speeds, gives_100_and_200_a_speed_of_150_and_keeps_cars_apart) {
  IracingCarMemory memory;
  // A trace holds the clock time, the distance and the smoothed speed, in that order. Car 3 has a
  // speed to average with and car 4 has none.
  memory.traces[3] = IracingCarTrace{1.0, 0.0, 100.0};
  memory.traces[4] = IracingCarTrace{1.0, 0.0, std::nullopt};
  // 200 km/h over 0.5 s is 27.7778 m.
  const IracingCarRecord rows[] = {record(3, 200.0 / 3.6 * 0.5), record(4, 200.0 / 3.6 * 0.5)};
  iracing_car_speeds(memory, rows, 1.5, 4000);
  // Car 3 gets (100 + 200) / 2. Car 4 takes its first sample of 200 whole, since a missing speed
  // must not count as 0.
  EXPECT_NEAR(*speed_of(memory, 3), 150, 1e-9);
  EXPECT_NEAR(*speed_of(memory, 4), 200, 1e-9);
}

TEST(iracing_sector, spreads_the_game_sectors_over_three_thirds) {
  struct Row {
    double fraction;
    std::vector<double> starts;
    std::int32_t want;
  };
  // With two or more starts, the wanted values fit i * 3 / n + 1 in whole numbers, where i is the
  // zero-based game sector and n their number. For 0.55 of six, i is 3, and 9 / 6 + 1 gives 2.
  // With fewer starts the lap itself is cut into thirds, so 0.7 is in sector 3 and 0.3333 still in
  // sector 1.
  const Row rows[] = {
      {0.5, {0, 0.33, 0.66}, 2},
      {0.1, {0, 0.33, 0.66}, 1},
      {0.99, {0, 0.33, 0.66}, 3},
      {0.55, {0, 0.1, 0.2, 0.5, 0.6, 0.7}, 2},  // in the fourth of six
      {0.75, {0, 0.1, 0.2, 0.5, 0.6, 0.7}, 3},
      {-0.1, {0.05, 0.5}, 1},  // before the first start counts as the first
      {0.7, {0, 0.5}, 2},
      {0.7, {}, 3},
      {0.5, {0.2}, 2},  // one start is no list
      {-0.2, {}, 1},
      {0.3333, {}, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fraction);
    EXPECT_EQ(iracing_sector(row.fraction, row.starts), row.want);
  }
}

// The space appears only between two existing parts, and the # only with a number, so a missing
// part leaves no stray character.
TEST(car_label_with_number, joins_whichever_parts_exist) {
  EXPECT_EQ(car_label_with_number("Porsche 911", "7"), "Porsche 911 #7");
  EXPECT_EQ(car_label_with_number("Porsche 911", ""), "Porsche 911");
  EXPECT_EQ(car_label_with_number("", "7"), "#7");
  EXPECT_EQ(car_label_with_number("", ""), "");
}

// Makes one driver per class id, with the position in the list as car index. Numbers run one ahead
// of indices, so driver 2 has number 3 and a mix-up of the two shows. All drivers share one class
// name; only the ids tell classes apart.
IracingSessionInfo info_with_drivers(std::vector<std::int32_t> class_ids) {
  IracingSessionInfo info;
  info.track_length_m = 3000;
  for (std::size_t i = 0; i < class_ids.size(); ++i) {
    IracingDriver d;
    d.car_idx = i;
    d.user_name = "Driver " + std::to_string(i);
    d.car_number = std::to_string(i + 1);
    d.car_screen_name = "Car " + std::to_string(i);
    d.car_class_short_name = "Class";
    d.class_id = class_ids[i];
    info.drivers.push_back(d);
  }
  return info;
}

TEST(iracing_car_snapshot, fills_the_entry_from_the_record) {
  IracingCarMemory memory;
  memory.traces[4] = IracingCarTrace{0, 0, 187.5};
  // The only driver here has index 0 while the record is for car 4, so the names expected below
  // must come from the record.
  const IracingSessionInfo info = info_with_drivers({1});
  IracingCarRecord r = record(4, 1500, 3);
  r.user_name = "A. Driver";
  r.car_screen_name = "Ferrari 296 GT3";
  r.car_number = "27";
  r.car_class_short_name = "GT3 Class";
  r.place = 5;
  r.class_place = 2;
  r.last_lap_s = 91.2;
  r.est_time_s = 44.5;
  r.f2_time_s = 12.5;
  r.on_pit_road = true;

  // The fourth argument says whether the session is a race. It decides whether the record's F2
  // time counts as a gap to the leader.
  const CarSnapshot car = iracing_car_snapshot(memory, r, info, true, SessionPhase::green);
  EXPECT_EQ(car.car_id, 4);
  EXPECT_EQ(car.driver, "A. Driver");
  EXPECT_EQ(car.vehicle, "Ferrari 296 GT3 #27");
  EXPECT_EQ(car.team, "");
  EXPECT_EQ(car.class_, "GT3 Class");
  EXPECT_EQ(car.control, snapshot::CarControl::remote);
  EXPECT_EQ(car.place, 5);
  EXPECT_EQ(car.class_place, 2);
  EXPECT_EQ(car.laps, 3);
  EXPECT_EQ(car.lap_distance_m, 1500);
  EXPECT_EQ(car.sector, 2);  // half a lap, no sector list
  EXPECT_EQ(car.last_lap_s, 91.2);
  // The record has no best lap, and the entry keeps it missing instead of showing 0.
  EXPECT_FALSE(car.best_lap_s);
  EXPECT_EQ(car.time_into_lap_s, 44.5);
  EXPECT_EQ(car.time_behind_leader_s, 12.5);
  EXPECT_TRUE(car.in_pits);
  EXPECT_FALSE(car.in_garage);
  // Being on the pit road sets in_pits alone. The stopped state needs the pit_stall surface, and
  // this record is still on_track.
  EXPECT_EQ(car.pit_state, snapshot::PitState::none);
  EXPECT_EQ(car.speed_kmh, 187.5);
  EXPECT_FALSE(car.tyres);
  EXPECT_FALSE(car.qualifying_place);

  // Outside a race the same record has no gap to the leader, and a car without a trace gets a
  // speed of 0.
  EXPECT_EQ(iracing_car_snapshot(memory, r, info, false, SessionPhase::green).time_behind_leader_s, 0);
  EXPECT_EQ(iracing_car_snapshot(IracingCarMemory{}, r, info, true, SessionPhase::green).speed_kmh, 0);
}

TEST(iracing_car_snapshot, derives_status_flag_control_and_pit_words) {
  struct Row {
    const char* what;
    std::uint32_t flags;
    SessionPhase phase;
    std::string_view surface;
    bool is_player;
    bool is_ai;
    snapshot::CarStatus status;
    snapshot::CarFlag flag;
    std::int16_t penalties;
    snapshot::CarControl control;
    snapshot::PitState pit;
    bool in_garage;
  };
  using snapshot::CarControl;
  using snapshot::CarFlag;
  using snapshot::CarStatus;
  using snapshot::PitState;
  // Rules where two inputs meet: a disqualification beats the checkered flag, and finished needs
  // both the checkered flag and the checkered phase. A blue flag sets the flag word while a black
  // one counts as a penalty, so a car can have both. The player stays the player even when also
  // marked as AI.
  const Row rows[] = {
      {"dq beats checkered", 0x20000 | 0x1, SessionPhase::checkered, "on_track", false, false,
       CarStatus::dq, CarFlag::none, 0, CarControl::remote, PitState::none, false},
      {"checkered flag before the phase", 0x1, SessionPhase::green, "on_track", false, false,
       CarStatus::running, CarFlag::none, 0, CarControl::remote, PitState::none, false},
      {"finished", 0x1, SessionPhase::checkered, "on_track", false, true, CarStatus::finished,
       CarFlag::none, 0, CarControl::ai, PitState::none, false},
      {"blue and black", 0x20 | 0x10000, SessionPhase::green, "on_track", true, true,
       CarStatus::running, CarFlag::blue, 1, CarControl::player, PitState::none, false},
      {"in the pit stall", 0, SessionPhase::green, "pit_stall", false, false, CarStatus::running,
       CarFlag::none, 0, CarControl::remote, PitState::stopped, false},
      {"not in the world", 0, SessionPhase::green, "not_in_world", false, false,
       CarStatus::running, CarFlag::none, 0, CarControl::remote, PitState::none, true},
  };
  const IracingSessionInfo info = info_with_drivers({1});
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    IracingCarRecord r = record(0);
    // The raw bits go through iracing_flag_names, so the words are those that function gives and
    // not a second spelling kept in the test.
    r.flags = iracing_flag_names(row.flags);
    r.surface = row.surface;
    r.is_player = row.is_player;
    r.is_ai = row.is_ai;
    const CarSnapshot car = iracing_car_snapshot(IracingCarMemory{}, r, info, false, row.phase);
    EXPECT_EQ(car.status, row.status);
    EXPECT_EQ(car.flag, row.flag);
    EXPECT_EQ(car.penalty_count, row.penalties);
    EXPECT_EQ(car.control, row.control);
    EXPECT_EQ(car.is_player, row.is_player);
    EXPECT_EQ(car.pit_state, row.pit);
    EXPECT_EQ(car.in_garage, row.in_garage);
  }
}

std::vector<std::int32_t> ids(const std::vector<CarSnapshot>& cars) {
  std::vector<std::int32_t> out;
  for (const CarSnapshot& c : cars) out.push_back(c.car_id);
  return out;
}

// A place of 0 means unknown. Cars 1 and 3 both have it, and they must keep their record order
// behind the placed cars.
TEST(iracing_car_list, sorts_by_place_with_unknown_places_last) {
  const IracingSessionInfo info = info_with_drivers({1, 1, 1, 1, 1});
  std::vector<IracingCarRecord> records;
  const std::uint8_t places[] = {2, 0, 1, 0, 3};
  for (std::size_t i = 0; i < 5; ++i) {
    records.push_back(record(i));
    records.back().place = places[i];
  }
  // nullopt for the player's values means that no car is added.
  const IracingCarList list =
      iracing_car_list(IracingCarMemory{}, records, std::nullopt, info, SessionKind::practice,
                       SessionPhase::green);
  EXPECT_EQ(ids(list.cars), (std::vector<std::int32_t>{2, 0, 4, 1, 3}));
  EXPECT_FALSE(list.multi_class);
  // The same cars unsorted, in record order.
  EXPECT_EQ(ids(iracing_cars_to_snapshots(records, IracingCarMemory{}, info, false, SessionPhase::green)),
            (std::vector<std::int32_t>{0, 1, 2, 3, 4}));
}

TEST(iracing_car_list, fills_race_gaps_only_where_both_places_are_known_and_time_does_not_fall) {
  const IracingSessionInfo info = info_with_drivers({1, 1, 1, 1, 1});
  struct Car {
    std::uint8_t place;
    std::optional<double> f2;
    std::int32_t laps;
  };
  // In place order already: leader, 2.5 s behind, a lap down 10 s behind,
  // a falling time, then an unplaced car.
  const Car cars[] = {{1, 0.0, 10}, {2, 2.5, 10}, {3, 12.5, 9}, {4, 11.0, 9}, {0, 20.0, 9}};
  std::vector<IracingCarRecord> records;
  for (std::size_t i = 0; i < 5; ++i) {
    records.push_back(record(i, 0, cars[i].laps));
    records.back().place = cars[i].place;
    records.back().f2_time_s = cars[i].f2;
  }
  const IracingCarList race = iracing_car_list(IracingCarMemory{}, records, std::nullopt, info,
                                               SessionKind::race, SessionPhase::green);
  // Stops here on a wrong size, because the loop below indexes all five cars.
  ASSERT_EQ(race.cars.size(), 5u);
  const double want_gap[] = {0, 2.5, 10, 0, 0};
  const std::int32_t want_laps[] = {0, 0, 1, 0, 0};
  for (std::size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_DOUBLE_EQ(race.cars[i].time_behind_next_s, want_gap[i]);
    EXPECT_EQ(race.cars[i].laps_behind_next, want_laps[i]);
  }

  // The same records outside a race: the times are set, but no gap may come of them.
  const IracingCarList practice = iracing_car_list(IracingCarMemory{}, records, std::nullopt, info,
                                                   SessionKind::practice, SessionPhase::green);
  for (const CarSnapshot& c : practice.cars) EXPECT_EQ(c.time_behind_next_s, 0);
}

TEST(iracing_car_list, adds_the_player_car_when_no_record_is_the_players) {
  IracingSessionInfo info = info_with_drivers({1, 1, 1});
  // Names the driver whose name, car, number and class the added entry takes; the two records
  // below are cars 0 and 1.
  info.driver_car_idx = 2;
  info.sector_starts = {0, 0.3, 0.6};
  std::vector<IracingCarRecord> records = {record(0), record(1)};
  records[0].place = 1;
  records[1].place = 3;

  // Values that need replacing are mixed with plain ones: a class position of 0 falls back to the
  // place, -1 completed laps becomes 0, and a best lap of 0 becomes a missing one.
  IracingPlayerCar me;
  me.position = 2;
  me.class_position = 0;
  me.laps_completed = -1;
  me.lap_distance_m = 2000;  // two thirds of the lap: the third sector
  me.last_lap_s = 95.5;
  me.best_lap_s = 0;
  me.speed_kmh = 144;
  me.in_pit_stall = true;
  me.on_pit_road = true;

  const IracingCarList list = iracing_car_list(IracingCarMemory{}, records, me, info,
                                               SessionKind::race, SessionPhase::green);
  // Place 2 puts the added car between the records with places 1 and 3, so the list is sorted
  // after the car is added.
  ASSERT_EQ(ids(list.cars), (std::vector<std::int32_t>{0, 2, 1}));
  const CarSnapshot& car = list.cars[1];
  EXPECT_TRUE(car.is_player);
  EXPECT_EQ(car.control, snapshot::CarControl::player);
  EXPECT_EQ(car.driver, "Driver 2");
  EXPECT_EQ(car.vehicle, "Car 2 #3");
  EXPECT_EQ(car.class_, "Class");
  EXPECT_EQ(car.place, 2);
  EXPECT_EQ(car.class_place, 2);  // no class position: the place
  EXPECT_EQ(car.laps, 0);
  EXPECT_EQ(car.sector, 3);
  EXPECT_EQ(car.last_lap_s, 95.5);
  EXPECT_FALSE(car.best_lap_s);
  EXPECT_EQ(car.speed_kmh, 144);
  EXPECT_EQ(car.pit_state, snapshot::PitState::stopped);
  EXPECT_TRUE(car.in_pits);
  EXPECT_EQ(car.status, snapshot::CarStatus::running);

  // Without a position the added car goes after the placed cars, never beside
  // the leader, and its class place after its own class; without the
  // player's values nothing is added; with a player record nothing is added
  // either.
  me.position = 0;
  me.class_position = 0;
  // The player's class is "Class", from info_with_drivers, so only the first record is in it.
  records[0].car_class_short_name = "Class";
  records[0].class_place = 1;
  records[1].car_class_short_name = "Other";
  records[1].class_place = 1;
  const IracingCarList last = iracing_car_list(IracingCarMemory{}, records, me, info,
                                               SessionKind::race, SessionPhase::green);
  ASSERT_EQ(ids(last.cars), (std::vector<std::int32_t>{0, 1, 2}));
  // One after the highest known place, 3. In its class the one other car is first, which makes the
  // player second.
  EXPECT_EQ(last.cars[2].place, 4);
  EXPECT_EQ(last.cars[2].class_place, 2);
  EXPECT_EQ(iracing_car_list(IracingCarMemory{}, records, std::nullopt, info, SessionKind::race,
                             SessionPhase::green)
                .cars.size(),
            2u);
  records[1].is_player = true;
  EXPECT_EQ(iracing_car_list(IracingCarMemory{}, records, me, info, SessionKind::race,
                             SessionPhase::green)
                .cars.size(),
            2u);

  // A driver index that names no driver leaves the added car nameless.
  info.driver_car_idx = 9;
  // Undoes the step above; with a player record present no car would be added.
  records[1].is_player = false;
  const IracingCarList nameless = iracing_car_list(IracingCarMemory{}, records, me, info,
                                                   SessionKind::race, SessionPhase::green);
  // The index 9 isn't carried over: the entry gets id 0. Record 0 has that id too, so the entry is
  // picked by its position in the list.
  EXPECT_EQ(nameless.cars.at(2).car_id, 0);
  EXPECT_EQ(nameless.cars.at(2).driver, "");
  EXPECT_EQ(nameless.cars.at(2).vehicle, "");
}

TEST(iracing_car_list, decides_multi_class_by_class_id_among_racing_entries) {
  struct Row {
    const char* what;
    std::vector<std::int32_t> class_ids;
    int pace_at;  // -1: no pace car
    int spectator_at;
    bool want;
  };
  // Pace cars and spectators don't count as racing entries, so in those rows only class 5 remains.
  // An empty driver list isn't multi-class.
  const Row rows[] = {
      {"one class", {5, 5, 5}, -1, -1, false},
      {"two classes", {5, 5, 6}, -1, -1, true},
      {"pace car of its own class", {11, 5, 5}, 0, -1, false},
      {"spectator of another class", {5, 7, 5}, -1, 1, false},
      {"nobody", {}, -1, -1, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    IracingSessionInfo info = info_with_drivers(row.class_ids);
    // The cast follows the check for -1, which would otherwise become a huge index.
    if (row.pace_at >= 0) info.drivers[static_cast<std::size_t>(row.pace_at)].is_pace_car = true;
    if (row.spectator_at >= 0) {
      info.drivers[static_cast<std::size_t>(row.spectator_at)].is_spectator = true;
    }
    // Class names never decide it.
    for (std::size_t i = 0; i < info.drivers.size(); ++i) {
      // Every driver gets a different class name, so a decision by name would turn the one-class
      // row into multi-class.
      info.drivers[i].car_class_short_name = "Name " + std::to_string(i);
    }
    // The records are empty, so the answer must come from the drivers of the session info alone.
    EXPECT_EQ(iracing_car_list(IracingCarMemory{}, {}, std::nullopt, info, SessionKind::race,
                               SessionPhase::green)
                  .multi_class,
              row.want);
  }
}

}  // namespace
}  // namespace wendivalo::iracing
