// Which cars sit next to the player in the class order: the cars the gaps
// and rival facts talk about.
#pragma once

#include "snapshot/car_snapshot.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::engine {

// A car of the player's class (byte for byte), not the player's own, still in
// the race (not retired or disqualified), whose class place is one above or
// one below the player's. Outside a race in F1 25 and iRacing a car parked in
// its garage counts only while "s3.garage_cars_out" is off.
bool is_class_neighbour(const snapshot::CarSnapshot& player_car,
                        const snapshot::GameSnapshot& snapshot,
                        const snapshot::CarSnapshot& candidate);

}  // namespace wendivalo::engine
