// Where the player is as the pages show it: driving, stopped, in the garage,
// done with the session, or in the menus. Read from one snapshot, nothing kept.
//
//   status.driving = std::string(driving_state_word(snapshot_driving_state(snap)));
#pragma once

#include <cstdint>
#include <string_view>

#include "snapshot/game_snapshot.h"

namespace wendivalo::engine {

// The codes 0 to 4 are the live status's order of the words.
enum class DrivingState : std::uint8_t {
  driving = 0,
  stopped = 1,
  garage = 2,
  over = 3,
  menus = 4,
};

// "driving", "stopped", "garage", "over" or "menus".
std::string_view driving_state_word(DrivingState state);

DrivingState snapshot_driving_state(const snapshot::GameSnapshot& snapshot);

}  // namespace wendivalo::engine
