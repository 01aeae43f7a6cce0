// The collector's calls around the radio engineer: the dirty-driver list and
// the feature fetch. The step is in engineer_step.h, the tick the collector
// drives it with in engineer_tick.h.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "collector/engineer/engineer_memory.h"
#include "collector/engineer/engineer_state.h"
#include "collector/engineer/engineer_step.h"
#include "collector/ptt/ptt_take.h"
#include "collector/status/live_status.h"
#include "collector/status/radio_line_record.h"
#include "engine/digest/digest_state.h"
#include "engine/events/event_detector.h"
#include "engine/events/race_event.h"
#include "engine/guard/review/guard_state.h"
#include "engine/records/facts.h"
#include "engine/session/road_model.h"
#include "engine/session/session_identity.h"
#include "engine/session/session_tracker.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::collector {

struct SessionFolder;
struct SessionSaver;

// Read errors are dropped: the engineer starts without them. A missing path,
// a file that cannot be read or one that does not read leaves no flagged
// driver; the path is kept for the driver's next "dirty".
void engineer_load_dirty_drivers(EngineerState& state,
                                 const std::optional<std::filesystem::path>& path);

// Polls the feature-set fetch; without a server client nothing is fetched.
void features_fetch_poll(EngineerState& state, std::chrono::steady_clock::time_point now);

}  // namespace wendivalo::collector
