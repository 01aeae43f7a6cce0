// What the server asked to look at closer: a decision's look items ("car",
// "tyres", "track", "fight", "corner: <name or turn>") are held for the next
// three routine calls, and each of those calls carries their detailed rows
// in the context's `look`.
//
//   digest_look_closer(digest, decision.look);           // with every decision
//   digest_look_rows(digest, snapshot, facts, context);  // in a routine call that goes
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/moments/engineer_context.h"
#include "engine/moments/moment_state.h"
#include "engine/records/facts.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::engine {

struct DigestState;

// Takes the first two non-blank items, trimmed, each at full life and in the
// newest place; the oldest held items go beyond two. Nothing with
// `s4.look_closer` off.
void digest_look_closer(DigestState& digest, std::span<const std::string> items);

// Removes every held item whose text is exactly `text`.
void looks_drop_same_text(std::vector<LookItem>& looks, std::string_view text);

// Adds the rows of every held item to `context.look` and ages the items,
// dropping those whose life ran out. The car items refresh `context.you.car`
// and give one row per call however many there are.
void digest_look_rows(DigestState& digest, const snapshot::GameSnapshot& snapshot,
                      const Facts& facts, EngineerContext& context);

}  // namespace wendivalo::engine
