// The facts of this moment: the snapshot and the digest turned into a fresh
// map of named, formatted values. Built on every server request and every
// guard check, never stored; the same inputs give the same map.
#pragma once

#include "engine/digest/digest_state.h"
#include "engine/records/facts.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::engine {

// Empty when the snapshot has no player's car. Never fails on data: what is
// missing only leaves keys out.
Facts digest_build_facts(const DigestState& digest, const snapshot::GameSnapshot& snapshot);

}  // namespace wendivalo::engine
