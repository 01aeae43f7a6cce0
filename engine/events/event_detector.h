// The race-event detector: the state carried from one snapshot to the next,
// one per engineer state and one per recording rebuild, and the call that
// runs every family of calls once for a snapshot.
//
//   EventDetector detector = events_detector_new(language_pt);
//   for (...) for (const RaceEvent& e : race_events_step(detector, t, snapshot)) say(e);
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/events/contact_watch.h"
#include "engine/events/pit_penalty_watch.h"
#include "engine/events/race_event.h"
#include "engine/events/session_watch.h"
#include "engine/events/speed_profile.h"
#include "engine/events/spotter.h"
#include "engine/events/traffic_watch.h"
#include "engine/events/yellow_watch.h"
#include "engine/session/session_identity.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::engine {

// Which session a snapshot belongs to, as the detector compares it.
struct SessionKey {
  std::string track;
  snapshot::SessionKind kind = snapshot::SessionKind::unknown;
  std::int32_t number = 0;

  bool operator==(const SessionKey&) const = default;
};

struct EventDetector {
  bool language_pt = false;                 // every sentence in Brazilian Portuguese, else English
  std::optional<SessionIdentity> identity;  // the identity check's memory
  SessionChange identity_outcome;           // of the latest step, for the engineer
  std::optional<SessionKey> session_key;
  bool fresh = false;             // the opening call is still due
  double spotter_only_until = 0;  // until then a step keeps only spotter calls
  SpeedProfile speed_profile;
  SessionWatch session;
  ContactWatch contact;
  TrafficWatch traffic;
  YellowWatch yellow;
  SpotterState spotter;
  PitPenaltyWatch pits;

  bool operator==(const EventDetector&) const = default;
};

// Runs every family once, in its fixed order, and returns the calls in the
// order they were made.
std::vector<RaceEvent> race_event_detector(EventDetector& detector, double t_s,
                                           const snapshot::GameSnapshot& snapshot);

// The phases in which the racing families run: green, formation, checkered
// and full-course yellow.
bool events_racing_phase(snapshot::SessionPhase phase);

// The phases before the green: grid walk, countdown, before the start and
// reconnaissance.
bool events_before_green_phase(snapshot::SessionPhase phase);

}  // namespace wendivalo::engine
