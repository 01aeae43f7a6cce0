// What the place-change, traffic, blue-flag and faster-class calls remember
// from one snapshot to the next.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/ring_queue.h"

namespace wendivalo::engine {

// The player's class place and the same-class cars ahead of it, best first.
struct PlaceSnapshot {
  std::uint8_t class_place = 0;
  std::vector<std::int32_t> cars_ahead;

  bool operator==(const PlaceSnapshot&) const = default;
};

// The yellows standing when a place change was first seen.
struct YellowAtChange {
  std::optional<double> sector_yellow_since;  // the player's sector
  std::optional<double> fcy_since;

  bool operator==(const YellowAtChange&) const = default;
};

struct SpeedSample {
  double t = 0;
  double kmh = 0;

  bool operator==(const SpeedSample&) const = default;
};

// A faster-class car close behind, as first seen (or last refreshed).
struct ClosingEntry {
  double t = 0;
  double behind_m = 0;

  bool operator==(const ClosingEntry&) const = default;
};

struct TrafficWatch {
  std::optional<double> rewound_at;
  // Places: the last accepted picture, and the change being waited out.
  std::optional<PlaceSnapshot> place_snapshot;
  std::optional<double> change_seen_at;
  // (car id, km/h) of every car, in the snapshot's order; a list, so that
  // taking it again reuses its room.
  std::vector<std::pair<std::int32_t, double>> speeds_at_change;
  double our_speed_at_change = 0;
  YellowAtChange yellow_at_change;
  std::array<std::optional<double>, 3> sector_yellow_since;
  std::optional<double> fcy_since;
  // Same-class cars' speeds over the last 10 s.
  std::map<std::int32_t, base::RingQueue<SpeedSample>> speed_trails;

  // The player's own car: offs and spins.
  std::optional<std::array<double, 2>> last_position;  // ground plane (x, z)
  bool backwards = false;
  std::optional<double> off_or_spin_at;

  // Slow cars ahead.
  std::map<std::int32_t, double> slow_since;
  std::optional<double> slow_call_at;
  std::map<std::int32_t, double> slow_called_where;  // lap distance at the call
  // When each car was last called slow.
  std::map<std::int32_t, double> slow_called_when;
  // The per-car repeat guard: (car id, kind) to the time of the last call.
  std::map<std::pair<std::int32_t, std::string>, double> recent_calls;

  // Faster classes behind.
  std::map<std::int32_t, ClosingEntry> closing;
  std::optional<double> faster_call_at;

  std::optional<double> profile_green_since;  // for learning the field's speeds

  bool operator==(const TrafficWatch&) const = default;
};

// Forgets what depends on time after a rewind at t: the order of the cars
// ahead, the place-change timer and the cars first seen slow; place changes
// are not judged for a while after t.
void traffic_watch_rewind(TrafficWatch& watch, double t);

}  // namespace wendivalo::engine
