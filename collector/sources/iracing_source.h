// The iRacing source of the collection loop: keeps the game's telemetry
// switch in app.ini on (checked every 30 s, or at once when the setup checks
// raise `recheck_setup`), opens the game's shared memory by the names in the
// source (at most one attempt per 2 s), records what arrives into
// iracing.ktf (at most one image per 100 ms) and hands the snapshots to the
// engineer. Two seconds without data count as the link gone.
#pragma once

#include "base/result.h"
#include "collector/loop/collector_config.h"
#include "collector/loop/loop_state.h"
#include "collector/session/session_folder.h"

namespace wendivalo::collector {

IracingSource iracing_source_new(const CollectorConfig& config);

// The setup check, the data step and the activity test of one pass; true when
// iRacing is running or sending, so the F1 source sits this pass out.
base::Result<bool> iracing_source_pass(LoopState& state, SessionFolder& folder);

// The pass while the source's switch is off: the link declared gone when
// data had come, the memory closed, the live status's iRacing part removed.
base::Result<void> iracing_source_off(LoopState& state, SessionFolder& folder);

// At the end of the loop: the connection closed, iracing.ktf finished.
base::Result<void> iracing_source_end(IracingSource& source);

}  // namespace wendivalo::collector
