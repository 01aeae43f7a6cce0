// What a catalogue entry receives and what it returns.
#pragma once

#include <string>
#include <string_view>

#include "engine/digest/facts.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::engine {

struct DigestState;

// One line an entry offers: `offer` true when the radio may say it unasked
// now, false for a hint kept for when the driver asks. The text keeps its
// {fact} placeholders; they are filled when the line is used.
struct CatalogueLine {
  bool offer = false;
  std::string text;

  bool operator==(const CatalogueLine&) const = default;
};

// Read only, for the length of one entry call.
struct EntryContext {
  const snapshot::GameSnapshot& snapshot;
  const Facts& facts;
  const DigestState& digest;
  std::string_view occasion;  // the Situation word of the moment; empty when none
};

}  // namespace wendivalo::engine
