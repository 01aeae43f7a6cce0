/*
 * Folds decoded packets one at a time into a single F1State. The header is handled first: it may
 * replace the whole state for a new session, and it sets the clock and player index that the body
 * handlers read. Most stored bodies then overwrite the previous copy, while events add penalties
 * and contacts or set flags. Contacts arrive by two paths, collision events and rises in the
 * player's aero damage, which share one merged memory. A flashback event prunes the accumulated
 * lists.
 */
#include "f1/state.h"

#include <algorithm>
#include <cmath>
#include <variant>

#include "base/overloaded.h"
#include "f1/names.h"
#include "f1/state_lists.h"

namespace wendivalo::f1 {
namespace {

using base::Overloaded;

// Every field not named here falls back to its default: flags, per-car lists, contact memory and
// damage baseline. A field added to F1State is therefore reset without a change here.
void start_session(F1State& state, std::uint64_t uid) {
  F1State fresh;
  fresh.session_uid = uid;
  // Keep the lists' and maps' storage where we can; everything per session goes.
  state.penalties.clear();
  state.contacts.clear();
  state.session_histories.clear();
  fresh.penalties = std::move(state.penalties);
  fresh.contacts = std::move(state.contacts);
  fresh.session_histories = std::move(state.session_histories);
  state = std::move(fresh);
}

// Contacts closer together than the merge window count as one, with the
// largest severity, timed at the latest.
void remember_contact(F1State& state, double t, double severity) {
  double carry = 0;
  // The window runs from the latest merged contact, so a chain can go on: 2500 at 10.0 s, then 700
  // at 11.0 s, leaves 2500 at 11.0 s, and a contact at 12.4 s still inherits the 2500.
  if (state.contact_memory && t - state.contact_memory->time_s < kContactMergeWindowS) {
    carry = state.contact_memory->severity;
  }
  state.contact_memory = F1ContactMemory{t, std::max(severity, carry)};
}

F1AeroDamage aero_damage(const F1CarDamageData& d) {
  return {d.front_left_wing_damage_pct, d.front_right_wing_damage_pct, d.rear_wing_damage_pct,
          d.floor_damage_pct,           d.diffuser_damage_pct,         d.sidepod_damage_pct};
}

// New aero damage on the player's car is a contact the game did not report.
// The first reading of a session only sets the baseline.
void check_aero_damage(F1State& state) {
  if (state.player_car_index >= state.damage_records.size()) return;
  const F1AeroDamage now = aero_damage(state.damage_records[state.player_car_index]);
  if (state.previous_aero_damage) {
    // Only rises are summed, so a repair on one part can't hide a new hit on another.
    int increase = 0;
    for (std::size_t i = 0; i < now.size(); ++i) {
      increase += std::max(0, int{now[i]} - int{(*state.previous_aero_damage)[i]});
    }
    if (increase > 0) {
      // One new point gives 570; a wing up 10 and the floor up 3 give 13 * 70 + 500 = 1410; from
      // 122 points on the cap of 9000 holds.
      const double severity = std::min(increase * 70.0 + 500.0, 9000.0);
      remember_contact(state, state.session_time_s, severity);
    }
  }
  // Stored after a drop too, so damage that comes back after a repair counts again.
  state.previous_aero_damage = now;
}

double collision_severity(const std::optional<std::uint8_t>& severity_class) {
  if (!severity_class) return kCollisionSeverityUnclassed;
  if (*severity_class == 0) return kCollisionSeverityLight;
  if (*severity_class == 1) return kCollisionSeverityMedium;
  return kCollisionSeverityHeavy;
}

void apply_event(F1State& state, const F1Event& event) {
  // The time of the header that carried this event, already stored by f1_state_apply_packet.
  const double t = state.session_time_s;
  std::visit(
      Overloaded{
          [](const F1EventSessionStarted&) {},
          [&](const F1EventSessionEnded&) { state.session_ended = true; },
          [&](const F1EventFastestLap& e) {
            state.fastest_lap = F1FastestLapMark{e.vehicle_idx, e.lap_time_s};
          },
          [](const F1EventRetirement&) {},
          [](const F1EventDrsEnabled&) {},
          [](const F1EventDrsDisabled&) {},
          [](const F1EventTeamMateInPits&) {},
          [&](const F1EventChequeredFlag&) { state.chequered_flag = true; },
          [](const F1EventRaceWinner&) {},
          [&](const F1EventPenalty& e) {
            state.penalties.push_back(F1Penalty{
                std::string(f1_penalty_word(e.penalty_type)),
                std::string(f1_infringement_word(e.infringement_type)), t, e.vehicle_idx,
                e.time_s, e.lap_num, e.other_vehicle_idx != 255, e.other_vehicle_idx});
          },
          [](const F1EventSpeedTrap&) {},
          [&](const F1EventStartLights& e) { state.start_lights = e.num_lights; },
          [&](const F1EventLightsOut&) {
            state.lights_out = true;
            state.red_flag = false;
          },
          [&](const F1EventDriveThroughServed& e) {
            state.penalties.push_back(
                F1Penalty{"drive_through_served", "", t, e.vehicle_idx, 0, 0, false, 0});
          },
          [&](const F1EventStopGoServed& e) {
            // A NaN would pass the clamp untouched; read it as 0.
            const float stop = std::isnan(e.stop_time_s) ? 0.0f : e.stop_time_s;
            // Clamped before the cast, because converting a float outside the target's range is
            // undefined. The fraction is cut off: 3.9 s is stored as 3.
            const auto seconds = static_cast<std::uint8_t>(std::clamp(stop, 0.0f, 255.0f));
            state.penalties.push_back(
                F1Penalty{"stop_go_served", "", t, e.vehicle_idx, seconds, 0, false, 0});
          },
          [&](const F1EventFlashback& e) {
            // With an event that goes back to 80 s, an entry at 80 s stays and one at 80.5 s goes.
            f1_drop_after_flashback(state.penalties, e.flashback_session_time_s);
            f1_drop_after_flashback(state.contacts, e.flashback_session_time_s);
            state.flashback_count = state.flashback ? state.flashback_count + 1 : 1;
            state.flashback = F1FlashbackMemory{e.flashback_session_time_s, t};
          },
          [](const F1EventButtons&) {},
          [&](const F1EventRedFlag&) { state.red_flag = true; },
          [](const F1EventOvertake&) {},
          [](const F1EventSafetyCar&) {},
          [&](const F1EventCollision& e) {
            const std::uint8_t me = state.player_car_index;
            if (e.vehicle1_idx != me && e.vehicle2_idx != me) return;
            const std::uint8_t other = e.vehicle1_idx == me ? e.vehicle2_idx : e.vehicle1_idx;
            const double severity = collision_severity(e.severity_class);
            // The list keeps each collision by itself; merging happens only in contact_memory, so
            // two hits a second apart give two contacts but one remembered impact.
            state.contacts.push_back(F1Contact{t, other, severity});
            remember_contact(state, t, severity);
          },
          [](const F1EventPlain&) {},
          [](const F1EventUnknown&) {},
      },
      event.detail);
}

}  // namespace

F1State f1_state_new() { return F1State{}; }

void f1_state_apply_packet(F1State& state, const F1Packet& packet) {
  const F1PacketHeader& header = packet.header;
  if (header.session_uid == 0) return;
  // Must run before the header fields are stored, as it replaces the whole state. The first
  // accepted packet also lands here, since an empty state has UID 0.
  if (header.session_uid != state.session_uid) start_session(state, header.session_uid);
  // Stored before the body is visited: events are stamped with this time, and the collision,
  // damage and tyre set handlers depend on the player index.
  state.session_time_s = header.session_time_s;
  state.player_car_index = header.player_car_index;

  std::visit(
      Overloaded{
          [&](const F1Motion& b) { state.motion_records = b.cars; },
          [&](const F1Session& b) { state.session = b; },
          [&](const F1LapData& b) { state.lap_records = b.cars; },
          [&](const F1Event& b) { apply_event(state, b); },
          [&](const F1Participants& b) { state.participants = b.cars; },
          [](const F1CarSetups&) {},
          [&](const F1CarTelemetry& b) { state.telemetry_records = b.cars; },
          [&](const F1CarStatus& b) { state.status_records = b.cars; },
          [](const F1FinalClassification&) {},
          [](const F1Ignored&) {},
          [&](const F1CarDamage& b) {
            state.damage_records = b.cars;
            check_aero_damage(state);
          },
          [&](const F1SessionHistory& b) { state.session_histories[b.car_idx] = b; },
          [&](const F1TyreSets& b) {
            if (b.car_idx != state.player_car_index) return;
            // Emptied and refilled, so no set from an earlier packet lingers when the new list is
            // shorter.
            state.player_tyre_sets.count = 0;
            for (const F1TyreSetData& set : b.tyre_sets) state.player_tyre_sets.push_back(set);
          },
          [&](const F1MotionEx& b) {
            state.player_wheel_slip = F1WheelSlip{b.wheel_slip_ratio, b.wheel_slip_angle};
          },
          [](const F1LapPositions&) {},
          [&](const F1CarFlags2026& b) { state.car_flags_2026 = b.cars; },
      },
      packet.body);
}

}  // namespace wendivalo::f1
