// The facts of the class rivals directly ahead and behind.
#pragma once

#include <optional>
#include <string_view>

#include "engine/digest/class_rivals.h"
#include "engine/digest/digest_state.h"
#include "engine/features/knowledge_sources.h"
#include "engine/records/facts_out.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::engine {

// `car` is the player's. The claims-shadow variable is read through
// `read_env` for every rival (tests pass their own reader).
void digest_rival_facts(const DigestState& digest, const snapshot::GameSnapshot& snapshot,
                        const snapshot::CarSnapshot& car, const FactsOut& facts,
                        EnvironmentReader read_env = environment_text);

// The parts of one rival's facts the queue review reads on every step,
// shared with the review's own few facts (review_facts.h): the gap shown to
// `car` from the player's car `me` (none when unknown, too small, too far or
// the rival is in the pits), the corner of his off while it is news (empty
// text for an off at no known corner) and whether the gap moves now.
std::optional<double> rival_gap_shown(const DigestState& digest, const snapshot::CarSnapshot& me,
                                      const snapshot::CarSnapshot& car, double lap_m);
std::optional<std::string_view> rival_off_recent(const DigestState& digest,
                                                 const snapshot::CarSnapshot& car);
bool rival_gap_moving(const DigestState& digest, const snapshot::CarSnapshot& car);

}  // namespace wendivalo::engine
