/*
 * Tests how one telemetry image with its session text becomes a GameSnapshot, and what an
 * IracingState carries from frame to frame. A test fills a FrameBuilder, renders it to an image
 * and decodes it against a state. Rules that concern a single frame get a new state for each case,
 * while the tests of speeds, incidents and cached session text reuse one state, so there the order
 * of frames is part of the test. Leaving a variable out of the layout differs from setting it to
 * zero, and several tests check both.
 */
#include "iracing/telemetry_snapshot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "iracing/image.h"
#include "iracing/tests/frame_fixture.h"
#include "iracing/testing/image_encoder.h"

namespace wendivalo::iracing {
namespace {

using frames::FrameBuilder;
using snapshot::GameSnapshot;
using snapshot::SessionPhase;

std::string field_text(std::size_t drivers = 4) {
  return encode_session_info(frames::small_field(drivers));
}

// For frames that must decode. A failure is recorded but does not stop the test, which then goes
// on with an empty snapshot; cases that expect no snapshot call iracing_telemetry_to_snapshot
// directly.
GameSnapshot decode(IracingState& state, const FrameBuilder& frame, std::int32_t tick = 1) {
  auto snap = iracing_telemetry_to_snapshot(state, frame.image(tick));
  EXPECT_TRUE(snap);
  return snap ? std::move(*snap) : GameSnapshot{};
}

// A 64-car race on lap 5 with the pace car listed at slot 64, the player in
// slot 0; places run in reverse slot order.
FrameBuilder full_field_frame() {
  FrameBuilder frame(encode_session_info(session_info_field(64)));
  frame.set("SessionNum", 2).set("SessionTime", 1200).set("PlayerCarIdx", 0).set("Speed", 50);
  // Slot 0 gets place 64 and slot 63 place 1. The class place uses integer division, so three
  // neighbouring slots share one: slots 0 to 2 get 22 and slot 63 gets 1. CarIdxF2Time runs from
  // 31.5 for slot 0 down to 0 for slot 63, which puts 0.5 s between neighbours.
  for (std::size_t i = 0; i < 64; ++i) {
    frame.set("CarIdxLapDistPct", 0.01 * static_cast<double>(i), i)
        .set("CarIdxPosition", 64 - static_cast<double>(i), i)
        .set("CarIdxClassPosition", 22 - static_cast<double>(i / 3), i)
        .set("CarIdxLapCompleted", 5, i)
        .set("CarIdxTrackSurface", 3, i)
        .set("CarIdxF2Time", 0.5 * (63 - static_cast<double>(i)), i);
  }
  return frame;
}

TEST(iracing_telemetry_to_snapshot, builds_a_64_car_field_without_the_pace_car) {
  IracingState state = iracing_state_new(false);
  const GameSnapshot snap = decode(state, full_field_frame());
  EXPECT_EQ(snap.sim, snapshot::Sim::iracing);
  EXPECT_EQ(snap.game_version, 0);
  EXPECT_EQ(snap.session.session_kind, snapshot::SessionKind::race);
  EXPECT_EQ(snap.session.max_laps, 30);
  ASSERT_EQ(snap.cars.size(), 64u);
  for (std::size_t k = 0; k < snap.cars.size(); ++k) {
    SCOPED_TRACE(k);
    // Cars come out ordered by place, not by slot: index 0 is place 1 from slot 63, and index 63
    // is place 64 from slot 0.
    EXPECT_EQ(snap.cars[k].place, k + 1);
    EXPECT_EQ(snap.cars[k].car_id, 63 - static_cast<std::int32_t>(k));
    EXPECT_NE(snap.cars[k].driver, "Pace Car");
    // The leader has nobody ahead, so the gap is checked from the second car on.
    if (k > 0) {
      EXPECT_DOUBLE_EQ(snap.cars[k].time_behind_next_s, 0.5);
    }
  }
  const snapshot::CarSnapshot* me = snapshot::player_car(snap);
  ASSERT_NE(me, nullptr);
  EXPECT_EQ(me->car_id, 0);
  EXPECT_EQ(me->place, 64);
  EXPECT_EQ(me->driver, "Driver Number0 Smith");
  EXPECT_EQ(me->vehicle, "Porsche 911 GT3 R (992) #1");
  EXPECT_EQ(me->class_, "GT3 Class");
  EXPECT_TRUE(snap.multi_class);
  EXPECT_TRUE(snap.events.empty());
  EXPECT_TRUE(snap.incidents.empty());
  EXPECT_TRUE(snap.penalties.empty());
  EXPECT_TRUE(snap.penalty_events.empty());
  EXPECT_TRUE(snap.contacts.empty());
  ASSERT_TRUE(snap.player);
  EXPECT_EQ(snap.player->vehicle_name, "Porsche 911 GT3 R (992) #1");
  EXPECT_EQ(snap.player->car_model, "Porsche 911 GT3 R (992)");
  EXPECT_EQ(snap.session.player_name, "Driver Number0 Smith");
}

TEST(iracing_telemetry_to_snapshot, derives_car_speeds_across_frames) {
  IracingState state = iracing_state_new(false);
  FrameBuilder frame(field_text(2));
  frame.set("SessionTime", 100).set("CarIdxLapDistPct", 0.25, 1).set("CarIdxTrackSurface", 3, 1);
  const GameSnapshot first = decode(state, frame, 1);
  ASSERT_EQ(first.cars.size(), 2u);
  ASSERT_EQ(first.cars[1].car_id, 1);
  // A speed needs two positions, so the first frame can only give 0.
  EXPECT_EQ(first.cars[1].speed_kmh, 0);

  // 40 m further in 0.5 s: 288 km/h.
  frame.set("SessionTime", 100.5).set("CarIdxLapDistPct", 0.26, 1);
  // The earlier position lives in the state, so this must be the same state as before. A lap
  // fraction of 0.01 is 40 m on a 4 km track, and 80 m/s times 3.6 is 288 km/h.
  const GameSnapshot second = decode(state, frame, 2);
  EXPECT_NEAR(second.cars.at(1).speed_kmh, 288, 0.01);
  EXPECT_EQ(second.cars.at(0).speed_kmh, 0);  // slot 0 stands still
}

TEST(iracing_telemetry_to_snapshot, records_heavy_incidents_from_rises_of_four) {
  IracingState state = iracing_state_new(false);
  FrameBuilder frame(field_text());
  frame.set("Speed", 10);
  struct Step {
    std::optional<double> count;  // none: the variable is left out
    double clock_s;
    double want_time_s;
    double want_magnitude;
  };
  // A rise of at least four since the last count is recorded with the frame's session time and
  // 1000 per point: 6 to 17 is 11 points, so 11000 at 15 s. Smaller rises and falls leave the
  // earlier record standing, which is why the step at 14 s still shows 13 s and 4000.
  const Step steps[] = {
      {5, 10, 0, 0},      // the first count seen never counts
      {std::nullopt, 11, 0, 0},
      {0, 12, 0, 0},      // falls (a new session)
      {4, 13, 13, 4000},  // 0 to 4
      {6, 14, 13, 4000},  // 4 to 6: nothing new
      {17, 15, 15, 11000},
  };
  std::int32_t tick = 1;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.clock_s);
    // A missing count is made by dropping the variable from the layout. Setting it to 0 would be a
    // real reading and would count as a fall.
    FrameBuilder f = step.count ? frame
                                : FrameBuilder(field_text(), frames::without(frames::adapter_variables(),
                                                                             {"PlayerCarMyIncidentCount"}));
    f.set("Speed", 10).set("SessionTime", step.clock_s);
    if (step.count) f.set("PlayerCarMyIncidentCount", *step.count);
    const GameSnapshot snap = decode(state, f, tick++);
    ASSERT_TRUE(snap.player);
    EXPECT_EQ(snap.player->last_impact_time_s, step.want_time_s);
    EXPECT_EQ(snap.player->last_impact_magnitude, step.want_magnitude);
    // The count is compared only in steps that have one, so race_state is not dereferenced in the
    // step without the variable.
    if (step.count) {
      EXPECT_EQ(snap.player->race_state->incidents, *step.count);
    }
  }
}

TEST(iracing_telemetry_to_snapshot, finds_the_player_by_player_car_idx_then_driver_car_idx) {
  const auto without_idx = frames::without(frames::adapter_variables(), {"PlayerCarIdx"});
  SessionInfoSpec spec = frames::small_field(3);
  // The session text names slot 2 while the first case sets PlayerCarIdx to 1, so the result shows
  // which source was used.
  spec.driver_car_idx = 2;
  {
    SCOPED_TRACE("PlayerCarIdx wins");
    IracingState state = iracing_state_new(false);
    FrameBuilder frame(encode_session_info(spec));
    frame.set("PlayerCarIdx", 1).set("Speed", 10);
    for (int i = 0; i < 3; ++i) frame.set("CarIdxLapDistPct", 0.1, static_cast<std::size_t>(i));
    const GameSnapshot snap = decode(state, frame);
    ASSERT_NE(snapshot::player_car(snap), nullptr);
    EXPECT_EQ(snapshot::player_car(snap)->car_id, 1);
    EXPECT_EQ(snap.cars.size(), 3u);
  }
  {
    SCOPED_TRACE("DriverCarIdx without PlayerCarIdx");
    IracingState state = iracing_state_new(false);
    FrameBuilder frame(encode_session_info(spec), without_idx);
    frame.set("Speed", 10);
    for (int i = 0; i < 3; ++i) frame.set("CarIdxLapDistPct", 0.1, static_cast<std::size_t>(i));
    const GameSnapshot snap = decode(state, frame);
    ASSERT_NE(snapshot::player_car(snap), nullptr);
    EXPECT_EQ(snapshot::player_car(snap)->car_id, 2);
    EXPECT_EQ(snap.session.player_name, "Driver 2");
  }
  {
    SCOPED_TRACE("neither: the added car is nameless");
    // The spec is shared by the three blocks, so this change must stay in the last one.
    spec.driver_car_idx = 255;  // out of range reads as none
    IracingState state = iracing_state_new(false);
    FrameBuilder frame(encode_session_info(spec), without_idx);
    frame.set("Speed", 10).set("PlayerCarPosition", 2);
    for (int i = 0; i < 3; ++i) frame.set("CarIdxLapDistPct", 0.1, static_cast<std::size_t>(i));
    const GameSnapshot snap = decode(state, frame);
    // Three listed cars plus one added for the player, whom neither source identifies.
    ASSERT_EQ(snap.cars.size(), 4u);
    int players = 0;
    for (const auto& car : snap.cars) players += car.is_player ? 1 : 0;
    EXPECT_EQ(players, 1);
    const snapshot::CarSnapshot* me = snapshot::player_car(snap);
    // An id of 0 is also what the driver in slot 0 gets, so the added car is recognised by
    // is_player and not by its id.
    EXPECT_EQ(me->car_id, 0);
    EXPECT_EQ(me->driver, "");
    EXPECT_EQ(me->vehicle, "");
    // The place comes from PlayerCarPosition, since no slot is known from which to read
    // CarIdxPosition.
    EXPECT_EQ(me->place, 2);
    EXPECT_EQ(snap.player->vehicle_name, "");
  }
}

TEST(iracing_telemetry_to_snapshot, reads_brake_bias_as_a_fraction_or_a_percentage) {
  struct Row {
    std::optional<double> bias;
    double want;
  };
  // The game's value is the front share and the snapshot holds the rear one. 56.5 is read as a
  // percentage and 0.565 as a fraction, and both leave 0.435. 1.0 counts as a fraction, giving 0
  // and not 0.99. A missing value gives 0 too, not the 1 that subtracting zero would give.
  const Row rows[] = {{56.5, 0.435}, {0.565, 0.435}, {1.0, 0.0}, {std::nullopt, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.bias.value_or(-1));
    IracingState state = iracing_state_new(false);
    FrameBuilder frame(field_text(), row.bias ? frames::adapter_variables()
                                              : frames::without(frames::adapter_variables(),
                                                                {"dcBrakeBias"}));
    if (row.bias) frame.set("dcBrakeBias", *row.bias);
    const GameSnapshot snap = decode(state, frame);
    ASSERT_TRUE(snap.player);
    // The tolerance absorbs the rounding of values such as 0.565, which binary floating point
    // cannot hold exactly.
    EXPECT_NEAR(snap.player->rear_brake_bias, row.want, 1e-6);
  }
}

TEST(iracing_telemetry_to_snapshot, passes_side_words_only_when_asked_and_not_in_formation) {
  using snapshot::SpotterSide;
  struct Row {
    bool side_calls;
    std::int32_t session_state;
    double value;
    std::optional<SpotterSide> want;
  };
  // Values 1 to 6 map to a word, while 0, 7 and -1 give none. State 3 silences the word even when
  // asked for, but state 1 does not, so the rule is about formation and not about every state
  // before the race runs.
  const Row rows[] = {
      {true, 4, 0, std::nullopt},  // "off" is dropped
      {true, 4, 1, SpotterSide::clear},
      {true, 4, 2, SpotterSide::car_left},
      {true, 4, 3, SpotterSide::car_right},
      {true, 4, 4, SpotterSide::cars_both_sides},
      {true, 4, 5, SpotterSide::two_cars_left},
      {true, 4, 6, SpotterSide::two_cars_right},
      {true, 4, 7, std::nullopt},
      {true, 4, -1, std::nullopt},
      {true, 3, 2, std::nullopt},  // formation
      {true, 1, 2, SpotterSide::car_left},
      {false, 4, 2, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.side_calls << " " << row.session_state << " " << row.value);
    // Whether side words are wanted is fixed when the state is made, so each row needs its own.
    IracingState state = iracing_state_new(row.side_calls);
    FrameBuilder frame(field_text());
    frame.set("SessionState", row.session_state).set("CarLeftRight", row.value);
    const GameSnapshot snap = decode(state, frame);
    ASSERT_TRUE(snap.player);
    EXPECT_EQ(snap.player->side_word, row.want);
  }
  IracingState state = iracing_state_new(true);
  FrameBuilder frame(field_text(), frames::without(frames::adapter_variables(), {"CarLeftRight"}));
  // A game without the variable gives no word even though side calls are on.
  EXPECT_FALSE(decode(state, frame).player->side_word);
}

TEST(iracing_telemetry_to_snapshot, parses_session_info_again_on_a_new_counter_or_length) {
  SessionInfoSpec spec = frames::small_field(2);
  spec.track_display_name = "Track A";
  const std::string a = encode_session_info(spec);
  spec.track_display_name = "Track B";  // the same length as A
  const std::string b = encode_session_info(spec);
  spec.track_display_name = "Track Bee";
  const std::string bee = encode_session_info(spec);
  // The second step depends on this: if the lengths differed, the text would be parsed again for
  // its length and the step would say nothing about the counter.
  ASSERT_EQ(a.size(), b.size());

  IracingState state = iracing_state_new(false);
  FrameBuilder frame(a);
  struct Step {
    const std::string* text;
    std::int32_t update;
    const char* want;
  };
  // The cached record is reused only while both counter and length match. The second step
  // therefore still shows Track A although the text has changed, and the last one returns to Track
  // A because its text is shorter than Track Bee under the same counter.
  const Step steps[] = {
      {&a, 1, "Track A"},
      {&b, 1, "Track A"},  // same counter, same length: the cached record stays
      {&b, 2, "Track B"},  // a new counter
      {&bee, 2, "Track Bee"},  // a new length under the old counter
      {&a, 2, "Track A"},
  };
  std::int32_t tick = 1;
  // All steps share one state, since the cached record is kept there; with a new state per step
  // each text would be parsed afresh.
  for (const Step& step : steps) {
    SCOPED_TRACE(step.want);
    frame.session_info(*step.text, step.update);
    EXPECT_EQ(decode(state, frame, tick++).session.track_name, step.want);
  }
}

TEST(iracing_telemetry_to_snapshot, keeps_delta_best_only_when_the_game_says_it_is_good) {
  struct Row {
    std::optional<double> ok;
    double want;
  };
  // A missing flag is treated like a flag of 0, so the -0.75 in the row is not passed on unless
  // the game vouches for it.
  const Row rows[] = {{1, -0.75}, {0, 0}, {std::nullopt, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.ok.value_or(-1));
    IracingState state = iracing_state_new(false);
    FrameBuilder frame(field_text(), row.ok ? frames::adapter_variables()
                                            : frames::without(frames::adapter_variables(),
                                                              {"LapDeltaToBestLap_OK"}));
    frame.set("LapDeltaToBestLap", -0.75);
    if (row.ok) frame.set("LapDeltaToBestLap_OK", *row.ok);
    EXPECT_EQ(decode(state, frame).player->delta_best_s, row.want);
  }
}

TEST(iracing_telemetry_to_snapshot, gives_nothing_for_a_disconnected_game_or_a_bad_image) {
  IracingState state = iracing_state_new(false);
  FrameBuilder frame(field_text());
  // These are readings that would leave an incident count and a car trace in the state if the
  // frame were accepted, so the empty state checked below means something.
  frame.set("Speed", 10).set("PlayerCarIdx", 0).set("PlayerCarMyIncidentCount", 0)
      .set("CarIdxLapDistPct", 0.5, 0).set("SessionTime", 10);
  frame.status(0);
  EXPECT_FALSE(iracing_telemetry_to_snapshot(state, frame.image()));
  EXPECT_FALSE(state.last_incident_count);
  EXPECT_FALSE(state.session_info);
  EXPECT_TRUE(state.cars.traces.empty());

  // The status goes back to 1 so that the version is what makes this image fail.
  std::vector<std::byte> broken = frame.status(1).image();
  put_i32(broken, kAtVersion, 3);
  EXPECT_FALSE(iracing_telemetry_to_snapshot(state, broken));
  EXPECT_FALSE(iracing_telemetry_to_snapshot(state, std::span(broken).first(100)));
  EXPECT_FALSE(state.last_incident_count);

  // The first good frame after them counts its incidents as the first seen.
  frame.set("PlayerCarMyIncidentCount", 8);
  const GameSnapshot snap = decode(state, frame);
  // Had the count of 0 from the rejected frames been remembered, 8 would be a rise of eight and
  // read as 8000.
  EXPECT_EQ(snap.player->last_impact_magnitude, 0);
  EXPECT_EQ(state.last_incident_count, 8);
}

TEST(iracing_telemetry_to_snapshot, drops_the_player_part_without_speed_and_the_field_without_lap_distances) {
  {
    SCOPED_TRACE("no Speed");
    IracingState state = iracing_state_new(false);
    FrameBuilder frame(field_text(), frames::without(frames::adapter_variables(), {"Speed"}));
    // The player's slot is not listed, yet no car is added for him.
    frame.set("PlayerCarIdx", 9).set("PlayerCarMyIncidentCount", 2);
    const GameSnapshot snap = decode(state, frame);
    EXPECT_FALSE(snap.player);
    EXPECT_EQ(snap.cars.size(), 4u);
    EXPECT_EQ(snapshot::player_car(snap), nullptr);
    // The count of 2 is in the row, but without a player part it is not remembered either, so a
    // later frame with Speed would treat its count as the first seen.
    EXPECT_FALSE(state.last_incident_count);
  }
  {
    SCOPED_TRACE("no CarIdxLapDistPct");
    IracingState state = iracing_state_new(false);
    FrameBuilder frame(field_text(), frames::without(frames::adapter_variables(), {"CarIdxLapDistPct"}));
    frame.set("Speed", 20).set("PlayerCarIdx", 0).set("PlayerCarPosition", 3);
    const GameSnapshot snap = decode(state, frame);
    ASSERT_TRUE(snap.player);
    // Without lap distances the listed drivers are not taken as cars, and the player's car is
    // built from his own variables.
    ASSERT_EQ(snap.cars.size(), 1u);  // only the player's own car
    EXPECT_TRUE(snap.cars[0].is_player);
    // The name still comes from the session text, found through PlayerCarIdx.
    EXPECT_EQ(snap.cars[0].driver, "Driver 0");
    EXPECT_EQ(snap.cars[0].place, 3);
    EXPECT_FALSE(snap.multi_class);
  }
}

TEST(iracing_telemetry_to_snapshot, fills_the_player_part_from_the_row) {
  IracingState state = iracing_state_new(false);
  SessionInfoSpec spec = frames::small_field(2);
  // The session text carries these limits as strings; they are expected back as the numbers 110,
  // 8500 and 17.
  spec.fuel_max_litres = "110.000";
  spec.red_line = "8500.000";
  spec.incident_limit = "17";
  FrameBuilder frame(encode_session_info(spec));
  // Readings such as 0.75, 42.5 and 300.5 are exact in binary, so they survive single precision
  // and can be compared with EXPECT_EQ. The wear values 0.9, 0.8 and 0.7 are not, hence the
  // tolerance further down.
  frame.set("PlayerCarIdx", 0)
      .set("CarIdxLapDistPct", 0.75, 0)
      .set("CarIdxSessionFlags", 0x10000 | 0x100000, 0)
      .set("SessionTime", 300.5)
      .set("LapCurrentLapTime", 40.5)
      .set("Speed", -25)
      .set("RPM", 7200)
      .set("Throttle", 0.75)
      .set("Brake", 0.25)
      .set("Clutch", 0.75)
      .set("SteeringWheelAngle", -1.5)
      .set("Gear", -1)
      .set("Lap", 12)
      .set("LapDist", 3000)  // three quarters of 4 km: past the third start
      .set("FuelLevel", 42.5)
      .set("WaterTemp", 88)
      .set("OilTemp", 101)
      .set("EnergyERSBatteryPct", 0.5)
      .set("PitRepairLeft", 12.5)
      .set("PitOptRepairLeft", 30)
      .set("FastRepairAvailable", 1)
      .set("TireSetsAvailable", 255)
      .set("PlayerCarMyIncidentCount", 6)
      .set("OnPitRoad", 1)
      .set("dcTractionControl", 3.6)
      .set("dcABS", 300)
      .set("BrakeABSactive", 1)
      .set("LFwearL", 0.9).set("LFwearM", 0.8).set("LFwearR", 0.7)
      .set("RFwearL", 1.5).set("RFwearM", 1.5).set("RFwearR", 1.5);
  const GameSnapshot snap = decode(state, frame);
  ASSERT_TRUE(snap.player);
  const snapshot::PlayerSnapshot& p = *snap.player;
  EXPECT_EQ(p.elapsed_s, 300.5);
  // The session time less the time into the lap: 300.5 - 40.5.
  EXPECT_EQ(p.lap_start_s, 260);
  // The sign is dropped and m/s become km/h: 25 times 3.6. The car is in reverse gear here, and
  // the snapshot's speed stays positive.
  EXPECT_EQ(p.speed_kmh, 90);
  EXPECT_EQ(p.engine_rpm, 7200);
  EXPECT_EQ(p.engine_max_rpm, 8500);
  EXPECT_EQ(p.throttle, 0.75);
  EXPECT_EQ(p.brake, 0.25);
  // The clutch is turned round: 1 - 0.75.
  EXPECT_EQ(p.clutch, 0.25);
  EXPECT_EQ(p.steering, -1.5);
  EXPECT_EQ(p.gear, -1);
  EXPECT_EQ(p.lap_number, 12);
  EXPECT_EQ(p.sector, 3);
  EXPECT_EQ(p.fuel, 42.5);
  EXPECT_EQ(p.fuel_capacity, 110);
  EXPECT_FALSE(p.fuel_unit);
  EXPECT_EQ(p.water_temp_c, 88);
  EXPECT_EQ(p.oil_temp_c, 101);
  EXPECT_EQ(p.battery_charge, 0.5);
  EXPECT_FALSE(p.battery);
  EXPECT_TRUE(p.in_pit_lane);
  // Aid levels are whole numbers: 3.6 is rounded up to 4, and the 300 for ABS is held at 255, the
  // top of an 8-bit range.
  EXPECT_EQ(p.aids.tc, 4);
  EXPECT_EQ(p.aids.abs, 255);
  EXPECT_EQ(p.aids.tc_max, 0);
  EXPECT_TRUE(p.abs_active);
  EXPECT_FALSE(p.tc_active);
  EXPECT_TRUE(p.tyres_from_stop);
  EXPECT_EQ(p.gate_pair, (snapshot::GatePair{0.75f, 0.25f}));
  ASSERT_TRUE(p.race_state);
  EXPECT_EQ(p.race_state->incident_limit, 17u);
  EXPECT_EQ(p.race_state->fast_repairs_left, 1u);
  EXPECT_FALSE(p.race_state->tyre_sets_left);  // 255 means unlimited
  EXPECT_EQ(p.race_state->repair_s, 12.5);
  EXPECT_EQ(p.race_state->optional_repair_s, 30);
  EXPECT_EQ(p.race_state->incidents, 6u);
  // Two separate bits of the player's CarIdxSessionFlags entry, 0x10000 and 0x100000, give these
  // two flags.
  EXPECT_TRUE(p.race_state->black_flag);
  EXPECT_TRUE(p.race_state->repair_flag);
  // Wear is the mean of the three readings across the tyre: (0.9 + 0.8 + 0.7) / 3.
  EXPECT_NEAR(p.wheels[0].wear, 0.8, 1e-6);
  EXPECT_EQ(p.wheels[1].wear, 1);    // clamped
  // These variables are in the layout but were not set, so zero is a real reading here. Variables
  // that are left out of the layout give NaN instead, as the next test shows.
  EXPECT_EQ(p.wheels[2].wear, 0.0);  // all zero in the row
  for (const snapshot::WheelSnapshot& w : p.wheels) {
    // -273.15 is absolute zero in Celsius and marks a temperature with no reading; a plain 0 could
    // pass for a real one.
    EXPECT_EQ(w.carcass_temp_c, -273.15);
    EXPECT_EQ(w.brake_temp_c, -273.15);
    EXPECT_EQ(w.surface_temp_c[1], -273.15);
    EXPECT_EQ(w.inner_temp_c[2], -273.15);
    EXPECT_FALSE(w.optimal_temp_c);
    EXPECT_EQ(w.compound, "");
  }
  // Parts for which the row has no data stay absent, so a reader can tell them from parts whose
  // values are zero.
  EXPECT_FALSE(p.hybrid);
  EXPECT_FALSE(p.aero);
  EXPECT_FALSE(p.energy);
  EXPECT_FALSE(p.pits);
  EXPECT_FALSE(p.f1_car);
  EXPECT_EQ(p.vehicle_name, "Car 0 #10");
}

TEST(iracing_telemetry_to_snapshot, zeroes_readings_that_are_not_finite_and_leaves_wear_unknown) {
  IracingState state = iracing_state_new(false);
  // Two kinds of gap are tested side by side: variables absent from the layout here, and variables
  // present with a value that is not finite below.
  FrameBuilder frame(field_text(),
                     frames::without(frames::adapter_variables(),
                                     {"LFwearM", "Clutch", "LRwearL", "LRwearM", "LRwearR"}));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  frame.set("Speed", nan)
      .set("RPM", std::numeric_limits<double>::infinity())
      .set("Throttle", nan)
      .set("FuelLevel", nan)
      .set("SteeringWheelAngle", nan)
      .set("LFwearL", 0.5)
      .set("LFwearR", 0.5)
      .set("RFwearL", 0.5)
      .set("RFwearM", nan)
      .set("RFwearR", 0.5)
      .set("RRwearL", 0.5)
      .set("RRwearM", 0.25)
      .set("RRwearR", 0.75);
  const GameSnapshot snap = decode(state, frame);
  ASSERT_TRUE(snap.player);
  EXPECT_EQ(snap.player->speed_kmh, 0);
  EXPECT_EQ(snap.player->engine_rpm, 0);
  EXPECT_EQ(snap.player->throttle, 0);
  EXPECT_EQ(snap.player->fuel, 0);
  EXPECT_EQ(snap.player->steering, 0);
  // The missing clutch gives 0, although turning a default of 0 round would give 1, a fully
  // pressed pedal.
  EXPECT_EQ(snap.player->clutch, 0);
  // Unknown wear stays unknown: a 0 would read as tyres worn out.
  EXPECT_TRUE(std::isnan(snap.player->wheels[0].wear));  // one of the three is missing
  EXPECT_TRUE(std::isnan(snap.player->wheels[1].wear));  // one is not a number
  EXPECT_TRUE(std::isnan(snap.player->wheels[2].wear));  // all three are missing
  // All three readings are finite, so the mean is taken as usual: (0.5 + 0.25 + 0.75) / 3.
  EXPECT_EQ(snap.player->wheels[3].wear, 0.5);
}

TEST(iracing_tyre_wear, needs_all_three_values) {
  // Each variable has a different type on purpose: float, double and int must all come back as
  // double.
  FrameBuilder frame("", {{"RRwearL", frames::kFloat}, {"RRwearM", frames::kDouble}, {"RRwearR", frames::kInt}});
  frame.set("RRwearL", 0.5).set("RRwearM", 0.25).set("RRwearR", 1);
  const std::vector<std::byte> image = frame.image();
  auto view = iracing_parse_image(image);
  ASSERT_TRUE(view);
  // The wheel prefix is joined with "wear" and L, M or R to form the variable names, and the
  // values keep that order.
  EXPECT_EQ(iracing_tyre_wear(*view, "RR"), (std::array<double, 3>{0.5, 0.25, 1}));
  // None of the LF variables is in this layout, so the result is empty and not three zeros.
  EXPECT_FALSE(iracing_tyre_wear(*view, "LF"));
  EXPECT_EQ(iracing_three_values(*view, "RRwear", {"L", "M", "R"}),
            (std::array<double, 3>{0.5, 0.25, 1}));
  // L and M are found, but one missing name is enough to give up the whole triple.
  EXPECT_FALSE(iracing_three_values(*view, "RRwear", {"L", "M", "X"}));
}

}  // namespace
}  // namespace wendivalo::iracing
