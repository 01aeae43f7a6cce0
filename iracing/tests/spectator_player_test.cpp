// The game can mark the player's own driver row as a spectator while the car
// is on track with no place; the player's car must still be one named car
// placed after the field, never a second leader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "iracing/car_list.h"
#include "iracing/car_records.h"
#include "iracing/telemetry_snapshot.h"
#include "iracing/tests/frame_fixture.h"
#include "iracing/testing/image_encoder.h"

namespace wendivalo::iracing {
namespace {

using frames::FrameBuilder;
using snapshot::CarSnapshot;
using snapshot::GameSnapshot;

TEST(iracing_spectator_player, keeps_only_the_players_spectator_row) {
  IracingCarInputs in;
  in.arrays.lap_fraction.assign(4, 0.5);
  in.player_car_idx = 2;
  std::vector<IracingDriver> drivers(4);
  for (std::size_t i = 0; i < drivers.size(); ++i) {
    drivers[i].car_idx = i;
    drivers[i].is_spectator = i >= 1;
  }
  const std::vector<IracingCarRecord> records = iracing_car_records(drivers, in);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].car_idx, 0u);
  EXPECT_EQ(records[1].car_idx, 2u);
  EXPECT_TRUE(records[1].is_player);

  in.player_car_idx.reset();  // no player known: spectators stay out
  EXPECT_EQ(iracing_car_records(drivers, in).size(), 1u);
}

// Car 0 placed `leader_place` (0: no place), car 1 the player's spectator row
// with no place, on track.
FrameBuilder spectator_frame(const SessionInfoSpec& spec, double leader_place) {
  FrameBuilder frame(encode_session_info(spec));
  frame.set("PlayerCarIdx", 1).set("Speed", 30).set("PlayerCarPosition", 0);
  for (const SessionDriverSpec& d : spec.drivers) {
    const auto i = static_cast<std::size_t>(d.car_idx);
    frame.set("CarIdxLapDistPct", 0.25, i).set("CarIdxTrackSurface", 3, i);
  }
  frame.set("CarIdxPosition", leader_place, 0).set("CarIdxClassPosition", leader_place, 0);
  return frame;
}

TEST(iracing_spectator_player, places_the_players_row_after_the_field_with_its_names) {
  SessionInfoSpec spec = frames::small_field(2, "0", "Practice");
  spec.driver_car_idx = 1;
  spec.drivers[1].is_spectator = true;
  spec.drivers[1].class_id = 4000;  // the kept row counts for the class mix

  struct Row {
    const char* what;
    double leader_place;
    std::uint8_t want_place;
  };
  // On a grid where nobody is placed the player stays unplaced like the rest.
  const Row rows[] = {{"another car placed 1", 1, 2}, {"nobody placed", 0, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    IracingState state = iracing_state_new(false);
    const auto snap = iracing_telemetry_to_snapshot(state, spectator_frame(spec, row.leader_place).image());
    ASSERT_TRUE(snap);
    ASSERT_EQ(snap->cars.size(), 2u);
    int players = 0;
    for (const CarSnapshot& car : snap->cars) players += car.is_player ? 1 : 0;
    EXPECT_EQ(players, 1);
    const CarSnapshot* me = snapshot::player_car(*snap);
    ASSERT_NE(me, nullptr);
    EXPECT_EQ(me->car_id, 1);
    EXPECT_EQ(me->driver, "Driver 1");
    EXPECT_EQ(me->vehicle, "Car 1 #11");
    EXPECT_EQ(me->class_, "GT3 Class");
    EXPECT_EQ(me->place, row.want_place);
    EXPECT_EQ(snap->cars[0].car_id, 0);
    ASSERT_TRUE(snap->player);
    EXPECT_EQ(snap->player->vehicle_name, "Car 1 #11");
    EXPECT_EQ(snap->player->car_model, "Car 1");
    EXPECT_TRUE(snap->multi_class);
  }

  SCOPED_TRACE("alone on track");
  SessionInfoSpec alone = frames::small_field(2, "0", "Practice");
  alone.drivers.erase(alone.drivers.begin());
  alone.driver_car_idx = 1;
  alone.drivers[0].is_spectator = true;
  IracingState state = iracing_state_new(false);
  const auto snap = iracing_telemetry_to_snapshot(state, spectator_frame(alone, 0).image());
  ASSERT_TRUE(snap);
  ASSERT_EQ(snap->cars.size(), 1u);
  EXPECT_TRUE(snap->cars[0].is_player);
  EXPECT_EQ(snap->cars[0].place, 1);
  EXPECT_EQ(snap->cars[0].driver, "Driver 1");
}

TEST(iracing_spectator_player, an_unplaced_player_record_goes_after_the_placed_cars_only) {
  IracingSessionInfo info;
  info.track_length_m = 3000;
  std::vector<IracingCarRecord> records(4);
  const std::uint8_t places[] = {3, 0, 1, 0};
  for (std::size_t i = 0; i < records.size(); ++i) {
    records[i].car_idx = i;
    records[i].place = places[i];
  }
  records[1].is_player = true;
  const IracingCarList list = iracing_car_list(IracingCarMemory{}, records, IracingPlayerCar{},
                                               info, snapshot::SessionKind::practice,
                                               snapshot::SessionPhase::green);
  ASSERT_EQ(list.cars.size(), 4u);
  const std::int32_t want_ids[] = {2, 0, 1, 3};
  const std::uint8_t want_places[] = {1, 3, 4, 0};  // another unplaced car stays unplaced
  for (std::size_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(list.cars[k].car_id, want_ids[k]);
    EXPECT_EQ(list.cars[k].place, want_places[k]);
  }
  EXPECT_EQ(list.cars[2].class_place, 0);  // the game's class place is kept as given
}

}  // namespace
}  // namespace wendivalo::iracing
