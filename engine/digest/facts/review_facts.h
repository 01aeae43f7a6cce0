// The few facts the radio queue's review reads on every step, whether or not
// a line waits: the cars and gaps either side in the class, the class place,
// the last hit's time, the caution, the session's kind, a push lap and the
// minutes left; and,
// once a reader asks, the class's name lists a radio name is told apart from
// (so a waiting "{driver_ahead}" fills from the few). Each
// has the very text the full build gives it (built from the same digest and
// snapshot), so a review with no line to check reads these instead of a
// whole build.
//
//   ReviewFacts few;
//   digest_review_facts_into(few, digest, snapshot);
//   fact_text(few.facts, "gap_behind");  // as digest_build_facts would say
//   digest_review_names_into(few, snapshot);  // now "rivals" too
#pragma once

#include <array>
#include <string_view>

#include "engine/digest/digest_state.h"
#include "engine/records/facts.h"
#include "engine/records/facts_out.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::engine {

// Every key digest_review_facts_into may write.
inline constexpr std::array<std::string_view, 14> kReviewFactKeys = {
    "session_kind", "class_place",       "damage_t",         "push_lap",   "gap_ahead",
    "driver_ahead", "off_ahead",         "gap_moving_ahead", "gap_behind", "driver_behind",
    "off_behind",   "gap_moving_behind", "caution",          "time_left_min"};

// Every key digest_review_names_into may write.
inline constexpr std::array<std::string_view, 2> kReviewNameKeys = {"rivals", "class_ahead"};

// Built again and again in one place, like FactsBuild: `spare` keeps the
// nodes of the keys the latest build left out.
struct ReviewFacts {
  Facts facts;
  FactsSpare spare;
  bool names = false;  // the latest build holds its name lists
};

// The keys of kReviewFactKeys the full build holds, with its texts; empty
// when the snapshot has no player's car.
void digest_review_facts_into(ReviewFacts& few, const DigestState& digest,
                              const snapshot::GameSnapshot& snapshot);

// Adds the keys of kReviewNameKeys the full build holds, with its texts, to
// the latest build, made from `snapshot` (they read nothing of the digest);
// once a build.
void digest_review_names_into(ReviewFacts& few, const snapshot::GameSnapshot& snapshot);

}  // namespace wendivalo::engine
