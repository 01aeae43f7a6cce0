/*
 * Runs one snapshot through the families of calls, which append to one shared list and keep their
 * memory in the detector. Session calls come first and settle whether the driver has a car;
 * without one the step ends there. A driver in the car during a racing phase gets the full racing
 * sequence, and other cases get a short tail of pit and disqualification calls.
 */
#include "engine/events/event_detector.h"

#include "engine/events/contact_calls.h"
#include "engine/events/event_stream.h"
#include "engine/events/lap_calls.h"
#include "engine/events/pit_penalty_calls.h"
#include "engine/events/session_calls.h"
#include "engine/events/spotter.h"
#include "engine/events/traffic_calls.h"
#include "engine/events/yellow_calls.h"
#include "engine/features/feature_registry.h"

namespace wendivalo::engine {

using snapshot::SessionPhase;

// A phase in neither this set nor the before-green one leaves just the session calls, the
// spotter's not-racing step and the disqualification calls.
bool events_racing_phase(SessionPhase phase) {
  return phase == SessionPhase::green || phase == SessionPhase::formation ||
         phase == SessionPhase::checkered || phase == SessionPhase::full_course_yellow;
}

bool events_before_green_phase(SessionPhase phase) {
  return phase == SessionPhase::grid_walk || phase == SessionPhase::countdown ||
         phase == SessionPhase::before_start || phase == SessionPhase::reconnaissance;
}

std::vector<RaceEvent> race_event_detector(EventDetector& detector, double t_s,
                                           const snapshot::GameSnapshot& snapshot) {
  std::vector<RaceEvent> events;
  // Goes first because it may replace the whole detector; anything an earlier call had stored in
  // it would be lost.
  session_key_step(detector, snapshot);
  session_opening_call(detector, t_s, snapshot, events);
  session_phase_calls(detector, t_s, snapshot, events);
  session_pit_state_calls(detector, t_s, snapshot, events);
  const DriverPresence presence = session_driver_calls(detector, t_s, snapshot, events);
  // The session calls already in the list are still returned.
  if (presence == DriverPresence::no_car) return events;

  const SessionPhase phase = snapshot.session.phase;
  if (presence == DriverPresence::in_car && events_racing_phase(phase)) {
    spotter_race_events(detector.spotter, t_s, snapshot, detector.language_pt, events);
    lap_fuel_tracking(detector, t_s, snapshot);
    lap_completion_calls(detector, t_s, snapshot, events);
    time_left_fuel_calls(detector, t_s, snapshot, events);
    place_change_calls(detector, t_s, snapshot, events);
    pit_penalty_race_events(detector, t_s, snapshot, events);
    contact_calls(detector, t_s, snapshot, events);
    car_condition_calls(detector, t_s, snapshot, events);
    traffic_calls(detector, t_s, snapshot, events);
    local_yellow_calls(detector, t_s, snapshot, events);
    blue_flag_calls(detector, t_s, snapshot, events);
    // A contact call appended below this line would miss the rule.
    contact_clip_rule(detector, events);
    return events;
  }
  // Skipped when the phase is a racing one but the driver is not in the car, so the spotter's
  // state then stays as it was.
  if (!events_racing_phase(phase)) spotter_not_racing(detector.spotter);
  if (presence == DriverPresence::in_car && events_before_green_phase(phase) &&
      feature_on("s1.before_green")) {
    pit_penalty_race_events(detector, t_s, snapshot, events);
  }
  disqualified_calls(detector, t_s, snapshot, events);
  return events;
}

}  // namespace wendivalo::engine
