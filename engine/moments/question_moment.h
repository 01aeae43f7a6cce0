// What a driver's question adds to the base race context: the rows of his
// class and the class leaders, his car and sectors, the corner book, the race
// targets, the track's corners, his history here, the reference drivers'
// corner comparison and, for three minutes after an incident, its cost as the
// first finding.
//
//   if (DigestMoment m = digest_question_moment(digest, now_s, snap, said)) ask(*m, question);
#pragma once

#include <string>
#include <vector>

#include "engine/digest/digest_state.h"
#include "engine/moments/engineer_context.h"
#include "engine/records/facts.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::engine {

// The context that goes with a push-to-talk question: the fact groups' base
// with the additions below. None without a player car or its telemetry.
// Reads the digest only.
DigestMoment digest_question_moment(const DigestState& digest, double now_s,
                                    const snapshot::GameSnapshot& snapshot,
                                    std::vector<std::string> said_recently);
// The same with the facts the caller built for this digest and snapshot.
DigestMoment digest_question_moment(const DigestState& digest, double now_s,
                                    const snapshot::GameSnapshot& snapshot,
                                    std::vector<std::string> said_recently, const Facts& facts);

// Adds to `context`, which the fact groups built from the same digest and
// snapshot with the same `facts`. No finding already there is removed.
void question_moment_additions(const DigestState& digest, const snapshot::GameSnapshot& snapshot,
                               EngineerContext& context, const Facts& facts);

}  // namespace wendivalo::engine
