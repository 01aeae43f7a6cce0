// The facts of this moment: the snapshot and the digest turned into a map of
// named, formatted values. Built on every server request and every guard
// check; the same inputs give the same map. A caller that builds again and
// again (the engineer's step) keeps a FactsBuild and builds into it.
#pragma once

#include "engine/digest/digest_state.h"
#include "engine/digest/facts/facts_frame.h"
#include "engine/records/facts.h"
#include "engine/records/facts_out.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::engine {

// Empty when the snapshot has no player's car. Never fails on data: what is
// missing only leaves keys out.
Facts digest_build_facts(const DigestState& digest, const snapshot::GameSnapshot& snapshot);

// A facts map built again and again in one place: `facts` holds the latest
// build, `spare` the nodes of the keys it left out, kept with their storage
// for the builds that write them again (facts_out.h), and `kept` what the
// builders keep besides.
struct FactsBuild {
  Facts facts;
  FactsSpare spare;
  FactsKept kept;
};

// The same facts as digest_build_facts, in the same order of insertion,
// written into `build.facts` over the storage of the previous build.
void digest_build_facts_into(FactsBuild& build, const DigestState& digest,
                             const snapshot::GameSnapshot& snapshot);

}  // namespace wendivalo::engine
