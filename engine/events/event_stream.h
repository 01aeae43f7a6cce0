// The race-event stream: one call per snapshot around the detector, which
// first checks that the snapshot still belongs to the same session. A new or
// restarted session rebuilds the detector (keeping the language, the identity
// memory and, on the same track, the learned speeds); a rewind forgets what
// depends on time and keeps only spotter calls for 1.5 s.
#pragma once

#include <vector>

#include "engine/events/event_detector.h"
#include "engine/events/race_event.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::engine {

std::vector<RaceEvent> race_events_step(EventDetector& detector, double t_s,
                                        const snapshot::GameSnapshot& snapshot);

// Every list, map and optional empty, every flag false, every counter zero.
EventDetector events_detector_default();
// The default detector speaking the given language.
EventDetector events_detector_new(bool language_pt);

// Rebuilds the detector for a new session: the language, the identity memory
// and the kept speed profile stay, `session_key` is the snapshot's and
// `fresh` is set; everything else starts again.
void events_detector_rebuild(EventDetector& detector, const snapshot::GameSnapshot& snapshot);

// The profile to carry into a rebuilt detector: the old one, at the weight
// of about 40 samples a segment, when learned on the same track and lap
// length; otherwise an empty one. Takes the profile out of the detector.
SpeedProfile speed_profile_keep(EventDetector& old_detector,
                                const snapshot::GameSnapshot& snapshot);

// Keeps, in place and in order, only the spotter's side and clear calls.
void events_keep_spotter_only(std::vector<RaceEvent>& events);

// Stores the snapshot's session key; with the session identity off, a
// changed key (or a phase fallen back to before the start after a lap) rebuilds
// the detector first.
void session_key_step(EventDetector& detector, const snapshot::GameSnapshot& snapshot);

// The snapshot's session key: its track name, session kind and number.
SessionKey events_session_key(const snapshot::GameSnapshot& snapshot);

}  // namespace wendivalo::engine
