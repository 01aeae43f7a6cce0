// The engineer's facts build made ready before a race: the facts of a
// made-up race are built into it and dropped, so that a race's first build
// takes their keys' nodes and strings back, as every later build does,
// instead of allocating them all in the first step.
#pragma once

#include "engine/digest/digest_state.h"
#include "engine/digest/facts/build_facts.h"

namespace wendivalo::engine {

// Leaves `build.facts` holding the made-up race's facts, to be built over
// (no reader takes them: a step builds before it reads), and `build.kept`
// as a new build has it. `digest` is the engineer's, as yet untouched.
void digest_facts_warm_up(FactsBuild& build, const DigestState& digest);

}  // namespace wendivalo::engine
