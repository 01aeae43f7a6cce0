// The per-snapshot step: what the collector does with every game snapshot
// (hand the REST answers to the digest, step the engineer and the session
// tracker, save the sessions that close, publish into the live status), and
// the small steps around it when a game's data stops.
//
// All of it runs on the collector thread. The folder's queues and the live
// status are locked one at a time, never two together, and the engineer
// step, the tracker and the saves run with no lock held.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/json.h"
#include "base/result.h"
#include "collector/engineer/engineer.h"
#include "collector/engineer/engineer_tick.h"
#include "collector/loop/loop_state.h"
#include "collector/session/session_folder.h"
#include "collector/status/live_status.h"
#include "engine/guard/claims/car/driving_state.h"
#include "engine/session/session_records.h"
#include "f1/state.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::collector {

// `t` is the collector's run time in seconds. The tracker runs on
// `tracker_unix`, Unix seconds, or on the wall clock without it: a replay
// gives its recording's clock so that it steps alike at any speed.
void collector_tick(EngineerState& engine, snapshot::GameSnapshot snapshot, double t,
                    std::optional<double> tracker_unix = std::nullopt);

// The publishing end of collector_tick, under one live-status lock: brain,
// upcoming, road, live, driving, the question's withdrawn feed lines (to the
// takes' dropped list), the brain context (a pointer), the lines withdrawn by
// changed facts and the new radio lines (numbered from the engineer's
// `radio_seq`, each also logged as "[radio] …").
void collector_publish(EngineerState& state, SharedLiveStatus& status, double t,
                       engine::DrivingState driving, EngineerTickOutput outputs);

// Where a replay's step is on its recording's clock: the replay's start plus
// the frame's recording time, on the step gate's clock and in Unix seconds.
struct ReplayStepClock {
  std::chrono::steady_clock::time_point gate;
  double unix_s = 0;
};

// Steps the F1 state's snapshot at most every 100 ms, at once the first time
// the state carries its session-ended mark. Live steps are gated on the
// steady clock and tracked on the wall clock, a replay's on `replay`.
void f1_tick(EngineerState& engine, const f1::F1State& state, double t,
             std::optional<ReplayStepClock> replay = std::nullopt);

// The pages' reports of the radio lines (played, lost, dropped) taken out of
// the live status and handed on as a step does, at the collector's run time
// `t`. A step takes them first; this is for when none comes: a report that
// arrives after the game's last data (the session's last call) would wait
// for ever.
void collector_take_page_reports(EngineerState& engine, double t);

// Closes the tracker's open session at `unix_s` (the wall clock without it)
// and queues its save.
void game_gone_close(EngineerState& engine, std::optional<double> unix_s = std::nullopt);

// Wall-clock Unix seconds with fractions; 0 before 1970.
double unix_now();

// Saves into the saved-sessions folder, when there is one, through the
// engine's session saver (session_saver.h): the collector thread only queues
// the save, the files are written in the background. A failure is kept in the
// live status's `error` as "saving session: …" and reported to the server once
// per distinct text, at the next step (or session_saves_finish); it goes no
// further. Without a writer thread the files are written here.
void session_save(EngineerState& engine, engine::ClosedSession session);
// The open session's save at `now` (the tracker's clock): session.json every
// time, its samples at most every kOpenSamplesEvery_s.
void session_save_open(EngineerState& engine, engine::OpenSession& open, double now);

// Starts the saver's writer thread ahead of the first save, when there is a
// saved-sessions folder, so a race's first step does not pay for it.
void session_saves_start(EngineerState& engine);

// Waits until every queued save is written and reports the failures; the
// end of a run calls it before it goes.
void session_saves_finish(EngineerState& engine);

// When a game's data stopped: a fresh adapter state, the session closed and
// saved, a reset frame in the game's recording (whose error is returned), the
// link shown as gone and the timeline told.
base::Result<void> iracing_link_gone(IracingSource& source, SessionFolder& folder,
                                     EngineerState& engine);
base::Result<void> f1_link_gone(F1Source& source, SessionFolder& folder, EngineerState& engine);

void iracing_status_update(const IracingSource& source, SharedLiveStatus& status,
                           const snapshot::GameSnapshot& snapshot);

// Whether a racing session is on in any game; the caller holds the lock.
bool collector_in_session(const LiveStatus& status);

// Positions in `radio` of the lines said in the 30 s up to `t` (0 < t - t_s
// <= 30) whose life ends with one of `keys`.
std::vector<std::size_t> radio_lines_to_withdraw(const std::deque<RadioLine>& radio, double t,
                                                 std::span<const std::string> keys);

// {"lines": [...]}: the last five radio lines, oldest first.
base::json::Value moment_report_lines(const LiveStatus& status);

}  // namespace wendivalo::collector
