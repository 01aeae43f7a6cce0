#include "collector/engineer.h"

#include <algorithm>
#include <utility>

#include "base/files.h"
#include "collector/app_log.h"
#include "collector/records/levels_json.h"
#include "collector/records/small_files.h"
#include "engine/digest/digest_commands.h"
#include "engine/digest/digest_reset.h"
#include "engine/digest/digest_tick.h"
#include "engine/digest/event_candidates.h"
#include "engine/digest/warm_up.h"
#include "engine/events/event_stream.h"
#include "engine/events/spotter.h"
#include "engine/features/feature_registry.h"
#include "engine/guard/review/guard_state.h"

namespace wendivalo::collector {

bool engineer_has_client(const EngineerState& state) { return static_cast<bool>(state.send_error); }

EngineerState engineer_state_new(std::shared_ptr<SessionFolder> folder, std::string session_name,
                                 std::string language) {
  // The run-once tables are built now, not on the first step of a race.
  engine::engine_warm_up();
  EngineerState state;
  state.folder = std::move(folder);
  state.session_name = std::move(session_name);
  state.language = std::move(language);
  state.detector = engine::events_detector_new(engine::guard_language_portuguese(state.language));
  // A value that does not read is logged and the default levels apply: the
  // radio never stops over it.
  LevelsFromEnv levels = radio_levels_from_env();
  state.radio_levels = levels.levels;
  if (levels.problem) log_line(*levels.problem);
  return state;
}

void engineer_load_dirty_drivers(EngineerState& state,
                                 const std::optional<std::filesystem::path>& path) {
  std::vector<std::string> drivers;
  if (path) {
    if (base::Result<std::string> bytes = base::read_file(*path)) {
      if (base::Result<std::vector<std::string>> names = dirty_drivers_json_read(*bytes)) {
        drivers = std::move(*names);
      }
    }
  }
  engine::digest_set_dirty_drivers(state.digest, std::move(drivers));
}

// The engineer keeps no notebook yet; the file is read once it does.
void engineer_load_notebook(EngineerState&, const std::optional<std::filesystem::path>&) {}

EngineerStep engineer_step(EngineerState& state, double t, const snapshot::GameSnapshot& snapshot) {
  EngineerStep step;
  step.events = engine::race_events_step(state.detector, t, snapshot);
  engine::road_observe(state.road, snapshot, engine::spotter_side_busy(state.detector.spotter));

  // Without the identity switch the detector follows the session by its key
  // alone: nothing knows of rewinds, and a new session shows as its opening
  // call.
  const bool identity_on = engine::feature_on("sx.session_identity");
  state.identity_outcome.reset();
  if (identity_on) state.identity_outcome = state.detector.identity_outcome;
  const engine::SessionChangeKind change =
      identity_on ? state.detector.identity_outcome.change : engine::SessionChangeKind::same;
  switch (change) {
    case engine::SessionChangeKind::rewound:
      engine::digest_rewind(state.digest);
      break;
    case engine::SessionChangeKind::restarted:
    case engine::SessionChangeKind::new_:
      engine::digest_session_reset(state.digest);
      break;
    case engine::SessionChangeKind::same:
      if (!identity_on &&
          std::any_of(step.events.begin(), step.events.end(),
                      [](const engine::RaceEvent& e) { return e.kind == "session_start"; })) {
        engine::digest_session_reset(state.digest);
      }
      break;
  }

  engine::digest_tick(state.digest, t, snapshot);
  state.detector.pits.pit_entry_distance = state.digest.car_condition.pit_entry_dist;
  // The wordings go to the guard once it exists; the digest files the events
  // for its moments either way.
  (void)engine::digest_event_candidates(state.digest, step.events);
  return step;
}

EngineerOutputs engineer_tick(EngineerState& state, double t,
                              const snapshot::GameSnapshot& snapshot, EngineerInputs inputs) {
  (void)inputs;
  EngineerStep step = engineer_step(state, t, snapshot);
  EngineerOutputs out;
  out.events = std::move(step.events);
  out.lines = std::move(step.lines);
  const engine::RoadNow& road = state.road.now;
  out.road = RoadState{road.busy, road.hard, road.side, road.brake_in_s, road.place};
  out.identity = state.identity_outcome;
  return out;
}

void engineer_set_session_page(EngineerState& state, double, std::string_view page,
                               std::uint32_t number) {
  auto& last = state.last_session_page;
  if (last && last->first == page && last->second == number) return;
  state.last_session_page = std::make_pair(std::string(page), number);
}

void engineer_report_error(EngineerState& state, std::string_view kind, std::string_view text) {
  if (state.send_error) state.send_error(std::string(kind), std::string(text));
}

void features_fetch_poll(EngineerState&, std::chrono::steady_clock::time_point) {}

}  // namespace wendivalo::collector
