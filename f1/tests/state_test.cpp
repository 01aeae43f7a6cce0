/*
 * Feeds packet and event sequences to f1_state_apply_packet and checks what the state holds
 * afterwards. Scenario carries the state together with the uid, player index, packet format and
 * clock; a test sets these, sends packets or events, then reads race.state. The state accumulates,
 * so the order of sends is part of each case: lights out clears a red flag raised before it, and a
 * flashback drops records that are already there. Small builders make the damage lists and the
 * penalty and collision events from the few values a case varies.
 */
#include "f1/state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "f1/tests/scenario.h"

namespace wendivalo::f1 {
namespace {

using test::race_lap_data;
using test::Scenario;

// Builds player + 1 records, so player 2 gets slots 0 to 2 and only slot 2 carries the damage. The
// six numbers run front-left wing, front-right wing, rear wing, floor, diffuser, sidepod; the
// tables below write their values in that order.
F1CarDamage damage_for(std::uint8_t player, F1AeroDamage aero) {
  F1CarDamage b;
  for (std::size_t i = 0; i <= player; ++i) {
    F1CarDamageData d;
    if (i == player) {
      d.front_left_wing_damage_pct = aero[0];
      d.front_right_wing_damage_pct = aero[1];
      d.rear_wing_damage_pct = aero[2];
      d.floor_damage_pct = aero[3];
      d.diffuser_damage_pct = aero[4];
      d.sidepod_damage_pct = aero[5];
    }
    b.cars.push_back(d);
  }
  return b;
}

F1EventPenalty penalty(std::uint8_t type, std::uint8_t infringement, std::uint8_t car) {
  F1EventPenalty p;
  p.penalty_type = type;
  p.infringement_type = infringement;
  p.vehicle_idx = car;
  // 255 stands for no other car: the recorded penalty then has other_involved false, while a real
  // index such as 6 sets it.
  p.other_vehicle_idx = 255;
  p.time_s = 5;
  p.lap_num = 3;
  return p;
}

// Leaving severity_class out gives the event as format 2025 sends it; the state then uses a middle
// severity of 1500.
F1EventCollision collision(std::uint8_t a, std::uint8_t b,
                           std::optional<std::uint8_t> severity_class = std::nullopt) {
  F1EventCollision c;
  c.vehicle1_idx = a;
  c.vehicle2_idx = b;
  c.severity_class = severity_class;
  return c;
}

TEST(f1_state_new, starts_empty) {
  const F1State state = f1_state_new();
  EXPECT_EQ(state.session_uid, 0u);
  EXPECT_EQ(state.session_time_s, 0.0f);
  EXPECT_FALSE(state.session);
  EXPECT_TRUE(state.lap_records.empty());
  EXPECT_TRUE(state.penalties.empty());
  EXPECT_FALSE(state.flashback);
  EXPECT_FALSE(state.red_flag || state.lights_out || state.chequered_flag || state.session_ended);
}

TEST(f1_state_apply_packet, ignores_a_packet_with_session_uid_zero) {
  Scenario race;
  race.at(10.0f).send(race_lap_data(3));
  race.event(F1EventRedFlag{});
  const F1State before = race.state;

  // Everything sent from here on must leave no trace: neither the clock at 99 s, nor player 2, nor
  // the shorter lap list may reach the state.
  race.uid = 0;
  race.player = 2;
  race.at(99.0f).send(race_lap_data(1));
  // Lights out clears a red flag when it is applied, so the red flag still standing at the end
  // shows that events are ignored too, not just data packets.
  race.event(F1EventLightsOut{});

  EXPECT_EQ(race.state.session_uid, before.session_uid);
  EXPECT_EQ(race.state.session_time_s, 10.0f);
  EXPECT_EQ(race.state.player_car_index, 0);
  EXPECT_EQ(race.state.lap_records, before.lap_records);
  EXPECT_TRUE(race.state.red_flag);
}

TEST(f1_state_apply_packet, a_second_lap_data_packet_replaces_the_first_whole) {
  Scenario race;
  race.send(race_lap_data(5));
  F1LapData second = race_lap_data(2);
  second.cars[1].current_lap_num = 7;
  race.send(second);
  EXPECT_EQ(race.state.lap_records[1].current_lap_num, 7);
  // The decoder always gives every slot; cars 2 to 4 now read empty.
  EXPECT_EQ(race.state.lap_records[4].car_position, 0);
}

// The packet that brings the new uid is car telemetry. It holds no lap records, session data or
// events, so it cannot itself refill the fields that are expected to be empty after the switch.
TEST(f1_state_apply_packet, a_new_session_uid_drops_the_old_session) {
  Scenario race;
  race.player = 1;
  race.send(race_lap_data(3));
  race.send(F1Session{});
  race.send(damage_for(1, {10, 0, 0, 0, 0, 0}));
  race.at(50.0f).event(F1EventRedFlag{});
  race.event(F1EventStartLights{4});
  race.event(F1EventChequeredFlag{});
  race.event(F1EventSessionEnded{});
  race.event(F1EventFastestLap{1, 80.0f});
  race.event(penalty(5, 7, 1));
  race.event(collision(1, 2));
  race.event(F1EventFlashback{0, 40.0f});
  race.event(F1EventFlashback{0, 30.0f});
  race.send(F1MotionEx{});
  // The count has to be above 1 here; otherwise the 1 read at the end could not tell a restarted
  // count from one that went on.
  ASSERT_EQ(race.state.flashback_count, 2u);

  race.uid = 0xBEEF;
  race.at(1.0f).send(F1CarTelemetry{});
  const F1State& s = race.state;
  EXPECT_EQ(s.session_uid, 0xBEEFu);
  EXPECT_EQ(s.session_time_s, 1.0f);
  EXPECT_TRUE(s.lap_records.empty());
  EXPECT_FALSE(s.session);
  EXPECT_FALSE(s.red_flag || s.lights_out || s.chequered_flag || s.session_ended);
  EXPECT_EQ(s.start_lights, 0);
  EXPECT_FALSE(s.fastest_lap);
  EXPECT_TRUE(s.penalties.empty());
  EXPECT_TRUE(s.contacts.empty());
  EXPECT_FALSE(s.contact_memory);
  EXPECT_FALSE(s.flashback);
  EXPECT_FALSE(s.player_wheel_slip);
  EXPECT_FALSE(s.previous_aero_damage);

  // The first damage reading of the new session sets a baseline, however
  // large, and the flashback count starts again.
  race.send(damage_for(1, {100, 100, 100, 100, 100, 100}));
  // Against the old reading of 10 points this would be a rise of 590 and so a contact. No contact
  // memory means that the old baseline went with the old session.
  EXPECT_FALSE(race.state.contact_memory);
  race.event(F1EventFlashback{0, 0.5f});
  EXPECT_EQ(race.state.flashback_count, 1u);
}

TEST(f1_state_apply_packet, events_set_the_session_flags) {
  Scenario race;
  race.at(3.0f).event(F1EventStartLights{3});
  EXPECT_EQ(race.state.start_lights, 3);
  // The red flag has to come before lights out, since the clearing is what the next steps check.
  race.event(F1EventRedFlag{});
  EXPECT_TRUE(race.state.red_flag);
  race.event(F1EventLightsOut{});
  EXPECT_TRUE(race.state.lights_out);
  EXPECT_FALSE(race.state.red_flag);  // lights out clears an earlier red flag
  race.event(F1EventFastestLap{4, 81.25f});
  ASSERT_TRUE(race.state.fastest_lap);
  EXPECT_EQ(race.state.fastest_lap->vehicle_index, 4);
  EXPECT_EQ(race.state.fastest_lap->lap_time_s, 81.25f);
  race.event(F1EventChequeredFlag{});
  race.event(F1EventSessionEnded{});
  EXPECT_TRUE(race.state.chequered_flag);
  EXPECT_TRUE(race.state.session_ended);
  // Events the state has no use for change nothing.
  const F1State before = race.state;
  race.event(F1EventOvertake{1, 2});
  race.event(F1EventSafetyCar{1, 0});
  race.event(F1EventUnknown{F1EventCode{'X', 'Y', 'Z', 'W'}});
  EXPECT_EQ(race.state.start_lights, before.start_lights);
  EXPECT_EQ(race.state.penalties.size(), before.penalties.size());
  EXPECT_EQ(race.state.contacts.size(), before.contacts.size());
}

// Penalties are kept for whichever car they name, in order of arrival, while collisions count only
// when the player is in them.
TEST(f1_state_apply_packet, records_penalties_of_every_car) {
  Scenario race;
  race.at(12.0f).event(penalty(4, 7, 9));
  race.at(13.0f).event(penalty(40, 99, 2));  // types past the tables
  race.at(14.0f).event(F1EventDriveThroughServed{3});
  F1EventPenalty with_other = penalty(0, 3, 5);
  with_other.other_vehicle_idx = 6;
  race.at(15.0f).event(with_other);

  // A reference into the live state, not a copy. It is taken after the last event, so the list can
  // no longer grow while it is read.
  const std::vector<F1Penalty>& p = race.state.penalties;
  ASSERT_EQ(p.size(), 4u);
  EXPECT_EQ(p[0].penalty_word, "time_penalty");
  EXPECT_EQ(p[0].infringement_word, "corner_cutting_gained_time");
  // Two times meet in one record: time_s is the session time at which the packet came, 12.0, and
  // seconds is the length of the penalty, the 5 set by the builder.
  EXPECT_EQ(p[0].time_s, 12.0);
  EXPECT_EQ(p[0].vehicle_index, 9);
  EXPECT_EQ(p[0].seconds, 5);
  EXPECT_EQ(p[0].lap_number, 3);
  EXPECT_FALSE(p[0].other_involved);
  EXPECT_EQ(p[1].penalty_word, "unknown");
  EXPECT_EQ(p[1].infringement_word, "unknown");
  EXPECT_EQ(p[2].penalty_word, "drive_through_served");
  EXPECT_EQ(p[2].infringement_word, "");
  EXPECT_EQ(p[2].vehicle_index, 3);
  EXPECT_TRUE(p[3].other_involved);
  EXPECT_EQ(p[3].other_vehicle_index, 6);
}

// The stop time is a float from the game and is stored in one byte. Converting a float outside the
// byte's range is undefined in C++, so the limits have to be applied before the conversion.
TEST(f1_state_apply_packet, stop_go_served_keeps_whole_seconds_within_a_byte) {
  struct Row {
    float stop_time_s;
    std::uint8_t want;
  };
  // 300.7 is held at 255, -2 at 0, 9.9 loses its fraction and gives 9, and NaN, which fails
  // ordinary comparisons, must still end as 0.
  const Row rows[] = {{300.7f, 255}, {-2.0f, 0}, {9.9f, 9}, {std::nanf(""), 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.stop_time_s);
    Scenario race;
    race.event(F1EventStopGoServed{4, row.stop_time_s});
    ASSERT_EQ(race.state.penalties.size(), 1u);
    EXPECT_EQ(race.state.penalties[0].penalty_word, "stop_go_served");
    EXPECT_EQ(race.state.penalties[0].seconds, row.want);
  }
}

// Two results are checked side by side. The contacts list gets one entry for each reported hit on
// the player, while contact_memory folds hits less than 1.5 s apart into one, with the larger
// severity and the later time.
TEST(f1_state_apply_packet, collisions_with_the_player_merge_within_one_and_a_half_seconds) {
  struct Hit {
    float t;
    std::uint8_t a, b;
    std::optional<std::uint8_t> severity_class;
  };
  struct Row {
    const char* name;
    std::uint16_t format;
    std::vector<Hit> hits;
    std::size_t contacts;
    std::optional<F1ContactMemory> memory;
  };
  // Severity by class is 700 for 0, 2500 for 1, 6000 above 1 and 1500 without a class. In the
  // fourth row the hit at 12.0 comes 2 s after the first and replaces it with 2500; the light hit
  // at 13.0 falls inside the window, so 2500 stays and only the time moves to 13.0.
  const Row rows[] = {
      {"1.0 s apart: the larger counts, at the later time", kPacketFormat2026,
       {{10.0f, 0, 3, 0}, {11.0f, 3, 0, 1}}, 2, F1ContactMemory{11.0, 2500}},
      {"2.0 s apart: the second alone counts", kPacketFormat2026,
       {{10.0f, 0, 3, 1}, {12.0f, 0, 3, 0}}, 2, F1ContactMemory{12.0, 700}},
      {"exactly 1.5 s apart: no longer one contact", kPacketFormat2026,
       {{10.0f, 0, 3, 1}, {11.5f, 0, 3, 0}}, 2, F1ContactMemory{11.5, 700}},
      {"a light hit inside the window keeps the heavier one", kPacketFormat2026,
       {{10.0f, 0, 3, 0}, {12.0f, 0, 3, 1}, {13.0f, 5, 0, 0}}, 3, F1ContactMemory{13.0, 2500}},
      {"classes above 1 are heavy", kPacketFormat2026, {{10.0f, 0, 3, 7}}, 1,
       F1ContactMemory{10.0, 6000}},
      {"format 2025 sends no class", kPacketFormat2025, {{10.0f, 4, 0, std::nullopt}}, 1,
       F1ContactMemory{10.0, 1500}},
      {"two other cars", kPacketFormat2025, {{10.0f, 4, 5, std::nullopt}}, 0, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Scenario race;
    race.format = row.format;
    for (const Hit& hit : row.hits) race.at(hit.t).event(collision(hit.a, hit.b, hit.severity_class));
    EXPECT_EQ(race.state.contacts.size(), row.contacts);
    ASSERT_EQ(race.state.contact_memory.has_value(), row.memory.has_value());
    if (row.memory) {
      EXPECT_DOUBLE_EQ(race.state.contact_memory->time_s, row.memory->time_s);
      EXPECT_DOUBLE_EQ(race.state.contact_memory->severity, row.memory->severity);
    }
  }
  // The player may be either vehicle of the event. Here it is the second one, and the other car
  // must still read as 3, not as the player's own 0.
  Scenario race;
  race.at(10.0f).event(collision(3, 0, 1));
  ASSERT_EQ(race.state.contacts.size(), 1u);
  EXPECT_EQ(race.state.contacts[0].other_car_index, 3u);
  EXPECT_EQ(race.state.contacts[0].time_s, 10.0);
}

// Contacts can also be inferred from two damage readings in a row. The severity is 500 plus 70 for
// each new point, at most 9000: 25 new points give 500 + 1750 = 2250, and 200 points would give
// 14500 and are held at 9000.
TEST(f1_state_apply_packet, new_aero_damage_is_a_contact_the_game_did_not_report) {
  struct Row {
    const char* name;
    F1AeroDamage before, after;
    std::optional<double> severity;
  };
  // Only rises are added up, part by part. With one wing falling by 40 and the other rising by 10
  // the sum is 10, not -30, so the result is 500 + 700 = 1200.
  const Row rows[] = {
      {"front-left wing +20, floor +5", {10, 0, 0, 0, 0, 0}, {30, 0, 0, 5, 0, 0}, 2250},
      {"one point more", {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 1}, 570},
      {"+200 in all hits the ceiling", {0, 0, 0, 0, 0, 0}, {100, 100, 0, 0, 0, 0}, 9000},
      {"a repair", {40, 40, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, std::nullopt},
      {"one down, one up", {40, 0, 0, 0, 0, 0}, {0, 10, 0, 0, 0, 0}, 1200},
      {"unchanged", {5, 5, 5, 5, 5, 5}, {5, 5, 5, 5, 5, 5}, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Scenario race;
    race.player = 2;
    race.at(20.0f).send(damage_for(2, row.before));
    EXPECT_FALSE(race.state.contact_memory);  // the first reading is a baseline
    race.at(21.0f).send(damage_for(2, row.after));
    // Damage names no other car, so it goes into contact_memory alone and adds nothing to the
    // contacts list.
    EXPECT_TRUE(race.state.contacts.empty());
    ASSERT_EQ(race.state.contact_memory.has_value(), row.severity.has_value());
    if (row.severity) {
      EXPECT_DOUBLE_EQ(race.state.contact_memory->severity, *row.severity);
      EXPECT_DOUBLE_EQ(race.state.contact_memory->time_s, 21.0);
    }
  }
}

// The readings are 0.5 s apart and so form one contact: the larger 1500 wins over 1200, and the
// time moves on to 31.5. The list keeps the single reported collision.
TEST(f1_state_apply_packet, aero_damage_merges_with_a_reported_collision) {
  Scenario race;
  race.player = 1;
  race.at(30.0f).send(damage_for(1, {}));
  race.at(31.0f).event(collision(1, 4));  // 1500
  race.at(31.5f).send(damage_for(1, {0, 0, 0, 10, 0, 0}));  // 1200
  ASSERT_TRUE(race.state.contact_memory);
  EXPECT_DOUBLE_EQ(race.state.contact_memory->severity, 1500);
  EXPECT_DOUBLE_EQ(race.state.contact_memory->time_s, 31.5);
  EXPECT_EQ(race.state.contacts.size(), 1u);
}

TEST(f1_state_apply_packet, damage_without_a_record_for_the_player_is_no_contact) {
  Scenario race;
  race.player = 30;  // past every car slot
  // The list holds slot 0 alone, so there is no reading for index 30. The state must not take a
  // baseline from some other car, or the rise in the next packet would look like a hit on the
  // player.
  race.send(damage_for(0, {}));
  race.send(damage_for(0, {50, 50, 0, 0, 0, 0}));
  EXPECT_FALSE(race.state.previous_aero_damage);
  EXPECT_FALSE(race.state.contact_memory);
}

// The target time itself is kept: records at exactly 100.0 survive and those at 100.5 go.
// from_time_s is the clock of the event packet, 104.0, and to_time_s is the time that the event
// carries.
TEST(f1_state_apply_packet, a_flashback_drops_what_came_after_its_time) {
  Scenario race;
  race.player = 0;
  race.at(100.0f).event(penalty(5, 7, 2));
  race.at(100.0f).event(collision(0, 2));
  race.at(100.5f).event(penalty(5, 7, 3));
  race.at(100.5f).event(collision(0, 3));
  race.at(104.0f).event(F1EventFlashback{1234, 100.0f});

  ASSERT_EQ(race.state.penalties.size(), 1u);
  EXPECT_EQ(race.state.penalties[0].vehicle_index, 2);
  ASSERT_EQ(race.state.contacts.size(), 1u);
  EXPECT_EQ(race.state.contacts[0].other_car_index, 2u);
  ASSERT_TRUE(race.state.flashback);
  EXPECT_DOUBLE_EQ(race.state.flashback->to_time_s, 100.0);
  EXPECT_DOUBLE_EQ(race.state.flashback->from_time_s, 104.0);
  EXPECT_EQ(race.state.flashback_count, 1u);

  // The latest flashback replaces the stored one while the count goes on. The penalty at 100.0
  // lies before the new target of 105.0 and so stays.
  race.at(110.0f).event(F1EventFlashback{1300, 105.0f});
  EXPECT_EQ(race.state.flashback_count, 2u);
  EXPECT_DOUBLE_EQ(race.state.flashback->to_time_s, 105.0);
  EXPECT_EQ(race.state.penalties.size(), 1u);
}

TEST(f1_state_apply_packet, keeps_tyre_sets_of_the_player_only) {
  Scenario race;
  race.player = 6;
  F1TyreSets mine;
  mine.car_idx = 6;
  mine.tyre_sets[0].visual_tyre_compound = 16;
  // Slots 0 and 19 are the two ends of the list, so a copy that stops short would show.
  mine.tyre_sets[19].wear_pct = 40;
  race.send(mine);
  ASSERT_EQ(race.state.player_tyre_sets.size(), kTyreSetSlots);
  EXPECT_EQ(race.state.player_tyre_sets[0].visual_tyre_compound, 16);
  EXPECT_EQ(race.state.player_tyre_sets[19].wear_pct, 40);

  F1TyreSets theirs;
  theirs.car_idx = 7;
  theirs.tyre_sets[0].visual_tyre_compound = 18;
  // Tyre set packets name the car they are about. Storing this one would turn slot 0 into 18 and
  // show another car's tyres as the player's.
  race.send(theirs);
  EXPECT_EQ(race.state.player_tyre_sets[0].visual_tyre_compound, 16);
}

TEST(f1_state_apply_packet, keeps_lists_histories_and_slip) {
  Scenario race;
  race.player = 1;
  F1MotionEx ex;
  ex.wheel_slip_ratio = {0.1f, 0.2f, 0.3f, 0.4f};
  ex.wheel_slip_angle = {-0.5f, 0, 0, 0.5f};
  race.send(ex);
  ASSERT_TRUE(race.state.player_wheel_slip);
  EXPECT_EQ(race.state.player_wheel_slip->ratio[2], 0.3f);
  EXPECT_EQ(race.state.player_wheel_slip->angle_rad[0], -0.5f);

  F1SessionHistory h;
  h.car_idx = 7;
  h.num_laps = 1;
  h.laps.push_back(F1LapHistoryEntry{90000, 30000, 30000, 30000, 15});
  race.send(h);
  // The second history for car 7 must replace the first under the same key, so the map still has
  // one entry and the lap reads 88000 instead of 90000.
  h.laps[0].lap_ms = 88000;
  race.send(h);
  ASSERT_EQ(race.state.session_histories.size(), 1u);
  EXPECT_EQ(race.state.session_histories.at(7).laps[0].lap_ms, 88000u);

  F1CarStatusData status;
  status.fuel_in_tank_kg = 12.5f;
  race.send(test::per_car<F1CarStatus>(3, status));
  // Three cars were given, yet the list has the full slot count of the format. Its size therefore
  // says nothing about how many cars take part.
  EXPECT_EQ(race.state.status_records.size(), kCarSlots2025);
  EXPECT_EQ(race.state.status_records[2].fuel_in_tank_kg, 12.5f);
}

}  // namespace
}  // namespace wendivalo::f1
