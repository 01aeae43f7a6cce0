// When the next car of a faster class reaches the player from behind, so it
// can be announced before it is there.
//
//   a car of a class best 100 s, 400 m behind on a 4000 m lap, the player's
//   class best 110 s:  digest_faster_car_next(snap, me) -> {110.0, "#7 LMP2"}
#pragma once

#include <optional>
#include <string>

#include "snapshot/car_snapshot.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::engine {

struct FasterCarEta {
  double seconds = 0;
  std::string label;  // "#7 LMP2", or the class alone for a car without a number

  bool operator==(const FasterCarEta&) const = default;
};

// Seconds until `candidate` reaches `me` from no more than half a lap behind,
// with the two cars' last laps as their pace when both are above 20 s, else
// their class bests; none unless the candidate's class best is below
// `my_class_best` and it closes.
std::optional<double> digest_faster_car_eta(const snapshot::GameSnapshot& snapshot,
                                            const snapshot::CarSnapshot& me, double my_class_best,
                                            const snapshot::CarSnapshot& candidate);

// The soonest of the running cars of other classes out of the pits (the
// first in list order on a tie); none without a best lap in the player's
// class or without a car closing.
std::optional<FasterCarEta> digest_faster_car_next(const snapshot::GameSnapshot& snapshot,
                                                   const snapshot::CarSnapshot& me);

}  // namespace wendivalo::engine
