// The F1 25 session as the packets have told it so far. The game spreads one
// moment over many packet kinds arriving at different rates; F1State keeps the
// latest copy of each per-car list, the session, every car's lap history, and
// what only events tell (lights, flags, penalties, contacts, flashbacks).
//
// The collector owns one state per F1 link, on its own thread, and feeds it
// every decoded packet in arrival order:
//
//   F1State state = f1_state_new();
//   if (auto packet = f1_decode_packet(datagram)) f1_state_apply_packet(state, *packet);
//   std::optional<snapshot::GameSnapshot> snap = f1_state_to_snapshot(state);
//
// A packet with another non-zero session UID starts a fresh session; a packet
// with UID 0 is ignored whole.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "f1/fixed_list.h"
#include "f1/packet.h"

namespace wendivalo::f1 {

// A penalty, warning or served penalty the game announced for any car.
struct F1Penalty {
  std::string penalty_word;       // a penalty word, or "drive_through_served" / "stop_go_served"
  std::string infringement_word;  // empty for served penalties
  double time_s = 0;              // session time the event arrived at
  std::uint8_t vehicle_index = 0;
  std::uint8_t seconds = 0;  // the penalty's time
  std::uint8_t lap_number = 0;
  bool other_involved = false;
  std::uint8_t other_vehicle_index = 0;  // meaningful only when other_involved
};

// A collision the game reported between the player's car and another.
struct F1Contact {
  double time_s = 0;
  std::uint64_t other_car_index = 0;
  double severity = 0;
};

// Contact severities share one scale: 700, 1500, 2500 and 6000 for reported
// collisions, 570 to 9000 for contacts read from new aero damage.
inline constexpr double kCollisionSeverityUnclassed = 1500;  // format 2025 sends no class
inline constexpr double kCollisionSeverityLight = 700;
inline constexpr double kCollisionSeverityMedium = 2500;
inline constexpr double kCollisionSeverityHeavy = 6000;
// Collisions closer together than this merge into one contact.
inline constexpr double kContactMergeWindowS = 1.5;

struct F1WheelSlip {
  // Game wheel order: rear-left, rear-right, front-left, front-right.
  std::array<float, 4> ratio{};
  std::array<float, 4> angle_rad{};
};

struct F1FastestLapMark {
  std::uint8_t vehicle_index = 0;
  float lap_time_s = 0;
};

// The last contact, reported or read from damage.
struct F1ContactMemory {
  double time_s = 0;
  double severity = 0;
};

struct F1FlashbackMemory {
  double to_time_s = 0;    // the session time the game went back to
  double from_time_s = 0;  // the session time at which the event arrived
};

// Front-left wing, front-right wing, rear wing, floor, diffuser, sidepod, in
// percent.
using F1AeroDamage = std::array<std::uint8_t, 6>;

struct F1State {
  std::uint64_t session_uid = 0;  // 0 before the first accepted packet
  std::uint8_t player_car_index = 0;
  float session_time_s = 0;  // from the latest accepted header
  std::optional<F1Session> session;

  // Per-car lists indexed by car slot, each replaced whole by the latest
  // packet of its kind; empty until that packet arrives.
  CarList<F1CarLapData> lap_records;
  CarList<F1CarMotion> motion_records;
  CarList<F1Participant> participants;
  CarList<F1CarTelemetryData> telemetry_records;
  CarList<F1CarStatusData> status_records;
  CarList<F1CarDamageData> damage_records;
  CarList<F1CarFlagsData> car_flags_2026;

  // From the latest Tyre Sets packet about the player's car.
  FixedList<F1TyreSetData, kTyreSetSlots> player_tyre_sets;
  std::optional<F1WheelSlip> player_wheel_slip;  // from Motion Ex
  std::map<std::uint8_t, F1SessionHistory> session_histories;

  std::optional<F1FastestLapMark> fastest_lap;
  std::uint8_t start_lights = 0;  // lights of the latest "STLG"
  bool lights_out = false;
  bool red_flag = false;
  bool chequered_flag = false;
  bool session_ended = false;

  std::vector<F1Penalty> penalties;  // arrival order, every car
  std::vector<F1Contact> contacts;   // arrival order
  std::optional<F1ContactMemory> contact_memory;
  std::optional<F1FlashbackMemory> flashback;
  std::uint32_t flashback_count = 0;
  std::optional<F1AeroDamage> previous_aero_damage;  // the player's last reading
};

// An empty state: no session, UID 0, every list empty, every flag false.
F1State f1_state_new();

// Folds one decoded packet into the state. Never fails: packets about cars
// past the lists leave the player's parts empty; unknown events change
// nothing.
void f1_state_apply_packet(F1State& state, const F1Packet& packet);

}  // namespace wendivalo::f1
