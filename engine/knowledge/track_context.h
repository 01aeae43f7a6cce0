// Where the player is against the track knowledge: which document applies to
// the snapshot's track, which key corners lie ahead of the player's car and how
// far, and the knowledge class of the player's car. With three corner
// questions the track consumers share: is a corner worth coaching, where does
// it lie on the lap, and did the last lap lose time there.
//
//   if (auto ctx = track_context(track_library_in_use(), snap, digest))
//     if (!ctx->ahead.empty()) coach(*ctx->ahead.front().corner, ctx->class_);
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/digest/digest_state.h"
#include "engine/knowledge/corner_guide.h"
#include "engine/knowledge/track_knowledge.h"
#include "engine/knowledge/track_library.h"
#include "engine/records/corner_book.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::engine {

struct CornerAhead {
  const TrackCorner* corner = nullptr;  // a corner of `TrackContext::document`
  double distance = 0;                  // metres ahead, in (20, 1500]
};

// Points into the library it was made from.
struct TrackContext {
  std::vector<CornerAhead> ahead;  // key corners ahead, nearest first
  const TrackKnowledge* document = nullptr;
  std::optional<std::string_view> class_;  // the player's class word; `class` is a keyword
};

// Nothing when no car is the player's or the track is not in the library.
// `ahead` is empty when the track length is unknown, the alias names another
// layout than the one used, or the layout's length differs by 3 % or more.
std::optional<TrackContext> track_context(const TrackLibrary& library,
                                          const snapshot::GameSnapshot& snapshot,
                                          const DigestState& digest);

// A corner worth coaching: it has a coaching text and decides lap time, has
// heavy braking, or is famous.
bool track_key_corner(const TrackCorner& corner);

// The corner's position on a lap of `lap_length` m: the document's distance,
// else the position the digest measured for the corner's first turn on a lap
// within 3 % of that length, else nothing.
std::optional<double> track_corner_distance(const TrackCorner& corner, const DigestState& digest,
                                            double lap_length);

// Whether the last lap's costliest corner (0.15 to 1.5 s lost) is the one
// starting at turns.front(). The caller passes the digest's loss of the last
// lap, track_corner_losses(digest.corners), worked out once for all the
// corners it asks about.
bool track_corner_lost_last_lap(const DigestState& digest, std::span<const std::int64_t> turns,
                                const std::optional<CornerLoss>& last_lap_loss);

// The leading number of a corner-book label: the text before its first "-"
// (all of it without one) as a decimal integer with an optional sign.
std::optional<std::int64_t> corner_label_number(std::string_view label);

}  // namespace wendivalo::engine
