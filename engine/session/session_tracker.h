// Follows the snapshots and builds the sessions the application saves: one
// record per game session with its attempts (a restart begins a new one),
// their laps, race events and a trace of the player's car ten times a second.
//
// The collector steps it with every snapshot and saves each session a step
// hands back in `closed`, and the open one when `save_open` is set; it also
// closes the open session itself when it stops. A replay steps its own
// tracker with `session_tracker_step_no_event` and closes it at the end.
//
//   SessionTracker tracker;
//   TrackerStep step = session_tracker_step(tracker, now_unix, snapshot, events, change);
//   for (ClosedSession& done : step.closed) save(done);
//   if (step.save_open) save_open(*tracker.open);
//
// Times are wall-clock Unix seconds (0 when the clock cannot be read).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/events/race_event.h"
#include "engine/session/session_identity.h"
#include "engine/session/session_records.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::engine {

// The session being built and what the tracker needs to go on building it.
struct OpenSession {
  SessionRecord record;             // always holds at least one attempt
  std::vector<SampleRows> samples;  // one list per attempt
  std::optional<std::int32_t> lap;  // the player's lap being timed
  // The game's lap-start clock of that lap, as it last stood with the lap's
  // clock running.
  double lap_started_at = 0;
  std::optional<double> lap_fuel;  // fuel when that lap began
  // The car's last-lap time at the previous step: one that changes at the
  // line is the game's own time of the lap just completed.
  std::optional<double> last_lap_before;
  // The identity a snapshot must keep for the session to stay open.
  std::string track;
  snapshot::SessionKind kind = snapshot::SessionKind::unknown;
  std::int32_t number = 0;
  snapshot::SessionPhase phase = snapshot::SessionPhase::unknown;  // last seen
  double attempt_started_at = 0;
  double last_sample_at = 0;
  double last_step_at = 0;
  double last_saved_at = 0;  // when `save_open` was last raised
  bool has_driven = false;   // this attempt has been driven; a restart needs it
  // Per attempt, how many leading sample rows a saver holds unchanged: a
  // saver raises it to the row count when it takes the rows, a rewind or a
  // lap driven again lowers it to where the rows were cut. An attempt with
  // no entry counts 0, so a session taken up again is sent whole.
  std::vector<std::uint64_t> samples_unchanged;
  // The same for the race events of each attempt: raised to their count when
  // a saver takes them, lowered by a rewind to the first one it forgets.
  std::vector<std::uint64_t> events_unchanged;
};

struct SessionTracker {
  std::optional<OpenSession> open;
  // Kept so that a session the game left and went back to is taken up again.
  std::optional<ClosedSession> last_closed;
};

struct TrackerStep {
  std::vector<ClosedSession> closed;  // at most one
  bool save_open = false;             // the caller saves the open session now
};

// `change` is the step's verdict of session_identity_check, or none when the
// caller does not check identity. `events` are the step's race events; the
// tracker keeps copies timed from the attempt's start.
TrackerStep session_tracker_step(SessionTracker& tracker, double t,
                                 const snapshot::GameSnapshot& snapshot,
                                 std::span<const RaceEvent> events,
                                 std::optional<SessionChange> change);

// session_tracker_step without a session change, for replays.
TrackerStep session_tracker_step_no_event(SessionTracker& tracker, double t,
                                          const snapshot::GameSnapshot& snapshot,
                                          std::span<const RaceEvent> events);

// Closes the open session at t and hands it back (none when none is open): a
// race still running ends "abandoned", any other kind "finished". A copy
// stays in the tracker so the session can be taken up again.
std::optional<ClosedSession> session_close(SessionTracker& tracker, double t);

}  // namespace wendivalo::engine
