// The spotter: calls a car alongside on the left or right, three wide, and
// each side clear again. It measures the other cars against the player's car
// from their world positions and headings, or takes the game's own side
// indicator when the game gives one. Each side keeps an episode, from the first
// car seen there to the side being clear for 1 s; an episode gets at most one
// side call and one clear call. In the pit lane, when slow, in the first 5 s
// of a green, or outside the racing phases it forgets its episodes silently.
//
//   std::vector<RaceEvent> events;
//   spotter_race_events(detector.spotter, t, snapshot, language_pt, events);
//   if (spotter_side_busy(detector.spotter)) hold_own_lines();
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/events/race_event.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::engine {

// One side's current episode.
struct SideWatch {
  std::optional<double> present_since;  // none: no episode open
  std::optional<double> empty_since;    // none while a car is there
  // Cars seen on this side in the episode, each once, in the order first
  // seen; -1 stands for a car reported by the game's side indicator.
  std::vector<std::int32_t> car_ids;
  bool called = false;  // "car_left", "car_right" or "three_wide" made

  bool operator==(const SideWatch&) const = default;
};

// The session the ghost count belongs to.
struct SpotterSession {
  std::string kind;  // the session kind word
  std::int32_t number = 0;

  bool operator==(const SpotterSession&) const = default;
};

struct SpotterState {
  SideWatch left;
  SideWatch right;
  // When the green was first seen; none outside green, checkered and
  // full-course yellow.
  std::optional<double> green_since;
  std::optional<SpotterSession> session_seen;
  // Updates on which another car sat inside the player's car.
  std::uint32_t ghost_updates = 0;
  bool three_wide_called = false;
  // A car is about to come alongside, or one alongside waits for its call.
  bool car_coming = false;

  bool operator==(const SpotterState&) const = default;
};

// The call kinds of this update, in order: at most one side call ("car_left",
// "car_right", "three_wide"), then the clears ("clear_left", "clear_right")
// or "clear_all" in their place. t is the step's clock in seconds.
std::vector<std::string_view> spotter_events(SpotterState& state, double t,
                                             const snapshot::GameSnapshot& snapshot);

// A side has an open episode whose call has been made.
bool spotter_side_call_active(const SpotterState& state);
// A side call stands, or a car is about to come alongside.
bool spotter_side_busy(const SpotterState& state);

// For the steps the spotter does not run on: outside the racing phases the
// green's clock stops, so the quiet first seconds start again at the next
// green (at a standing start, when the lights go out).
void spotter_not_racing(SpotterState& state);

// Runs the spotter and pushes each call as an urgent event with its sentence
// and voice clip.
void spotter_race_events(SpotterState& state, double t, const snapshot::GameSnapshot& snapshot,
                         bool language_pt, std::vector<RaceEvent>& events);

}  // namespace wendivalo::engine
