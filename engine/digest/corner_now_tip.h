// The tip for the corner just driven: whether a corner pass lost enough time,
// reliably, to deserve a word on the next straight, and the instruction for
// the server that words it (the corner, the loss against the best there, and
// what to change, with the metres or km/h filled in).
//
//   if (auto tip = digest_corner_now_tip(digest, now, snap, me->laps, *digest.corners.done_now))
//     digest.corner_tip_held = tip;
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "engine/digest/digest_parts.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::engine {

struct DigestState;

// A tip for the pass of `corner` (an index into the corner book) just
// completed on lap `lap`, made at `now_s`; none when the loss is outside
// 0.15 to 1.5 s, the corner or lap was tipped too recently, or the moment
// does not suit coaching (a race: clear or recovering, lap 2 on, not the pit
// lap, nobody within 1.5 s, three laps after the last race tip; practice: a
// push lap). Changes nothing: the caller records a tip that is spoken.
std::optional<CornerTipHeld> digest_corner_now_tip(const DigestState& digest, double now_s,
                                                   const snapshot::GameSnapshot& snapshot,
                                                   std::int16_t lap, std::size_t corner);

}  // namespace wendivalo::engine
