#include "collector/engineer/engineer_step.h"

#include <algorithm>
#include <span>
#include <vector>

#include "collector/engineer/engineer_memory.h"
#include "collector/engineer/queue_output.h"
#include "engine/digest/digest_reset.h"
#include "engine/digest/digest_tick.h"
#include "engine/digest/event_candidates.h"
#include "engine/events/event_stream.h"
#include "engine/events/spotter.h"
#include "engine/features/feature_registry.h"
#include "engine/guard/review/admit_lines.h"
#include "engine/guard/review/guard_state.h"
#include "engine/guard/review/radio_event_filter.h"
#include "engine/guard/review/rewind.h"

namespace wendivalo::collector {
namespace {

// The step's events held to the driver's radio switches: the candidates the
// switches keep wait in the guard, the urgent events are said now.
std::vector<RadioLineRecord> admit_events(EngineerState& state, double t,
                                          std::span<const engine::RaceEvent> events) {
  const std::vector<engine::EventCandidate> candidates =
      engine::digest_event_candidates(state.digest, events);
  std::vector<RadioLineRecord> said;
  for (const engine::RaceEvent& urgent :
       engine::guard_filter_events_by_radio_switches(state.guard, t, events, candidates)) {
    said.push_back(guard_say_urgent_event(state.guard, t, urgent));
  }
  return said;
}

}  // namespace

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
  const auto session_reset = [&] {
    engine::digest_session_reset(state.digest);
    // The driver's switches and levels outlive the session.
    state.guard = engine::guard_state_reset(state.guard);
    engineer_memory_new_session(
        state, t, snapshot, change == engine::SessionChangeKind::restarted && state.race_count > 0);
  };
  switch (change) {
    case engine::SessionChangeKind::rewound: {
      engine::digest_rewind(state.digest);
      engine::guard_state_clear_on_rewind(state.guard);
      const engine::SessionChange& back = state.detector.identity_outcome;
      engine::guard_rewind(state.guard, t, back.from_s - back.to_s);
      engineer_memory_rewind(state, t, back.from_s - back.to_s);
      break;
    }
    case engine::SessionChangeKind::restarted:
    case engine::SessionChangeKind::new_:
      session_reset();
      break;
    case engine::SessionChangeKind::same:
      if (!identity_on &&
          std::any_of(step.events.begin(), step.events.end(),
                      [](const engine::RaceEvent& e) { return e.kind == "session_start"; })) {
        session_reset();
      }
      break;
  }
  engineer_note_driving(state, t, snapshot, step.events);

  state.digest.radio_level_more = engine::guard_levels_active(state.guard);
  engine::digest_tick(state.digest, t, snapshot);
  state.detector.pits.pit_entry_distance = state.digest.car_condition.pit_entry_dist;
  step.lines = admit_events(state, t, step.events);
  engineer_memory_lines(state, t, snapshot);
  radio_queue_output(state, t, snapshot, step);
  return step;
}

}  // namespace wendivalo::collector
