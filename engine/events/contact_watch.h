// What the contact, damage, flag, fault and tyre calls remember from one
// snapshot to the next.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>

#include "base/ring_queue.h"
#include "engine/events/results_stream.h"

namespace wendivalo::engine {

// The player's speed at one step.
struct ContactSpeedSample {
  double t = 0;
  double kmh = 0;

  bool operator==(const ContactSpeedSample&) const = default;
};

// The hits of one burst: hits less than 1 s apart add up.
struct ContactBurst {
  std::uint32_t count = 0;
  double max = 0;
  double sum = 0;
  std::optional<double> last_hit;

  bool operator==(const ContactBurst&) const = default;
};

// The incident items already considered for a contact's partner, each taken
// once: the results-stream incident lines and the ids of F1 25's collision
// events.
struct PartnerItemsSeen {
  SeenLines incident_lines;
  std::unordered_set<std::string> collision_ids;

  bool operator==(const PartnerItemsSeen&) const = default;
};

// The contact being judged.
struct PendingContact {
  // First, as other families build it from these two.
  double start = 0;
  double last_hit = 0;
  std::optional<std::string> partner;  // the other driver, once looked up and found
  std::array<std::uint8_t, 8> dents_at_start{};
  bool heavy = false;
  bool felt = false;
  bool partner_looked_up = false;
  bool after_flag = false;
  bool stopped_check_said = false;
  std::uint8_t level_said = 0;  // 0 none, 1 touch, 2 damage, 3 heavy

  bool operator==(const PendingContact&) const = default;
};

struct ContactWatch {
  base::RingQueue<ContactSpeedSample> speed_samples;  // the last 2 s
  std::optional<std::array<std::uint8_t, 8>> damage_seen;
  // The game's last-impact time at the previous step; none until the first
  // look, which only takes it, so a hit from before we watched is no new hit.
  std::optional<double> impact_time_seen;
  ContactBurst burst;
  PartnerItemsSeen partner_items_seen;
  std::optional<PendingContact> contact;
  std::optional<double> last_contact_at;   // start of the last contact opened after the flag
  std::optional<double> stopped_check_at;  // when the last "are you OK" check was said
  std::uint8_t track_limit_count = 0;
  bool lap_invalid_seen = false;
  bool black_flag_seen = false;
  bool repair_flag_seen = false;
  bool drs_fault_seen = false;
  bool ers_fault_seen = false;
  bool engine_failed_seen = false;
  std::optional<double> tyres_hot_since;
  std::optional<double> tyres_hot_said_at;
  bool tyres_worn_said = false;
  std::array<std::uint8_t, 4> wheel_state{};  // FL, FR, RL, RR: 0 fine, 1 flat, 2 detached
  // Within one step only: this step's contact call named the other car or
  // was a touch call, so the step's contact calls are spoken, not clips.
  bool spoken_contact_call = false;

  bool operator==(const ContactWatch&) const = default;
};

// Forgets what depends on time after a rewind: the pending contact, the
// damage taken for contacts and the speed samples.
void contact_watch_rewind(ContactWatch& watch);

}  // namespace wendivalo::engine
