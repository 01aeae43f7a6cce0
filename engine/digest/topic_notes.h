// The digest's notes of one topic (fight, incident, track, traffic, strategy,
// pace, fuel, session, result, and whatever topics the catalogue offers), each
// a sentence with its {fact} placeholders and the same sentence filled with
// the values of this moment, for the engineer's brain and its guard.
//
//   // every note of the topic, also the ones kept for when the driver asks
//   auto all = digest_topic_notes(digest, "fight", snap, facts, true, "");
//   // only what is worth saying unasked in this situation
//   auto news = digest_topic_notes(digest, "fight", snap, facts, false, "fight");
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "engine/digest/digest_state.h"
#include "engine/moments/finding.h"
#include "engine/records/facts.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::engine {

// The topic's notes in the order they were made; empty for a topic nobody
// writes. The catalogue's offers, when it has rows for the topic, serve it
// alone. `include_if_asked` false keeps only the news, and then (only then)
// lets the news gates of repeating notes hold them back; `situation` is
// handed to the catalogue only. Reads the digest; never fails.
std::vector<Finding> digest_topic_notes(const DigestState& digest, std::string_view topic,
                                        const snapshot::GameSnapshot& snapshot, const Facts& facts,
                                        bool include_if_asked, std::string_view situation);

// A topic note and whether it is news.
struct TopicNote {
  Finding finding;
  bool news = false;
};

// For a topic whose notes hang on neither the asking nor the situation (the
// digest's own topics but "fight" and "strategy"): every note, each marked
// whether it is news. Its findings are digest_topic_notes asked; the news
// among them are digest_topic_notes unasked, in any situation. None for the
// other topics.
std::optional<std::vector<TopicNote>> digest_fixed_topic_notes(
    const DigestState& digest, std::string_view topic, const snapshot::GameSnapshot& snapshot,
    const Facts& facts);

}  // namespace wendivalo::engine
