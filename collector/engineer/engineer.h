// The radio engineer's state for one collector run and its step, as far as
// the collector needs them today: the race-event detector, digest, road model,
// guard and session tracker it carries, the counters the per-snapshot step
// keeps and the hooks the server client fills. A step runs the race events
// (which also follow the session identity), the road model, resets or rewinds
// the digest and the guard on the session's course, ticks the digest, admits
// the step's events to the guard (urgent ones are said at once) and lets the
// guard's queue review pick at most one line; every guard decision and every
// line said goes to the run's timeline. The brain comes with the server
// client; until then the radio speaks from local events.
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
#include "collector/live_status.h"
#include "collector/ptt/ptt_take.h"
#include "collector/radio_line_record.h"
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

// What one step has to say: the race events and the radio lines for now, the
// urgent ones first; and the facts the step built for its queue review.
struct EngineerStep {
  std::vector<engine::RaceEvent> events;
  std::vector<RadioLineRecord> lines;
  engine::Facts facts;
};

// The engineer's work for one snapshot, stage by stage: the race events, the
// road model, the session's course (a new session resets the digest and the
// guard, a rewind makes both forget the rewound stretch), the digest's tick,
// the events' admission to the guard, then the queue review, the gap words
// and the timeline's "guard" and "radio_line" entries. The guard's log is
// empty after every step.
EngineerStep engineer_step(EngineerState& state, double t, const snapshot::GameSnapshot& snapshot);

// Polls the feature-set fetch; without a server client nothing is fetched.
void features_fetch_poll(EngineerState& state, std::chrono::steady_clock::time_point now);

}  // namespace wendivalo::collector
