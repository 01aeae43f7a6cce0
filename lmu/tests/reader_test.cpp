/*
 * Encodes records into images and checks what the reader makes of them: session, cars, player,
 * events and the results stream, then the comparison of two images and the clearing of telemetry.
 * Snapshot tests mostly go through decode(), which encodes and reads in one step; field_of()
 * supplies a car list with its count, and with_player() adds what the reader demands before it
 * reports a player. The field-by-field tests fill a whole record to pin offsets and conversions.
 * The table tests start each row from a fresh image and vary a few inputs, so no row depends on
 * another.
 */
#include "lmu/reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "lmu/testing/image_encoder.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::lmu {
namespace {

using snapshot::CarSnapshot;
using snapshot::GameSnapshot;
using testing::LmuImage;
using testing::LmuTelemetry;
using testing::LmuVehicle;
using testing::lmu_encode_image;

// A failed read is recorded with EXPECT, since ASSERT can't be used in a function that returns a
// value. The caller then carries on with an empty snapshot, which is why callers guard their
// access with ASSERT or at(). The encoded bytes are gone on return, so the snapshot has to hold
// its own text.
GameSnapshot decode(const LmuImage& image) {
  const std::vector<std::byte> bytes = lmu_encode_image(image);
  base::Result<GameSnapshot> snap = lmu_buffer_to_snapshot(bytes);
  EXPECT_TRUE(snap.has_value()) << (snap ? "" : snap.error());
  return snap ? *std::move(snap) : GameSnapshot{};
}

// The slot id stays 0 for every car made here, so tests tell cars apart by driver name. The shared
// default class keeps a field single-class unless a test names another one.
LmuVehicle car(std::string driver, std::uint8_t place, std::string vehicle_class = "GT3") {
  LmuVehicle v;
  v.driver_name = std::move(driver);
  v.place = place;
  v.vehicle_class = std::move(vehicle_class);
  return v;
}

LmuImage field_of(std::vector<LmuVehicle> vehicles) {
  LmuImage image;
  // Counted before the move below, which hands the records over and would leave nothing reliable
  // to count.
  image.scoring.vehicle_count = static_cast<std::int32_t>(vehicles.size());
  image.vehicles = std::move(vehicles);
  return image;
}

// An image whose player drives slot 0 with the given telemetry.
LmuImage with_player(LmuTelemetry telemetry) {
  LmuImage image = field_of({car("Me", 1)});
  // The index must be below this count: with 0 active vehicles, index 0 names no player. Callers
  // dereference the player without a check, so the settings here have to stay together.
  image.active_vehicles = 1;
  image.player_index = 0;
  image.player_has_vehicle = true;
  image.telemetry = {std::move(telemetry)};
  return image;
}

// Names come out in snapshot order, after the reader's sorting, not in slot order. That makes this
// the way to check an ordering.
std::vector<std::string> drivers(const GameSnapshot& snap) {
  std::vector<std::string> out;
  for (const CarSnapshot& c : snap.cars) out.push_back(c.driver);
  return out;
}

TEST(lmu_buffer_to_snapshot, reads_every_session_field_at_its_place) {
  LmuImage image;
  image.version = 1234;
  // The spaces on both sides must be gone from the decoded name.
  image.scoring.track_name = "  Fuji Speedway  ";
  image.scoring.session = 10;
  image.scoring.time_s = 121.5;
  image.scoring.end_time_s = 21600;
  image.scoring.max_laps = 250;
  image.scoring.lap_length_m = 4563.0;
  image.scoring.phase = 5;
  image.scoring.yellow_state = 3;
  image.scoring.sector_flags = {0, 1, 11};
  image.scoring.start_lights = 2;
  image.scoring.red_lights = 5;
  image.scoring.in_realtime = true;
  image.scoring.player_name = "Jasper Adams";
  image.scoring.dark_cloud = 0.25;
  image.scoring.raining = 0.125;
  image.scoring.air_temp_c = 21.5;
  image.scoring.track_temp_c = 31.25;
  // 9 + 144 + 16 = 169, a perfect square, so the speed can be compared exactly with 13.
  image.scoring.wind = {3.0, 12.0, 4.0};
  image.scoring.wetness_min = 0.1;
  image.scoring.wetness_max = 0.3;
  image.scoring.wetness_avg = 0.2;
  // This value and the time of day have exact float forms, so comparing them needs no tolerance.
  image.scoring.time_left_s = 5400.5f;
  image.scoring.time_of_day_s = 43200.0f;
  image.scoring.track_limit_penalty_points = 12;
  image.scoring.track_limit_points_per_warning = 3;

  const GameSnapshot snap = decode(image);
  const snapshot::SessionSnapshot& s = snap.session;
  EXPECT_EQ(snap.sim, snapshot::Sim::lmu);
  EXPECT_EQ(snap.game_version, 1234);
  EXPECT_EQ(s.track_name, "Fuji Speedway");
  EXPECT_EQ(s.player_name, "Jasper Adams");
  EXPECT_EQ(s.session_kind, snapshot::SessionKind::race);
  EXPECT_EQ(s.session_number, 1);
  EXPECT_EQ(s.time_s, 121.5);
  EXPECT_EQ(s.end_time_s, 21600);
  EXPECT_EQ(s.max_laps, 250);
  EXPECT_EQ(s.track_length_m, 4563.0);
  EXPECT_EQ(s.phase, snapshot::SessionPhase::green);
  EXPECT_EQ(s.yellow_state, snapshot::YellowState::lead_lap);
  EXPECT_EQ(s.yellow_flag_raw, 3);
  EXPECT_EQ(s.sector_flags, (std::array<std::int8_t, 3>{0, 1, 11}));
  EXPECT_EQ(s.start_lights, 2);
  EXPECT_EQ(s.red_lights, 5);
  EXPECT_TRUE(s.in_realtime);
  EXPECT_EQ(s.dark_cloud, 0.25);
  EXPECT_EQ(s.raining, 0.125);
  EXPECT_EQ(s.air_temp_c, 21.5);
  EXPECT_EQ(s.track_temp_c, 31.25);
  EXPECT_EQ(s.wind_speed, 13.0);  // |(3, 12, 4)|
  EXPECT_EQ(s.wetness_min, 0.1);
  EXPECT_EQ(s.wetness_max, 0.3);
  EXPECT_EQ(s.wetness_avg, 0.2);
  EXPECT_EQ(s.time_left_s, 5400.5f);
  EXPECT_EQ(s.time_of_day_s, 43200.0f);
  EXPECT_EQ(s.track_limit_penalty_points, 12);
  EXPECT_EQ(s.track_limit_points_per_warning, 3);
  // The other games' fields keep their unknown forms.
  EXPECT_FALSE(s.flashback);
  EXPECT_TRUE(s.forecast.empty());
  EXPECT_FALSE(s.safety_car);
  EXPECT_EQ(s.session_id, 0u);
  EXPECT_FALSE(s.session_ended);
  EXPECT_EQ(s.game_session_type, 0);
  EXPECT_FALSE(s.start_hold);
  EXPECT_TRUE(snap.penalty_events.empty());
  EXPECT_TRUE(snap.contacts.empty());
  // No vehicle count, active count or player flag was set, so the session is read while player and
  // cars stay empty.
  EXPECT_FALSE(snap.player);
  EXPECT_TRUE(snap.cars.empty());
}

TEST(lmu_buffer_to_snapshot, session_kind_phase_yellow_and_laps_by_table) {
  using snapshot::SessionKind;
  struct KindRow { std::int32_t game; SessionKind kind; std::int32_t number; };
  // Numbering restarts at 1 within practice, qualifying and race: 5 becomes qualifying 1 (5 - 4)
  // and 13 becomes race 4 (13 - 9). The rows take both ends of each range. A number outside the
  // table is passed through unchanged, including -1.
  const KindRow kinds[] = {
      {0, SessionKind::testday, 0},    {1, SessionKind::practice, 1},
      {4, SessionKind::practice, 4},   {5, SessionKind::qualifying, 1},
      {8, SessionKind::qualifying, 4}, {9, SessionKind::warmup, 1},
      {10, SessionKind::race, 1},      {13, SessionKind::race, 4},
      {14, SessionKind::unknown, 14},  {-1, SessionKind::unknown, -1},
  };
  for (const KindRow& row : kinds) {
    SCOPED_TRACE(row.game);
    LmuImage image;
    image.scoring.session = row.game;
    const GameSnapshot snap = decode(image);
    EXPECT_EQ(snap.session.session_kind, row.kind);
    EXPECT_EQ(snap.session.session_number, row.number);
  }

  using snapshot::SessionPhase;
  struct PhaseRow { std::uint8_t game; SessionPhase phase; };
  // 0 to 9 each have a phase; 10 is the first number past the table and 255 the largest the byte
  // can hold.
  const PhaseRow phases[] = {
      {0, SessionPhase::before_start}, {1, SessionPhase::reconnaissance},
      {2, SessionPhase::grid_walk},    {3, SessionPhase::formation},
      {4, SessionPhase::countdown},    {5, SessionPhase::green},
      {6, SessionPhase::full_course_yellow}, {7, SessionPhase::stopped},
      {8, SessionPhase::checkered},    {9, SessionPhase::paused},
      {10, SessionPhase::unknown},     {255, SessionPhase::unknown},
  };
  for (const PhaseRow& row : phases) {
    // Widened to int because a stream prints an 8-bit integer as a character, which would make the
    // trace unreadable.
    SCOPED_TRACE(int{row.game});
    LmuImage image;
    image.scoring.phase = row.game;
    EXPECT_EQ(decode(image).session.phase, row.phase);
  }

  using snapshot::YellowState;
  struct YellowRow { std::int8_t game; YellowState state; };
  // 7 and -1 lie just outside the known states on either side and fall back to none, the same
  // state as 0.
  const YellowRow yellows[] = {
      {0, YellowState::none},        {1, YellowState::pending},  {2, YellowState::pits_closed},
      {3, YellowState::lead_lap},    {4, YellowState::pits_open}, {5, YellowState::last_lap},
      {6, YellowState::resume},      {7, YellowState::none},     {-1, YellowState::none},
  };
  for (const YellowRow& row : yellows) {
    SCOPED_TRACE(int{row.game});
    LmuImage image;
    image.scoring.yellow_state = row.game;
    const GameSnapshot snap = decode(image);
    EXPECT_EQ(snap.session.yellow_state, row.state);
    // The raw number survives next to the state, and it is what separates 7 or -1 from a real 0
    // once all three read as none.
    EXPECT_EQ(snap.session.yellow_flag_raw, row.game);
  }

  struct LapsRow { std::int32_t game; std::optional<std::int32_t> max_laps; };
  // Only 1 to 99'999 counts as a lap limit. Zero, negative numbers and anything from 100'000 up
  // come out as no limit instead of a huge or negative lap count.
  const LapsRow laps[] = {{0, std::nullopt}, {1, 1}, {99'999, 99'999},
                          {100'000, std::nullopt}, {-5, std::nullopt}};
  for (const LapsRow& row : laps) {
    SCOPED_TRACE(row.game);
    LmuImage image;
    image.scoring.max_laps = row.game;
    EXPECT_EQ(decode(image).session.max_laps, row.max_laps);
  }
}

TEST(lmu_buffer_to_snapshot, reads_every_car_field_at_its_place) {
  LmuVehicle v;
  v.slot_id = 77;
  // The trailing " #12" is cut from a driver's name, while the "#51" of the vehicle name below is
  // kept.
  v.driver_name = "A. Driver #12";
  v.vehicle_name = "Ferrari 488 GTE EVO #51";
  v.laps = 14;
  v.sector = 2;
  v.finish_status = 1;
  v.lap_distance_m = 1234.5;
  v.path_lateral_m = -2.5;
  v.track_edge_m = 6.25;
  // Second-sector marks count from the line, so the reader subtracts: 65 - 30 = 35 for sector two,
  // and for the last lap 100 - 65 = 35 for sector three.
  v.best_sector1 = 30.0;
  v.best_sector2 = 65.0;
  v.best_lap = 99.5;
  v.last_sector1 = 30.0;
  v.last_sector2 = 65.0;
  v.last_lap = 100.0;
  v.current_sector1 = 31.0;
  v.current_sector2 = 66.5;
  v.pit_stops = 2;
  v.penalties = 1;
  v.is_player = true;
  v.control = 2;
  v.in_pits = true;
  v.place = 4;
  v.vehicle_class = "GTE";
  v.time_behind_next = 1.5;
  v.laps_behind_next = 0;
  v.time_behind_leader = 20.25;
  v.laps_behind_leader = 1;
  v.position = {10.0, 2.0, -30.0};
  // 50 m/s times 3.6 is the expected 180 km/h.
  v.velocity = {0.0, 0.0, 50.0};
  v.orientation_row0_z = 0.6;
  v.orientation_row2_z = 0.8;
  v.pit_state = 3;
  v.qualifying_position = 7;
  v.time_into_lap = 41.0;
  v.pit_group = "Team Fuji";
  v.flag = 6;
  v.in_garage = true;
  // The best lap's own splits are stored apart from the best sectors above. With a lap of 99.5
  // they give 29.5, 64.25 - 29.5 = 34.75 and 99.5 - 64.25 = 35.25. Different numbers in the two
  // pairs show that the reader doesn't mix them up.
  v.best_lap_sector1 = 29.5f;
  v.best_lap_sector2 = 64.25f;

  const GameSnapshot snap = decode(field_of({v}));
  ASSERT_EQ(snap.cars.size(), 1u);
  const CarSnapshot& c = snap.cars[0];
  EXPECT_EQ(c.car_id, 77);
  EXPECT_EQ(c.driver, "A. Driver");
  EXPECT_EQ(c.vehicle, "Ferrari 488 GTE EVO #51");
  EXPECT_EQ(c.team, "Team Fuji");
  EXPECT_EQ(c.class_, "GTE");
  EXPECT_EQ(c.laps, 14);
  EXPECT_EQ(c.sector, 2);
  EXPECT_EQ(c.status, snapshot::CarStatus::finished);
  EXPECT_EQ(c.lap_distance_m, 1234.5);
  EXPECT_EQ(c.path_lateral_m, -2.5);
  EXPECT_EQ(c.track_edge_m, 6.25);
  EXPECT_EQ(c.best_lap_s, 99.5);
  EXPECT_EQ(c.last_lap_s, 100.0);
  using Three = std::array<double, 3>;
  using Two = std::array<double, 2>;
  EXPECT_EQ(c.last_lap_sectors, (Three{30.0, 35.0, 35.0}));
  EXPECT_EQ(c.best_lap_sectors, (Three{29.5, 34.75, 35.25}));
  EXPECT_EQ(c.best_sectors, (Two{30.0, 35.0}));
  EXPECT_EQ(c.current_sectors, (Two{31.0, 35.5}));
  EXPECT_EQ(c.pit_stops, 2);
  EXPECT_EQ(c.penalty_count, 1);
  EXPECT_TRUE(c.is_player);
  EXPECT_EQ(c.control, snapshot::CarControl::remote);
  EXPECT_TRUE(c.in_pits);
  EXPECT_TRUE(c.in_garage);
  EXPECT_EQ(c.place, 4);
  // Fourth overall but alone in its class, so first there. The overall place stays 4 because this
  // session is no race start and nothing is renumbered.
  EXPECT_EQ(c.class_place, 1);
  EXPECT_EQ(c.time_behind_next_s, 1.5);
  EXPECT_EQ(c.laps_behind_next, 0);
  EXPECT_EQ(c.time_behind_leader_s, 20.25);
  EXPECT_EQ(c.laps_behind_leader, 1);
  EXPECT_EQ(c.position, (Three{10.0, 2.0, -30.0}));
  EXPECT_EQ(c.speed_kmh, 180.0);
  // The pair (0.6, 0.8) already has length 1, so only the signs change.
  EXPECT_DOUBLE_EQ(c.heading[0], -0.6);
  EXPECT_DOUBLE_EQ(c.heading[1], -0.8);
  EXPECT_EQ(c.pit_state, snapshot::PitState::stopped);
  EXPECT_EQ(c.qualifying_place, 7);  // a single car keeps it
  EXPECT_EQ(c.time_into_lap_s, 41.0);
  EXPECT_EQ(c.flag, snapshot::CarFlag::blue);
  EXPECT_FALSE(c.tyres);
}

TEST(lmu_buffer_to_snapshot, car_words_by_table) {
  using snapshot::CarControl;
  using snapshot::CarFlag;
  using snapshot::CarStatus;
  using snapshot::PitState;
  // Each row sets five independent codes at once, to cover the tables with few images. A failing
  // row says nothing about how the codes relate, as the reader translates each by itself.
  struct Row {
    std::int8_t control, status;
    std::uint8_t pit, flag;
    std::int8_t sector;
    CarControl want_control;
    CarStatus want_status;
    PitState want_pit;
    CarFlag want_flag;
    std::uint8_t want_sector;
  };
  // The codes missing here (control 2, status 1, pit state 3) are covered by the full car record
  // above. Of the flags tried, only 6 means blue. Sectors 1 and 2 pass through; 0, the game's
  // third sector, becomes 3, and so do the out-of-range 3 and -1.
  const Row rows[] = {
      {0, 0, 0, 0, 1, CarControl::player, CarStatus::running, PitState::none, CarFlag::none, 1},
      {1, 2, 1, 5, 2, CarControl::ai, CarStatus::dnf, PitState::requested, CarFlag::none, 2},
      {3, 3, 2, 6, 0, CarControl::replay, CarStatus::dq, PitState::entering, CarFlag::blue, 3},
      {4, 4, 4, 7, 3, CarControl::none, CarStatus::running, PitState::exiting, CarFlag::none, 3},
      {-1, -1, 5, 255, -1, CarControl::none, CarStatus::running, PitState::none, CarFlag::none, 3},
  };
  for (const Row& row : rows) {
    // The control code differs in each row, so it is enough to identify the row.
    SCOPED_TRACE(int{row.control});
    LmuVehicle v = car("X", 1);
    v.control = row.control;
    v.finish_status = row.status;
    v.pit_state = row.pit;
    v.flag = row.flag;
    v.sector = row.sector;
    const CarSnapshot c = decode(field_of({v})).cars.at(0);
    EXPECT_EQ(c.control, row.want_control);
    EXPECT_EQ(c.status, row.want_status);
    EXPECT_EQ(c.pit_state, row.want_pit);
    EXPECT_EQ(c.flag, row.want_flag);
    EXPECT_EQ(c.sector, row.want_sector);
  }
}

TEST(lmu_buffer_to_snapshot, sector_times_need_a_positive_split_and_round_to_the_millisecond) {
  using Three = std::optional<std::array<double, 3>>;
  using Two = std::optional<std::array<double, 2>>;
  // `first` and `mark` are written into the last, best and current pairs alike. One row therefore
  // shows how the three-sector form, which needs a finished lap, differs from the two-sector form,
  // which doesn't.
  struct Row {
    const char* what;
    double lap, first, mark;
    Three want_last;
    Two want_best;  // the same first and mark as the session's best sectors
  };
  // The splits are subtracted first and rounded afterwards: 50 - 20.0625 = 29.9375 gives 29.938,
  // whereas subtracting the rounded 20.063 would give 29.937. Three sectors need each split to be
  // positive, or the whole set is absent. Two sectors need just a first sector; a mark that is
  // missing or too early gives 0 for the second, as 25 - 30 = -5 does.
  const Row rows[] = {
      {"plain", 100.0, 30.0, 65.0, Three{{30.0, 35.0, 35.0}}, Two{{30.0, 35.0}}},
      // 20.0625 s is 20062.5 ms exactly: half away from zero gives 20.063.
      {"half a millisecond", 100.0, 20.0625, 50.0, Three{{20.063, 29.938, 50.0}},
       Two{{20.063, 29.938}}},
      {"lap not past the mark", 60.0, 30.0, 65.0, std::nullopt, Two{{30.0, 35.0}}},
      {"no first sector", 100.0, 0.0, 65.0, std::nullopt, std::nullopt},
      {"mark before the first sector", 100.0, 30.0, 25.0, std::nullopt, Two{{30.0, 0.0}}},
      {"no mark yet", 100.0, 30.0, 0.0, std::nullopt, Two{{30.0, 0.0}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    LmuVehicle v = car("X", 1);
    v.last_lap = row.lap;
    v.last_sector1 = row.first;
    v.last_sector2 = row.mark;
    v.best_sector1 = row.first;
    v.best_sector2 = row.mark;
    v.current_sector1 = row.first;
    v.current_sector2 = row.mark;
    const CarSnapshot c = decode(field_of({v})).cars.at(0);
    EXPECT_EQ(c.last_lap_sectors, row.want_last);
    EXPECT_EQ(c.best_sectors, row.want_best);
    EXPECT_EQ(c.current_sectors, row.want_best);
    EXPECT_FALSE(c.best_lap_sectors);  // no best lap
    EXPECT_FALSE(c.best_lap_s);
  }
}

TEST(lmu_buffer_to_snapshot, heading_is_the_normalised_negated_z_pair) {
  struct Row { double a, b; std::array<double, 2> want; };
  // (3, 4) has length 5, giving -3/5 and -4/5. The last pair is about 7e-7 long, under the limit
  // of 1e-6, so it yields no direction instead of noise blown up to full length; the zero pair
  // would otherwise divide by zero.
  const Row rows[] = {
      {3.0, 4.0, {-0.6, -0.8}},
      {-1.0, 0.0, {1.0, 0.0}},
      {0.0, 0.0, {0.0, 0.0}},
      {0.0000005, 0.0000005, {0.0, 0.0}},  // length below 1e-6
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.a);
    LmuVehicle v = car("X", 1);
    v.orientation_row0_z = row.a;
    v.orientation_row2_z = row.b;
    const CarSnapshot c = decode(field_of({v})).cars.at(0);
    // Negating a zero gives -0.0, which compares equal to 0.0, so the rows needn't care about the
    // sign of zero.
    EXPECT_DOUBLE_EQ(c.heading[0], row.want[0]);
    EXPECT_DOUBLE_EQ(c.heading[1], row.want[1]);
  }
}

TEST(lmu_buffer_to_snapshot, vehicle_count_is_clamped_to_the_record_area) {
  struct Row { std::int32_t count; std::size_t want; };
  // A negative count reads as no cars, and 200 stops at the 104 records the area holds. Without
  // the upper limit the reader would take the bytes after the area for cars.
  const Row rows[] = {{-3, 0}, {0, 0}, {3, 3}, {104, 104}, {200, 104}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.count);
    LmuImage image;
    // All 104 records are filled in every row, so the count alone decides how many cars come out.
    for (int i = 0; i < 104; ++i) image.vehicles.push_back(car("D" + std::to_string(i), 0));
    image.scoring.vehicle_count = row.count;
    EXPECT_EQ(decode(image).cars.size(), row.want);
  }
}

TEST(lmu_buffer_to_snapshot, a_car_held_at_the_start_goes_behind_and_places_are_renumbered) {
  // `laps` belongs to the car in first place, while the pit, garage and speed columns describe the
  // car in second. `places` is what the cars show after any renumbering, in snapshot order.
  struct Row {
    const char* what;
    std::int32_t session;  // 10 is race 1
    std::uint8_t phase;    // 5 is green
    std::int16_t laps;     // of the leader
    bool in_pits, in_garage;
    double speed_ms;  // of the car in second place
    std::vector<std::string> order;
    std::vector<std::uint8_t> places;
  };
  // The first two rows meet the whole rule: a race, green phase, no lap done, and a car in its
  // garage or slow in the pits. Each later row breaks one part of it and must keep the game's
  // order. 4.0 m/s is 14.4 km/h, just under the limit of 15; 20.0 / 3.6 m/s is 20 km/h, over it.
  const Row rows[] = {
      {"in its garage at rest", 10, 5, 0, false, true, 0.0, {"P1", "P3", "P2"}, {1, 2, 3}},
      {"in the pits below 15 km/h", 10, 5, 0, true, false, 4.0, {"P1", "P3", "P2"}, {1, 2, 3}},
      {"in the pits at 20 km/h", 10, 5, 0, true, false, 20.0 / 3.6, {"P1", "P2", "P3"}, {1, 2, 3}},
      {"on track at rest", 10, 5, 0, false, false, 0.0, {"P1", "P2", "P3"}, {1, 2, 3}},
      {"a car has a lap", 10, 5, 1, false, true, 0.0, {"P1", "P2", "P3"}, {1, 2, 3}},
      {"formation lap", 10, 3, 0, false, true, 0.0, {"P1", "P2", "P3"}, {1, 2, 3}},
      {"practice", 1, 5, 0, false, true, 0.0, {"P1", "P2", "P3"}, {1, 2, 3}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Slot order differs from place order on purpose.
    LmuVehicle p3 = car("P3", 3), p1 = car("P1", 1), p2 = car("P2", 2);
    // Only the leader gets the lap, so the row with a lap shows that one car's progress ends the
    // start for the whole field, P2 in its garage included.
    p1.laps = row.laps;
    p2.in_pits = row.in_pits;
    p2.in_garage = row.in_garage;
    p2.velocity = {0.0, 0.0, row.speed_ms};
    LmuImage image = field_of({p3, p2, p1});
    image.scoring.session = row.session;
    image.scoring.phase = row.phase;
    const GameSnapshot snap = decode(image);
    EXPECT_EQ(drivers(snap), row.order);
    std::vector<std::uint8_t> places, class_places;
    for (const CarSnapshot& c : snap.cars) {
      places.push_back(c.place);
      class_places.push_back(c.class_place);
    }
    EXPECT_EQ(places, row.places);
    EXPECT_EQ(class_places, row.places);  // one class: class places follow the order
  }
}

TEST(lmu_buffer_to_snapshot, renumbering_skips_cars_without_a_place) {
  // A race start with a held leader and a car the game gives no place.
  LmuVehicle held = car("Held", 1), nowhere = car("Nowhere", 0), p2 = car("P2", 2),
             p4 = car("P4", 4, "Hypercar");
  held.in_garage = true;
  LmuImage image = field_of({nowhere, held, p4, p2});
  image.scoring.session = 10;
  image.scoring.phase = 5;
  const GameSnapshot snap = decode(image);
  // The held car drops from first to the very end, behind even the car without a place, which
  // sorts as if it were 255th. New numbers then run 1, 2, skip Nowhere, 3: a car with place 0
  // keeps 0 and uses up no number.
  EXPECT_EQ(drivers(snap), (std::vector<std::string>{"P2", "P4", "Nowhere", "Held"}));
  EXPECT_EQ(snap.cars[0].place, 1);
  EXPECT_EQ(snap.cars[1].place, 2);
  EXPECT_EQ(snap.cars[2].place, 0);
  EXPECT_EQ(snap.cars[3].place, 3);
  // Class places are counted per class along the new order. P2 and Held share GT3 and get 1 and 2,
  // P4 leads Hypercar alone, and Nowhere, though GT3 as well, is passed over.
  EXPECT_EQ(snap.cars[0].class_place, 1);  // GT3
  EXPECT_EQ(snap.cars[1].class_place, 1);  // Hypercar
  EXPECT_EQ(snap.cars[2].class_place, 0);
  EXPECT_EQ(snap.cars[3].class_place, 2);  // GT3
}

TEST(lmu_buffer_to_snapshot, class_places_and_multi_class) {
  // The default session is no race, so the game's places decide the order alone and place 0 goes
  // last.
  const GameSnapshot mixed = decode(field_of(
      {car("GT3 b", 3), car("Hyper", 1, "Hypercar"), car("GT3 a", 2), car("GT3 none", 0)}));
  EXPECT_TRUE(mixed.multi_class);
  EXPECT_EQ(drivers(mixed), (std::vector<std::string>{"Hyper", "GT3 a", "GT3 b", "GT3 none"}));
  std::vector<std::uint8_t> class_places;
  for (const CarSnapshot& c : mixed.cars) class_places.push_back(c.class_place);
  EXPECT_EQ(class_places, (std::vector<std::uint8_t>{1, 1, 2, 0}));

  // Several classes are needed for the flag: a field of one class and an empty field both leave it
  // false.
  EXPECT_FALSE(decode(field_of({car("A", 1), car("B", 2)})).multi_class);
  EXPECT_FALSE(decode(field_of({})).multi_class);
}

TEST(lmu_buffer_to_snapshot, qualifying_places_that_say_nothing_are_cleared) {
  using Places = std::vector<std::optional<std::uint8_t>>;
  struct Row { const char* what; std::vector<std::int32_t> game; Places want; };
  // Two cases clear the whole list: several cars all showing the same place, and no car showing a
  // usable one (0 means none, and 300 doesn't fit the 8-bit result). A car without a place counts
  // as a difference, so {3, 3, 0} keeps its two threes and {0, 2, 2} its twos. A single car has
  // nobody to agree with and keeps its place.
  const Row rows[] = {
      {"all the same", {3, 3, 3}, {std::nullopt, std::nullopt, std::nullopt}},
      {"none in range", {0, 300, 0}, {std::nullopt, std::nullopt, std::nullopt}},
      {"all different", {2, 1, 3}, {2, 1, 3}},
      {"first has none", {0, 2, 2}, {std::nullopt, 2, 2}},
      {"one differs by lacking it", {3, 3, 0}, {3, 3, std::nullopt}},
      {"a single car", {3}, {3}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::vector<LmuVehicle> vehicles;
    for (std::size_t i = 0; i < row.game.size(); ++i) {
      // Rising places keep the snapshot in slot order, so result i belongs to input i.
      LmuVehicle v = car("C", static_cast<std::uint8_t>(i + 1));
      v.qualifying_position = row.game[i];
      vehicles.push_back(v);
    }
    const GameSnapshot snap = decode(field_of(vehicles));
    Places got;
    for (const CarSnapshot& c : snap.cars) got.push_back(c.qualifying_place);
    EXPECT_EQ(got, row.want);
  }
}

TEST(lmu_buffer_to_snapshot, reads_every_player_field_at_its_place) {
  LmuTelemetry t;
  t.elapsed_s = 500.25;
  t.lap_number = 7;
  t.lap_start_s = 410.5;
  t.vehicle_name = "Porsche 911 RSR #93";
  t.position = {1.0, 2.0, 3.0};
  t.velocity = {0.0, 30.0, 40.0};
  t.gear = 5;
  t.engine_rpm = 8000;
  t.water_temp_c = 90;
  t.oil_temp_c = 105;
  t.throttle = 0.75;
  t.brake = 0.5;
  t.steering = -0.25;
  t.clutch = 0.125;
  t.front_ride_height = 0.05;
  t.rear_ride_height = 0.07;
  t.drag = 1500;
  t.front_downforce = 4000;
  t.rear_downforce = 5000;
  t.fuel = 60.5;
  t.engine_max_rpm = 9500;
  t.overheating = true;
  t.headlights = true;
  t.dents = {0, 1, 2, 0, 0, 0, 0, 2};
  t.last_impact_time = 300.5;
  t.last_impact_magnitude = 1234.5;
  t.engine_torque = 450;
  // Stored from zero, so 1 is the second sector and is reported as 2. The sign bit is clear, hence
  // no pit lane.
  t.sector = 1;
  t.fuel_capacity = 110;
  // The trailing space must be trimmed. The front compound goes to wheels 0 and 1, the rear one to
  // wheels 2 and 3.
  t.front_compound = "Medium ";
  t.rear_compound = "Hard";
  t.rear_brake_bias = 0.44;
  t.turbo_boost = 1.5;
  t.delta_best = -0.35;
  t.battery_charge = 0.6;
  t.motor_torque = 200;
  t.motor_rpm = 12000;
  t.motor_temp_c = 70;
  t.motor_water_temp_c = 55;
  t.motor_state = 2;
  t.lap_invalid = true;
  t.abs_active = true;
  t.tc_active = true;
  t.aids = {3, 11, 2, 5, 1, 4, 6, 12, 2, 5, 3, 7, 4, 10, 5, 11};
  t.track_limit_points = 4;
  t.charge_aux = 0.25f;
  t.state_of_charge = 0.5f;
  t.virtual_energy = 0.75f;
  t.gap_ahead = 1.5f;
  t.gap_behind = 2.5f;
  t.car_model = "911 RSR-19";
  for (std::size_t k = 0; k < 4; ++k) {
    testing::LmuWheel& w = t.wheels[k];
    // Wheels get bases of 10, 20, 30 and 40, and most fields add an amount of their own to it, so
    // a value read from the wrong wheel or a neighbouring field shows as a mismatch. Radius and
    // rotation are left at zero, which is why the slip is expected to be 0.
    const double base = 10.0 * static_cast<double>(k + 1);
    w.suspension_deflection = base + 0.5;
    w.ride_height = base + 0.25;
    w.brake_temp_c = base + 400;
    w.brake_pressure = base + 0.125;
    w.camber = -base;
    w.load = base * 100;
    w.grip = 0.9;
    w.pressure_kpa = base + 160;
    // The temperatures are in kelvin; taking off 273.15 leaves base + 80, + 90 and + 100. The
    // subtraction isn't exact in binary, so these are compared with a tolerance, unlike plainly
    // copied fields.
    w.surface_temp_k = {base + 353.15, base + 363.15, base + 373.15};
    w.wear = 0.95;
    w.surface = static_cast<std::uint8_t>(k);
    w.flat = k == 1;
    w.detached = k == 3;
    w.toe = base / 1000;
    w.carcass_temp_k = base + 343.15;
    // The middle layer has no reading and must come out as 0.0, not as -273.15.
    w.inner_temp_k = {base + 333.15, 0.0, base + 343.15};
    w.optimal_temp_c = 85.0f + static_cast<float>(k);
  }

  const GameSnapshot snap = decode(with_player(t));
  // ASSERT ends the test here, as the next line would otherwise dereference an empty optional.
  ASSERT_TRUE(snap.player);
  const snapshot::PlayerSnapshot& p = *snap.player;
  EXPECT_EQ(p.elapsed_s, 500.25);
  EXPECT_EQ(p.lap_number, 7);
  EXPECT_EQ(p.lap_start_s, 410.5);
  EXPECT_EQ(p.vehicle_name, "Porsche 911 RSR #93");
  EXPECT_EQ(p.car_model, "911 RSR-19");
  EXPECT_EQ(p.position, (std::array<double, 3>{1.0, 2.0, 3.0}));
  EXPECT_EQ(p.speed_kmh, 180.0);  // |(0, 30, 40)| m/s
  EXPECT_EQ(p.gear, 5);
  EXPECT_EQ(p.engine_rpm, 8000);
  EXPECT_EQ(p.engine_max_rpm, 9500);
  EXPECT_EQ(p.water_temp_c, 90);
  EXPECT_EQ(p.oil_temp_c, 105);
  EXPECT_EQ(p.throttle, 0.75);
  EXPECT_EQ(p.brake, 0.5);
  EXPECT_EQ(p.steering, -0.25);
  EXPECT_EQ(p.clutch, 0.125);
  EXPECT_EQ(p.fuel, 60.5);
  EXPECT_EQ(p.fuel_capacity, 110);
  EXPECT_TRUE(p.overheating);
  EXPECT_TRUE(p.headlights);
  EXPECT_EQ(p.dents, (std::array<std::uint8_t, 8>{0, 1, 2, 0, 0, 0, 0, 2}));
  EXPECT_EQ(p.last_impact_time_s, 300.5);
  EXPECT_EQ(p.last_impact_magnitude, 1234.5);
  EXPECT_EQ(p.engine_torque, 450);
  EXPECT_EQ(p.sector, 2);
  EXPECT_FALSE(p.in_pit_lane);
  EXPECT_EQ(p.rear_brake_bias, 0.44);
  EXPECT_EQ(p.turbo_boost, 1.5);
  EXPECT_EQ(p.delta_best_s, -0.35);
  EXPECT_EQ(p.battery_charge, 0.6);
  ASSERT_TRUE(p.hybrid);
  // State of charge (0.5) comes before the second battery figure (0.25) in this struct, the
  // reverse of their order in the telemetry record. The battery checked below is the state of
  // charge.
  EXPECT_EQ(*p.hybrid, (snapshot::HybridState{200, 12000, 70, 55, 0.5f, 0.25f, 2}));
  EXPECT_EQ(p.battery, 0.5f);
  ASSERT_TRUE(p.aero);
  EXPECT_EQ(*p.aero, (snapshot::AeroState{4000, 5000, 0.05, 0.07, 1500}));
  EXPECT_TRUE(p.lap_invalid);
  EXPECT_TRUE(p.abs_active);
  EXPECT_TRUE(p.tc_active);
  const snapshot::CarAids want_aids{3, 11, 2, 5, 1, 4, 6, 12, 2, 5, 3, 7, 4, 10, 5, 11};
  EXPECT_EQ(p.aids, want_aids);
  // The comparison above goes by position on both sides, so it can't show which name stands for
  // which byte. These two lines read by name: 12 occurs once in the list, as its eighth byte.
  EXPECT_EQ(p.aids.abs_max, 12);
  EXPECT_EQ(p.aids.anti_roll_bar_rear, 5);
  EXPECT_EQ(p.track_limit_points, 4);
  EXPECT_EQ(p.virtual_energy, 0.75f);
  EXPECT_EQ(p.gap_ahead_s, 1.5f);
  EXPECT_EQ(p.gap_behind_s, 2.5f);
  EXPECT_EQ(p.gate_pair, (snapshot::GatePair{0.75f, 0.125f}));
  EXPECT_FALSE(p.fuel_unit);
  EXPECT_FALSE(p.game_fuel_laps);
  EXPECT_FALSE(p.f1_car);
  EXPECT_FALSE(p.race_state);
  EXPECT_FALSE(p.energy);
  EXPECT_FALSE(p.pits);
  EXPECT_FALSE(p.side_word);
  EXPECT_FALSE(p.tyres_from_stop);

  for (std::size_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    const snapshot::WheelSnapshot& w = p.wheels[k];
    const double base = 10.0 * static_cast<double>(k + 1);
    EXPECT_EQ(w.suspension_deflection, base + 0.5);
    EXPECT_EQ(w.ride_height, base + 0.25);
    EXPECT_EQ(w.brake_temp_c, base + 400);
    EXPECT_EQ(w.brake_pressure, base + 0.125);
    EXPECT_EQ(w.camber, -base);
    EXPECT_EQ(w.load, base * 100);
    EXPECT_EQ(w.grip, 0.9);
    EXPECT_EQ(w.pressure_kpa, base + 160);
    EXPECT_NEAR(w.surface_temp_c[0], base + 80, 1e-9);
    EXPECT_NEAR(w.surface_temp_c[1], base + 90, 1e-9);
    EXPECT_NEAR(w.surface_temp_c[2], base + 100, 1e-9);
    EXPECT_EQ(w.wear, 0.95);
    EXPECT_EQ(w.surface, k);
    EXPECT_EQ(w.flat, k == 1);
    EXPECT_EQ(w.detached, k == 3);
    EXPECT_EQ(w.toe, base / 1000);
    EXPECT_NEAR(w.carcass_temp_c, base + 70, 1e-9);
    EXPECT_NEAR(w.inner_temp_c[0], base + 60, 1e-9);
    EXPECT_EQ(w.inner_temp_c[1], 0.0);
    EXPECT_NEAR(w.inner_temp_c[2], base + 70, 1e-9);
    EXPECT_EQ(w.optimal_temp_c, 85.0 + static_cast<double>(k));
    EXPECT_EQ(w.compound, k < 2 ? "Medium" : "Hard");
    EXPECT_EQ(w.slip, 0.0);  // no radius
  }
}

TEST(lmu_buffer_to_snapshot, player_needs_an_active_index_and_a_vehicle) {
  struct Row { std::uint8_t index, active; bool has_vehicle; bool want; };
  // A player needs the flag, an index below the active count and an index below 104. (4, 4) fails
  // the second by one. (104, 255) passes it and fails the third, where reading on would leave the
  // telemetry area; 103 is the last record that works.
  const Row rows[] = {
      {0, 1, true, true},     {3, 4, true, true},      {103, 104, true, true},
      {4, 4, true, false},    {0, 0, true, false},     {0, 1, false, false},
      {104, 255, true, false}, {200, 255, true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(int{row.index});
    LmuImage image = field_of({car("A", 1), car("B", 2)});
    image.scoring.track_name = "Fuji";
    image.active_vehicles = row.active;
    image.player_index = row.index;
    image.player_has_vehicle = row.has_vehicle;
    image.telemetry.resize(104);
    // The guard keeps the test itself inside its vector for the rows with index 104 and 200. The 9
    // goes into the indexed record alone, so reading another record would give lap 0.
    if (row.index < 104) image.telemetry[row.index].lap_number = 9;
    const GameSnapshot snap = decode(image);
    EXPECT_EQ(snap.player.has_value(), row.want);
    if (snap.player) {
      EXPECT_EQ(snap.player->lap_number, 9);
    }
    // A missing player is no error: cars and session are still read.
    EXPECT_EQ(snap.cars.size(), 2u);
    EXPECT_EQ(snap.session.track_name, "Fuji");
  }
}

TEST(lmu_buffer_to_snapshot, tyre_temperatures_from_kelvin) {
  LmuTelemetry t;
  t.wheels[0].surface_temp_k = {0.0, 273.15, 373.15};
  // An inner layer needs a positive kelvin value. 0.0 and -1.0 both count as no reading, and
  // 273.15 converts to 0.0 as a true temperature, so the result alone can't tell the two apart.
  t.wheels[0].inner_temp_k = {0.0, 273.15, -1.0};
  t.wheels[0].carcass_temp_k = 0.0;
  // A negative optimum comes out as absent, not as a number.
  t.wheels[0].optimal_temp_c = -3.0f;
  // Copied by value, because the snapshot is a temporary that is gone after this statement and a
  // reference into it would dangle.
  const snapshot::WheelSnapshot w = decode(with_player(t)).player->wheels[0];
  EXPECT_EQ(w.surface_temp_c[0], -273.15);  // 0 K is converted like any reading
  EXPECT_EQ(w.surface_temp_c[1], 0.0);
  EXPECT_NEAR(w.surface_temp_c[2], 100.0, 1e-9);
  EXPECT_EQ(w.inner_temp_c[0], 0.0);  // an inner layer at 0 K is no reading
  EXPECT_EQ(w.inner_temp_c[1], 0.0);
  EXPECT_EQ(w.inner_temp_c[2], 0.0);
  EXPECT_EQ(w.carcass_temp_c, -273.15);
  EXPECT_FALSE(w.optimal_temp_c);
}

TEST(lmu_buffer_to_snapshot, wheel_slip_from_radius_and_spin) {
  struct Row { const char* what; std::uint8_t radius_cm; double rotation, speed_ms, want; };
  // Slip is the tyre's surface speed over the car's speed, less 1: 100 rad/s times 0.33 m is 33
  // m/s, and 33 / 30 - 1 = 0.1. A locked wheel gives 0 / 30 - 1 = -1. An unknown radius gives 0
  // where the formula would say -1, and at 5 m/s the result is 0 where it would say 33 / 5 - 1 =
  // 5.6.
  const Row rows[] = {
      {"spinning", 33, 100.0, 30.0, 0.1},
      {"spin sign ignored", 33, -100.0, 30.0, 0.1},
      {"locked", 33, 0.0, 30.0, -1.0},
      {"unknown radius", 0, 100.0, 30.0, 0.0},
      {"at 5 m/s", 33, 100.0, 5.0, 0.0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    LmuTelemetry t;
    t.velocity = {0.0, 0.0, row.speed_ms};
    t.wheels[2].radius_cm = row.radius_cm;
    t.wheels[2].rotation = row.rotation;
    EXPECT_NEAR(decode(with_player(t)).player->wheels[2].slip, row.want, 1e-12);
  }
}

TEST(lmu_buffer_to_snapshot, pit_lane_is_the_sign_bit_of_the_sector) {
  struct Row { std::uint32_t raw; std::int32_t sector; bool in_pit_lane; };
  // The sign bit is taken off before one is added: 0x8000'0001 leaves 1 and becomes sector 2. For
  // 0xFFFF'FFFF the remainder is already the largest 32-bit signed value, so the sum stays there
  // instead of overflowing.
  const Row rows[] = {
      {0, 1, false},
      {2, 3, false},
      {0x8000'0001u, 2, true},
      {0x8000'0000u, 1, true},
      {0xFFFF'FFFFu, 0x7FFF'FFFF, true},  // garbage, but no overflow
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.raw);
    LmuTelemetry t;
    t.sector = row.raw;
    const snapshot::PlayerSnapshot p = *decode(with_player(t)).player;
    EXPECT_EQ(p.sector, row.sector);
    EXPECT_EQ(p.in_pit_lane, row.in_pit_lane);
  }
}

TEST(lmu_buffer_to_snapshot, hybrid_and_aero_blocks_only_when_the_game_fills_them) {
  struct Row {
    const char* what;
    std::uint8_t motor_state;
    float charge_aux, state_of_charge;
    double drag, front_downforce, front_ride_height, rear_downforce;
    bool hybrid, aero;
  };
  // Each row fills at most one field, which shows that any one of the three battery and motor
  // fields brings the hybrid block, and drag, front downforce or front ride height the aero block.
  // Rear downforce on its own doesn't.
  const Row rows[] = {
      {"nothing", 0, 0, 0, 0, 0, 0, 0, false, false},
      {"motor state", 1, 0, 0, 0, 0, 0, 0, true, false},
      {"second battery figure", 0, 0.5f, 0, 0, 0, 0, 0, true, false},
      {"state of charge", 0, 0, 0.5f, 0, 0, 0, 0, true, false},
      {"drag", 0, 0, 0, 100, 0, 0, 0, false, true},
      {"front downforce", 0, 0, 0, 0, 100, 0, 0, false, true},
      {"front ride height", 0, 0, 0, 0, 0, 0.05, 0, false, true},
      {"rear downforce alone", 0, 0, 0, 0, 0, 0, 100, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    LmuTelemetry t;
    t.motor_state = row.motor_state;
    t.charge_aux = row.charge_aux;
    t.state_of_charge = row.state_of_charge;
    t.drag = row.drag;
    t.front_downforce = row.front_downforce;
    t.front_ride_height = row.front_ride_height;
    t.rear_downforce = row.rear_downforce;
    const snapshot::PlayerSnapshot p = *decode(with_player(t)).player;
    EXPECT_EQ(p.hybrid.has_value(), row.hybrid);
    // The battery figure is present exactly when the hybrid block is, even in the rows whose state
    // of charge is 0.
    EXPECT_EQ(p.battery.has_value(), row.hybrid);
    EXPECT_EQ(p.aero.has_value(), row.aero);
  }
}

TEST(lmu_buffer_to_snapshot, results_stream_lines_and_events) {
  LmuImage image;
  // The codes after 16 are valid ones, so reading past the end would add exits to the events.
  image.events = {6, 10, 11, 0, 16, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  // The stream mixes what the line reader has to cope with: a carriage return before the newline,
  // tags that belong to neither list, a stray byte that isn't valid UTF-8 and a last line without
  // a newline. A line is kept whole, text before its tag included, and the stray byte becomes
  // U+FFFD.
  image.stream =
      "<Stream>\n"
      "<Incident et=\"121.8\">A(4) reported contact (375.85) with another vehicle B(18)</Incident>\r\n"
      "<Score et=\"130.0\">A(4) lap=2</Score>\n"
      "<Penalty et=\"118.5\">B received Drive Thru penalty</Penalty>\n"
      "Broken \xC3 byte <Incident et=\"140.0\">x</Incident>";
  const GameSnapshot snap = decode(image);
  using snapshot::GameEvent;
  EXPECT_EQ(snap.events, (std::vector<GameEvent>{GameEvent::start_session, GameEvent::update_scoring,
                                                 GameEvent::update_telemetry, GameEvent::enter}));
  EXPECT_EQ(snap.incidents,
            (std::vector<std::string>{
                "<Incident et=\"121.8\">A(4) reported contact (375.85) with another vehicle B(18)</Incident>",
                "Broken \uFFFD byte <Incident et=\"140.0\">x</Incident>"}));
  EXPECT_EQ(snap.penalties,
            (std::vector<std::string>{"<Penalty et=\"118.5\">B received Drive Thru penalty</Penalty>"}));
}

TEST(lmu_results_text, stored_length_is_cut_to_the_stream_area) {
  struct Row { const char* what; std::string stream; std::optional<std::uint64_t> length; std::size_t want; };
  // The length field decides, not the bytes written: 10 cuts a stream of 1000, and a longer claim
  // stops at the area's 65'536 bytes. The last row has ten bytes behind the largest possible
  // length; the result is the full area, zeros included. Adding such a length to an offset before
  // limiting it would wrap around.
  const Row rows[] = {
      {"as stored", std::string(1000, 'a'), std::nullopt, 1000},
      {"shorter than the bytes", std::string(1000, 'a'), 10, 10},
      {"longer than the area", std::string(65'536, 'a'), 70'000, 65'536},
      {"huge", std::string(10, 'a'), UINT64_MAX, 65'536},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    LmuImage image;
    image.stream = row.stream;
    image.stream_length = row.length;
    EXPECT_EQ(lmu_results_text(lmu_encode_image(image)).size(), row.want);
  }
  // An image that ends inside the stream area gives what it holds.
  LmuImage image;
  image.stream = "abcdef";
  // The stream area starts at byte 62'928, so four of its bytes are left. The length field still
  // says 6, and the end of the image wins.
  EXPECT_EQ(lmu_results_text(lmu_encode_image(image, 62'928 + 4)), "abcd");
}

TEST(lmu_buffer_to_snapshot, refuses_an_image_shorter_than_the_layout) {
  LmuImage image = field_of({car("A", 1)});
  // One byte short is refused with both sizes in the message, and the exact size is accepted, so
  // the limit is pinned from both sides.
  const base::Result<GameSnapshot> short_one = lmu_buffer_to_snapshot(lmu_encode_image(image, 324'819));
  ASSERT_FALSE(short_one);
  EXPECT_EQ(short_one.error(), "lmu image: 324819 bytes, shorter than the 324820-byte layout");
  const base::Result<GameSnapshot> exact = lmu_buffer_to_snapshot(lmu_encode_image(image, 324'820));
  ASSERT_TRUE(exact);
  EXPECT_EQ(exact->cars.size(), 1u);
  // An empty buffer takes the error path too and must not be read.
  EXPECT_FALSE(lmu_buffer_to_snapshot({}));
}

TEST(lmu_buffer_changed, compares_notable_events_and_incident_streams) {
  const std::string incident = "<Incident et=\"1.0\">A(1) reported contact</Incident>\n";
  // `size` is the length the image is encoded to, which lets a row shorten either side.
  struct Side { std::array<std::uint32_t, 16> events; std::string stream; std::size_t size; };
  // The codes left out become 0, but they follow the 16 and so are not part of the list.
  constexpr std::array<std::uint32_t, 16> kNone{16};
  constexpr std::array<std::uint32_t, 16> kScoring{10, 16};
  constexpr std::array<std::uint32_t, 16> kRoutine{10, 11, 15, 16};
  constexpr std::array<std::uint32_t, 16> kStart{6, 10, 16};
  // Its one notable code is 6, as in kStart: the routine 10 and 11 around it are ignored, and the
  // 3 comes after the end.
  constexpr std::array<std::uint32_t, 16> kStartAgainLater{10, 6, 11, 16, 3};
  constexpr std::array<std::uint32_t, 16> kEnd{7, 16};
  struct Row { const char* what; Side fresh, previous; bool want; };
  // The fresh image leads. Its notable events count only if it has some, so going from kStart to
  // routine codes is no change. Its stream counts only if it contains an incident tag, in this
  // exact case, and is then compared as decoded text: \xC3 and \xE2 both turn into the replacement
  // character and match. An image below kImageSize on either side gives false, even where events
  // and stream differ.
  const Row rows[] = {
      {"nothing notable, no incident", {kNone, "a", kImageSize}, {kNone, "b", kImageSize}, false},
      {"update_scoring only counts as none", {kScoring, "a", kImageSize}, {kStart, "b", kImageSize}, false},
      {"routine codes only", {kRoutine, "", kImageSize}, {kEnd, "", kImageSize}, false},
      {"same notable events", {kStart, "", kImageSize}, {kStartAgainLater, "", kImageSize}, false},
      {"other notable events", {kEnd, "", kImageSize}, {kStart, "", kImageSize}, true},
      {"notable events the previous lacks", {kStart, "", kImageSize}, {kNone, "", kImageSize}, true},
      {"same incident stream", {kNone, incident, kImageSize}, {kNone, incident, kImageSize}, false},
      {"grown incident stream", {kNone, incident + incident, kImageSize}, {kNone, incident, kImageSize}, true},
      {"stream differs without an incident", {kNone, "<Score/>\n", kImageSize}, {kNone, "", kImageSize}, false},
      {"lower-case tag", {kNone, "<incident/>", kImageSize}, {kNone, "", kImageSize}, false},
      // Different broken bytes decode to the same text.
      {"same decoded text", {kNone, incident + "\xC3", kImageSize}, {kNone, incident + "\xE2", kImageSize}, false},
      {"fresh image too short", {kEnd, incident, kDecodeSize}, {kStart, "", kImageSize}, false},
      {"previous image too short", {kEnd, incident, kImageSize}, {kStart, "", kImageSize - 1}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    LmuImage fresh, previous;
    fresh.events = row.fresh.events;
    fresh.stream = row.fresh.stream;
    previous.events = row.previous.events;
    previous.stream = row.previous.stream;
    // Since the clock differs in each pair, a plain comparison of bytes would report a change in
    // every full-size row.
    previous.scoring.time_s = 99.0;  // other bytes differ in every row
    EXPECT_EQ(lmu_buffer_changed(lmu_encode_image(fresh, row.fresh.size),
                                 lmu_encode_image(previous, row.previous.size)),
              row.want);
  }
}

TEST(lmu_scrub_other_cars, clears_only_the_other_cars_telemetry) {
  LmuImage image = field_of({car("A", 1), car("B", 2), car("C", 3), car("D", 4)});
  image.events = {6, 16};
  image.stream = "<Incident et=\"1.0\">x</Incident>\n";
  image.active_vehicles = 4;
  image.player_index = 3;
  image.player_has_vehicle = true;
  image.telemetry.resize(104);
  for (std::size_t i = 0; i < 104; ++i) {
    // Counting from 1 leaves no record with a lap of 0, which would look cleared already.
    image.telemetry[i].lap_number = static_cast<std::int32_t>(i + 1);
    image.telemetry[i].car_model = "model";
    image.telemetry[i].wheels[3].optimal_temp_c = 90.0f;  // the record's last field
  }
  const std::vector<std::byte> original = lmu_encode_image(image);
  // Scrubbing works in place, so the original is kept to compare against.
  std::vector<std::byte> scrubbed = original;
  lmu_scrub_other_cars(scrubbed);

  const std::size_t player_at = kTelemetryAt + 3 * kTelemetrySize;
  std::size_t wrong = 0, first_wrong = 0;
  for (std::size_t i = 0; i < original.size(); ++i) {
    // Bytes outside the telemetry area and those of the player's record 3 must be unchanged; the
    // rest of the area must be zero.
    const bool other_telemetry = i >= kTelemetryAt && i < kDecodeSize &&
                                 !(i >= player_at && i < player_at + kTelemetrySize);
    const std::byte want = other_telemetry ? std::byte{0} : original[i];
    // The increment runs only on a mismatch, and its old value is 0 just once, so the first bad
    // position is kept. One check at the end replaces a message for each byte.
    if (scrubbed[i] != want && wrong++ == 0) first_wrong = i;
  }
  EXPECT_EQ(wrong, 0u) << "first wrong byte at " << first_wrong;
  // The snapshot takes telemetry from the player's record alone, so clearing the others must not
  // alter it. Lap 4 below is record 3, counted from 1.
  EXPECT_EQ(*lmu_buffer_to_snapshot(scrubbed), *lmu_buffer_to_snapshot(original));
  EXPECT_EQ(lmu_buffer_to_snapshot(scrubbed)->player->lap_number, 4);
}

TEST(lmu_scrub_other_cars, clears_every_record_without_a_player_index_and_skips_short_images) {
  LmuImage image;
  // 104 is one past the last record, so there is no player's record to spare and the whole area
  // must be zero.
  image.player_index = 104;
  image.telemetry.resize(104);
  for (LmuTelemetry& t : image.telemetry) t.lap_number = 5;
  std::vector<std::byte> bytes = lmu_encode_image(image);
  lmu_scrub_other_cars(bytes);
  EXPECT_TRUE(std::all_of(bytes.begin() + kTelemetryAt, bytes.begin() + kDecodeSize,
                          [](std::byte b) { return b == std::byte{0}; }));

  // One byte below the size the function needs, it must leave the buffer as it was. The laps set
  // above make a partial clearing visible.
  const std::vector<std::byte> short_original = lmu_encode_image(image, kDecodeSize - 1);
  std::vector<std::byte> short_copy = short_original;
  lmu_scrub_other_cars(short_copy);
  EXPECT_EQ(short_copy, short_original);
}

}  // namespace
}  // namespace wendivalo::lmu
