// The race script writer: the race's moments come out as the game sends
// them, every datagram reads back, and the cars run the script's laps.
#include "f1/testing/race_script.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "f1/packet.h"
#include "f1/packet_decoder.h"

namespace wendivalo::f1 {
namespace {

using testing::F1RaceScript;

constexpr std::uint8_t kScriptPlayer = 4;
constexpr std::uint8_t kScriptRival = 5;    // touched by the player
constexpr std::uint8_t kScriptCharger = 9;  // comes through the field

// Twelve cars, two laps of 1200 m at about 60 m/s.
F1RaceScript short_script() {
  F1RaceScript s;
  s.session_uid = 0xABCDEF0123456789ull;
  s.track_id = 17;
  s.lap_m = 1200;
  s.laps = 2;
  s.player = kScriptPlayer;
  s.lights_out_s = 8;
  for (std::uint8_t i = 0; i < 12; ++i) {
    s.drivers.push_back({i == kScriptPlayer ? "PLAYER" : "DRIVER",
                         static_cast<std::uint8_t>(i % 10), static_cast<std::uint8_t>(i + 1),
                         62.0 - 0.5 * i});
  }
  s.paces = {{12, kScriptCharger, 75.0}};
  s.corner_cuts = {{15.0}};
  s.yellows = {{20.0, 25.0, 3}};
  s.contacts = {{22.0, kScriptRival, 5, 3.0}};
  return s;
}

std::string code_of(const F1Event& e) { return std::string(e.code.begin(), e.code.end()); }

struct Sent {
  double t_s = 0;
  F1Packet packet;
};

std::vector<Sent> decode_all(const F1RaceScript& script) {
  std::vector<Sent> out;
  std::uint64_t last_us = 0;
  for (const testing::F1TimedDatagram& d : testing::f1_race_script_datagrams(script)) {
    EXPECT_GE(d.time_us, last_us);
    last_us = d.time_us;
    auto packet = f1_decode_packet(d.bytes);
    EXPECT_TRUE(packet) << packet.error();
    if (!packet) return {};
    EXPECT_EQ(packet->header.session_uid, script.session_uid);
    EXPECT_EQ(packet->header.player_car_index, script.player);
    // Only what the cases read is kept: a packet is a few kilobytes.
    const F1Body& body = packet->body;
    const auto* history = std::get_if<F1SessionHistory>(&body);
    if (std::holds_alternative<F1Event>(body) || std::holds_alternative<F1LapData>(body) ||
        std::holds_alternative<F1Session>(body) ||
        std::holds_alternative<F1FinalClassification>(body) ||
        (history && history->car_idx == script.player)) {
      out.push_back({static_cast<double>(d.time_us) / 1e6, std::move(*packet)});
    }
  }
  return out;
}

// The short script's race, written and read back once for every case.
const std::vector<Sent>& sent_packets() {
  static const std::vector<Sent> sent = decode_all(short_script());
  return sent;
}

// Times of the events with `code`, in sending order.
std::vector<const Sent*> events_of(const std::vector<Sent>& sent, const std::string& code) {
  std::vector<const Sent*> out;
  for (const Sent& s : sent) {
    if (const auto* e = std::get_if<F1Event>(&s.packet.body); e && code_of(*e) == code) {
      out.push_back(&s);
    }
  }
  return out;
}

// The last lap data sent at or before `t_s`.
const F1LapData* lap_data_at(const std::vector<Sent>& sent, double t_s) {
  const F1LapData* found = nullptr;
  for (const Sent& s : sent) {
    if (s.t_s > t_s) break;
    if (const auto* laps = std::get_if<F1LapData>(&s.packet.body)) found = laps;
  }
  return found;
}

TEST(race_script, starts_from_the_lights_and_ends_after_the_flag) {
  const F1RaceScript script = short_script();
  const std::vector<Sent>& sent = sent_packets();
  ASSERT_FALSE(sent.empty());
  ASSERT_EQ(events_of(sent, "SSTA").size(), 1u);
  const std::vector<const Sent*> lights = events_of(sent, "STLG");
  ASSERT_EQ(lights.size(), 5u);
  EXPECT_NEAR(lights.front()->t_s, script.lights_out_s - 5, 0.06);
  ASSERT_EQ(events_of(sent, "LGOT").size(), 1u);
  EXPECT_NEAR(events_of(sent, "LGOT")[0]->t_s, script.lights_out_s, 0.06);
  ASSERT_EQ(events_of(sent, "CHQF").size(), 1u);
  ASSERT_EQ(events_of(sent, "SEND").size(), 1u);
  EXPECT_GT(events_of(sent, "SEND")[0]->t_s, events_of(sent, "CHQF")[0]->t_s);

  // Before the lights every car stands on its slot behind the line.
  const F1LapData* grid = lap_data_at(sent, 1.0);
  ASSERT_NE(grid, nullptr);
  for (std::size_t i = 0; i < grid->cars.size(); ++i) {
    if (i >= script.drivers.size()) {
      EXPECT_EQ(grid->cars[i].car_position, 0) << "an empty slot";
      continue;
    }
    EXPECT_EQ(grid->cars[i].car_position, i + 1);
    EXPECT_FLOAT_EQ(grid->cars[i].lap_distance_m, -8.0f * static_cast<float>(i + 1));
  }

  // Every car finished both laps; the classification comes after the flag.
  const F1FinalClassification* result = nullptr;
  for (const Sent& s : sent) {
    if (const auto* c = std::get_if<F1FinalClassification>(&s.packet.body)) result = c;
  }
  ASSERT_NE(result, nullptr);
  ASSERT_GE(result->cars.size(), script.drivers.size());
  for (std::size_t i = 0; i < script.drivers.size(); ++i) {
    EXPECT_EQ(result->cars[i].num_laps, script.laps);
  }
}

TEST(race_script, a_faster_pace_makes_passes) {
  const std::vector<Sent>& sent = sent_packets();
  bool charger_passed = false;
  for (const Sent* s : events_of(sent, "OVTK")) {
    const auto& e = std::get<F1EventOvertake>(std::get<F1Event>(s->packet.body).detail);
    charger_passed |= e.overtaking_vehicle_idx == kScriptCharger && s->t_s > 12;
  }
  EXPECT_TRUE(charger_passed);
  const F1LapData* late = lap_data_at(sent, 40.0);
  ASSERT_NE(late, nullptr);
  EXPECT_LT(late->cars[kScriptCharger].car_position, 10);
}

// A corner cut: a warning counted, the lap deleted until the line and never
// the best; a contact with its penalty after.
TEST(race_script, cuts_and_contacts_reach_the_player_as_the_game_tells_them) {
  const F1RaceScript script = short_script();
  const std::vector<Sent>& sent = sent_packets();
  const std::vector<const Sent*> penalties = events_of(sent, "PENA");
  ASSERT_EQ(penalties.size(), 3u);
  const auto penalty = [&](std::size_t i) {
    return std::get<F1EventPenalty>(std::get<F1Event>(penalties[i]->packet.body).detail);
  };
  EXPECT_NEAR(penalties[0]->t_s, 15.0, 0.06);
  EXPECT_EQ(penalty(0).penalty_type, 5);        // warning
  EXPECT_EQ(penalty(0).infringement_type, 7);   // corner cutting gained time
  EXPECT_EQ(penalty(1).penalty_type, 10);       // this lap invalidated
  EXPECT_EQ(penalty(1).infringement_type, 25);  // lap invalidated corner cutting
  EXPECT_NEAR(penalties[2]->t_s, 25.0, 0.06);
  EXPECT_EQ(penalty(2).penalty_type, 4);  // time penalty
  EXPECT_EQ(penalty(2).vehicle_idx, kScriptPlayer);
  EXPECT_EQ(penalty(2).other_vehicle_idx, kScriptRival);
  EXPECT_EQ(penalty(2).time_s, 5);

  const std::vector<const Sent*> contacts = events_of(sent, "COLL");
  ASSERT_EQ(contacts.size(), 1u);
  EXPECT_NEAR(contacts[0]->t_s, 22.0, 0.06);
  const auto& hit = std::get<F1EventCollision>(std::get<F1Event>(contacts[0]->packet.body).detail);
  EXPECT_EQ(hit.vehicle1_idx, kScriptPlayer);
  EXPECT_EQ(hit.vehicle2_idx, kScriptRival);

  const F1CarLapData before = lap_data_at(sent, 14.9)->cars[kScriptPlayer];
  const F1CarLapData after = lap_data_at(sent, 15.1)->cars[kScriptPlayer];
  EXPECT_FALSE(before.current_lap_invalid);
  EXPECT_TRUE(after.current_lap_invalid);
  EXPECT_EQ(after.corner_cutting_warnings, 1);
  EXPECT_EQ(after.total_warnings, 1);
  EXPECT_EQ(after.penalties_s, 0);
  const F1CarLapData next_lap = lap_data_at(sent, 40.0)->cars[kScriptPlayer];
  EXPECT_EQ(next_lap.current_lap_num, 2);
  EXPECT_FALSE(next_lap.current_lap_invalid);
  EXPECT_EQ(next_lap.penalties_s, 5);

  std::optional<F1SessionHistory> history;
  for (const Sent& s : sent) {
    if (const auto* h = std::get_if<F1SessionHistory>(&s.packet.body);
        h && h->car_idx == kScriptPlayer) {
      history = *h;
    }
  }
  ASSERT_TRUE(history);
  ASSERT_EQ(history->laps.size(), 2u);
  EXPECT_EQ(history->laps[0].valid_flags & 1, 0);
  EXPECT_EQ(history->laps[1].valid_flags & 1, 1);
  EXPECT_EQ(history->best_lap_time_lap_num, 2);
}

TEST(race_script, shows_a_yellow_in_its_marshal_zone_for_its_time) {
  const std::vector<Sent>& sent = sent_packets();
  int yellow = 0;
  int checked = 0;
  for (const Sent& s : sent) {
    const auto* session = std::get_if<F1Session>(&s.packet.body);
    if (!session) continue;
    ASSERT_EQ(session->marshal_zones.size(), testing::kF1ScriptZones);
    for (std::size_t z = 0; z < session->marshal_zones.size(); ++z) {
      const bool wanted = z == 3 && s.t_s >= 20.0 && s.t_s < 25.0;
      EXPECT_EQ(session->marshal_zones[z].zone_flag, wanted ? 3 : 1) << s.t_s << " zone " << z;
      yellow += wanted ? 1 : 0;
      ++checked;
    }
  }
  EXPECT_EQ(yellow, 10);  // five seconds of session packets at 2 Hz
  EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace wendivalo::f1
