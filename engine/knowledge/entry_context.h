// What a catalogue entry receives.
#pragma once

#include <string>
#include <string_view>

#include "engine/records/facts.h"
#include "engine/skills/skill_note.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::engine {

struct DigestState;

// Read only, for the length of one entry call.
struct EntryContext {
  const snapshot::GameSnapshot& snapshot;
  const Facts& facts;
  const DigestState& digest;
  std::string_view occasion;  // the Situation word of the moment; empty when none
};

}  // namespace wendivalo::engine
