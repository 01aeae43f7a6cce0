// The radio engineer's tick for the collector: what it is given besides the
// snapshot, what it hands back for publishing, and the collector's calls
// around it (the dirty-driver list, the session page, the feature fetch).
// The step itself is in engineer_step.h.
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

// What a step is given besides the snapshot.
struct EngineerInputs {
  bool listening = false;  // push-to-talk is listening
  std::vector<RadioPlayed> played;
  std::vector<double> dropped;     // line times the pages dropped
  std::vector<PttQuestion> takes;  // push-to-talk questions since the last step
  std::uint32_t moment_count = 0;
  std::optional<base::json::Value> moment_lines;  // {"lines": [...]} when the count was not 0
};

// A new radio line: the line as the pages get it (its `seq` and `place` are
// set when published) and the facts it was made from.
struct EngineerLine {
  RadioLine line;
  engine::Facts facts;
};

struct EngineerOutputs {
  std::vector<engine::RaceEvent> events;
  std::vector<EngineerLine> lines;
  std::vector<UpcomingLine> upcoming;
  RoadState road;
  LiveView live;
  std::vector<std::string> withdraw_keys;
  std::vector<std::uint64_t> ptt_dropped;
  std::optional<engine::SessionChange> identity;  // the step's session verdict
};

// Read errors are dropped: the engineer starts without them. A missing path,
// a file that cannot be read or one that does not read leaves no flagged
// driver; the path is kept for the driver's next "dirty".
void engineer_load_dirty_drivers(EngineerState& state,
                                 const std::optional<std::filesystem::path>& path);

// One engineer step for `snapshot` at run time `t`.
EngineerOutputs engineer_tick(EngineerState& state, double t,
                              const snapshot::GameSnapshot& snapshot, EngineerInputs inputs);

// Keeps the page and number; copies the page only when it changed.
void engineer_set_session_page(EngineerState& state, double t, std::string_view page,
                               std::uint32_t number);

// Polls the feature-set fetch; without a server client nothing is fetched.
void features_fetch_poll(EngineerState& state, std::chrono::steady_clock::time_point now);

}  // namespace wendivalo::collector
