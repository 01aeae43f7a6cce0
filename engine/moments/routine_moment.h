// The engineer's regular server call, on top of the base context the fact
// groups built: at most one routine for the moment (after a spin, after a
// hit, the pace on the first full lap after it, the out-lap, the last laps,
// a quiet lap's corner coaching) with its lead finding first, the novelty
// gate that holds back a call with nothing new, the look-closer rows and the
// digest's pending race events.
//
//   if (DigestMoment m = digest_routine_moment(digest, now, snapshot, said)) send(*m);
//   // or, with the facts already built for the step:
//   digest_routine_moment(digest, now, snapshot, said, facts);
#pragma once

#include <string>
#include <vector>

#include "engine/moments/engineer_context.h"
#include "engine/records/facts.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::engine {

struct DigestState;

// The context of the engineer's regular call: the fact groups' base,
// completed by the routine steps below. None when the fact groups give none
// (no player car or no telemetry of it: the moment state is not touched) or
// when the novelty gate holds the call back. `said_recently` goes into the
// context.
DigestMoment digest_routine_moment(DigestState& digest, double now_s,
                                   const snapshot::GameSnapshot& snapshot,
                                   std::vector<std::string> said_recently);
// The same with the facts the caller built for this digest and snapshot.
DigestMoment digest_routine_moment(DigestState& digest, double now_s,
                                   const snapshot::GameSnapshot& snapshot,
                                   std::vector<std::string> said_recently, const Facts& facts);

// Completes `context` and returns true, or returns false when the novelty
// gate held the call back: then only `last_call_at` and `gate_note` of the
// moment state have moved, and the context is not to be sent. The routine
// names are "after_spin", "after_hit", "pace_after_hit", "out_lap",
// "last_laps" and "quiet_lap".
// `facts` are those of this digest and snapshot: the routines, the gate and
// the look rows all read them.
bool routine_moment_steps(DigestState& digest, double now_s, const snapshot::GameSnapshot& snapshot,
                          EngineerContext& context, const Facts& facts);

}  // namespace wendivalo::engine
