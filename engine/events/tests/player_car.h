// The player's car in the hand-made snapshots, which put it first.
#pragma once

#include "snapshot/game_snapshot.h"

namespace wendivalo::engine {
// Each test file gets a copy of its own: no two test helpers of one name can
// merge across the files of a binary.
namespace {

inline snapshot::CarSnapshot& me_of(snapshot::GameSnapshot& snap) { return snap.cars.front(); }

}  // namespace
}  // namespace wendivalo::engine
