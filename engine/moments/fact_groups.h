// The base of every race context the engineer sends: the driver and the
// session, the class rivals, the traffic, the situation word with the findings
// that count in it (topic by topic, in the situation's fixed order) and every
// topic's notes in full. The routine and question moments start from it.
//
//   if (DigestMoment base = digest_fact_groups(digest, now_s, snap, said)) ...
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/digest/digest_state.h"
#include "engine/moments/engineer_context.h"
#include "engine/records/facts.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::engine {

// The situation's topics in the order their findings come; "session" alone
// for a word without a row ("gap_ahead", "gap_behind", anything unknown).
std::span<const std::string_view> fact_group_topics(std::string_view situation);

// The topics whose notes make the findings, in order: the situation's topics
// (cut to "pace" and "session" right after a push lap in qualifying, with
// `s3.quali_push_verdict` on), the topics the catalogue offers in the
// situation, "pace" after a completed lap (`lap_done`) and "incident" after
// an off or a spin when the situation's topics lack them. A topic can come
// twice; it is then visited twice.
std::vector<std::string_view> fact_group_sequence(std::string_view situation, const Facts& facts,
                                                  bool lap_done);

// None when the snapshot has no player's car or no telemetry of it; then
// `said_recently` is dropped. `now_s` is on the digest's clock and becomes the
// context's `t_s`. Reads the digest only; the facts are built once.
DigestMoment digest_fact_groups(const DigestState& digest, double now_s,
                                const snapshot::GameSnapshot& snapshot,
                                std::vector<std::string> said_recently);

// The same with the facts of this digest and snapshot already built, for a
// moment that reads them again after the fact groups.
DigestMoment digest_fact_groups(const DigestState& digest, double now_s,
                                const snapshot::GameSnapshot& snapshot,
                                std::vector<std::string> said_recently, const Facts& facts);

}  // namespace wendivalo::engine
