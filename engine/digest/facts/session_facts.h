// Session, clock and weather facts.
#pragma once

#include "engine/digest/facts/facts_frame.h"
#include "engine/records/facts_out.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::engine {

void facts_session(const FactsFrame& frame, const FactsOut& facts);

// `time_left_min`: the whole minutes left of a timed session, from 90 s left
// (120 s with s3.ground_by_meaning off).
void facts_time_left_min(const snapshot::SessionSnapshot& session, const FactsOut& facts);

}  // namespace wendivalo::engine
