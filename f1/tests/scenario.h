// A scripted F1 session for tests: every packet is written as a real datagram
// with the test encoder, read back with f1_decode_packet and folded into the
// state, so the tests cover the same path the collector takes.
//
//   Scenario race;
//   race.at(12.5f).send(race_lap_data(3));
//   race.event(F1EventRedFlag{});
//   std::optional<snapshot::GameSnapshot> snap = race.snapshot();
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

#include "base/overloaded.h"
#include "f1/packet.h"
#include "f1/packet_decoder.h"
#include "f1/state.h"
#include "f1/state_to_snapshot.h"
#include "f1/testing/packet_encoder.h"

namespace wendivalo::f1::test {

using base::Overloaded;

// Derives the id from the type the body holds. There is no catch-all case, so a new alternative in
// F1Body does not compile until it is listed here. F1Ignored does not stand for one packet type,
// as a time trial datagram decodes to it too, so it gets one fixed id.
inline std::uint8_t packet_id_of(const F1Body& body) {
  return std::visit(
      Overloaded{
          [](const F1Motion&) { return kMotionId; },
          [](const F1Session&) { return kSessionId; },
          [](const F1LapData&) { return kLapDataId; },
          [](const F1Event&) { return kEventId; },
          [](const F1Participants&) { return kParticipantsId; },
          [](const F1CarSetups&) { return kCarSetupsId; },
          [](const F1CarTelemetry&) { return kCarTelemetryId; },
          [](const F1CarStatus&) { return kCarStatusId; },
          [](const F1FinalClassification&) { return kFinalClassificationId; },
          [](const F1Ignored&) { return kLobbyInfoId; },
          [](const F1CarDamage&) { return kCarDamageId; },
          [](const F1SessionHistory&) { return kSessionHistoryId; },
          [](const F1TyreSets&) { return kTyreSetsId; },
          [](const F1MotionEx&) { return kMotionExId; },
          [](const F1LapPositions&) { return kLapPositionsId; },
          [](const F1CarFlags2026&) { return kCarFlags2026Id; },
      },
      body);
}

// Gives the four-letter code that belongs to a detail type. F1EventPlain and F1EventUnknown carry
// their own code, as their type alone does not tell which event they are. As above, a new detail
// type must be added before this compiles.
inline F1EventCode event_code_of(const F1EventDetail& detail) {
  // Reads exactly four characters, so each literal passed to it must have at least four.
  const auto code = [](std::string_view c) { return F1EventCode{c[0], c[1], c[2], c[3]}; };
  return std::visit(
      Overloaded{
          [&](const F1EventSessionStarted&) { return code("SSTA"); },
          [&](const F1EventSessionEnded&) { return code("SEND"); },
          [&](const F1EventFastestLap&) { return code("FTLP"); },
          [&](const F1EventRetirement&) { return code("RTMT"); },
          [&](const F1EventDrsEnabled&) { return code("DRSE"); },
          [&](const F1EventDrsDisabled&) { return code("DRSD"); },
          [&](const F1EventTeamMateInPits&) { return code("TMPT"); },
          [&](const F1EventChequeredFlag&) { return code("CHQF"); },
          [&](const F1EventRaceWinner&) { return code("RCWN"); },
          [&](const F1EventPenalty&) { return code("PENA"); },
          [&](const F1EventSpeedTrap&) { return code("SPTP"); },
          [&](const F1EventStartLights&) { return code("STLG"); },
          [&](const F1EventLightsOut&) { return code("LGOT"); },
          [&](const F1EventDriveThroughServed&) { return code("DTSV"); },
          [&](const F1EventStopGoServed&) { return code("SGSV"); },
          [&](const F1EventFlashback&) { return code("FLBK"); },
          [&](const F1EventButtons&) { return code("BUTN"); },
          [&](const F1EventRedFlag&) { return code("RDFL"); },
          [&](const F1EventOvertake&) { return code("OVTK"); },
          [&](const F1EventSafetyCar&) { return code("SCAR"); },
          [&](const F1EventCollision&) { return code("COLL"); },
          [](const F1EventPlain& e) { return e.code; },
          [](const F1EventUnknown& e) { return e.code; },
      },
      detail);
}

// Lap records for cars 0 to n-1: car i runs in position i + 1 on lap 1,
// active, on track.
inline F1LapData race_lap_data(std::size_t n) {
  F1LapData b;
  for (std::size_t i = 0; i < n; ++i) {
    F1CarLapData lap;
    // The cast narrows to 8 bits, so n must stay below 256: i = 255 would give position 0. For n =
    // 3 the positions are 1, 2 and 3.
    lap.car_position = static_cast<std::uint8_t>(i + 1);
    lap.current_lap_num = 1;
    lap.result_status = 2;
    lap.driver_status = 4;
    b.cars.push_back(lap);
  }
  return b;
}

// A per-car list of n copies of one record.
template <class Body, class Record>
Body per_car(std::size_t n, const Record& record) {
  // Body appears only as the return type, so the caller must name it, as in
  // per_car<F1CarSetups>(22, record), while Record is deduced. It works for each body with a cars
  // list that accepts the record.
  Body b;
  for (std::size_t i = 0; i < n; ++i) b.cars.push_back(record);
  return b;
}

// The calls return the scenario itself so they can be chained. Every packet sent changes the one
// state held here, so the order of sends matters and a new run needs a new Scenario.
struct Scenario {
  F1State state = f1_state_new();
  // The header fields below are public, and each send reads them afresh. Changing uid between two
  // sends makes the later packets belong to another session.
  std::uint64_t uid = 0x5EED;
  std::uint16_t format = kPacketFormat2025;
  std::uint8_t player = 0;
  // Stays as set until the next at() call. Sending does not advance it, so several packets in a
  // row share one time.
  float t = 0;

  Scenario& at(float time_s) {
    t = time_s;
    return *this;
  }

  // Builds the header from the current fields, encodes the packet and applies what the decoder
  // reads back, not the packet it was given. A value the datagram cannot hold exactly reaches the
  // state as the decoder sees it.
  Scenario& send(F1Body body) {
    F1Packet packet;
    packet.header.packet_format = format;
    packet.header.game_year = 25;
    packet.header.game_major_version = 1;
    packet.header.game_minor_version = 17;
    packet.header.packet_version = 1;
    // Taken from the body, so the header cannot name a different packet type from the one sent.
    packet.header.packet_id = packet_id_of(body);
    packet.header.session_uid = uid;
    packet.header.session_time_s = t;
    packet.header.player_car_index = player;
    packet.header.secondary_player_car_index = 255;
    packet.body = std::move(body);
    const auto datagram = testing::f1_encode_packet(packet);
    const auto decoded = f1_decode_packet(datagram);
    // Records a failure and leaves the state as it was. The failure is not fatal, so the rest of
    // the chain still runs on a state that lacks this packet.
    if (!decoded) {
      ADD_FAILURE() << "the test datagram did not decode: " << decoded.error();
      return *this;
    }
    f1_state_apply_packet(state, *decoded);
    return *this;
  }

  Scenario& event(F1EventDetail detail) {
    F1Event e;
    // The code is read before detail is moved away, because plain and unknown events keep it
    // inside the detail itself.
    e.code = event_code_of(detail);
    e.detail = std::move(detail);
    return send(std::move(e));
  }

  // Reads the state without changing it, so a test can take a snapshot between sends and carry on.
  // The optional is empty when the state gives no snapshot.
  std::optional<snapshot::GameSnapshot> snapshot() const { return f1_state_to_snapshot(state); }
};

}  // namespace wendivalo::f1::test
