// Where the engineer's step keeps its memory: the notebook follows the
// driving and the serious incidents, takes in the answers the driver hears
// and is saved now and then; the briefing state runs the lap book, the
// history briefing and the track knowledge line; and a rewind or a new
// session tells both what changed.
//
//   EngineerState state = engineer_state_new(client, id, "en");
//   engineer_load_notebook(state, root.parent_path() / "notebook.json");
//   ... every step, at its place:
//   engineer_note_driving(state, t, snapshot, step.events);
//   engineer_memory_lines(state, t, snapshot);
//   engineer_notebook_save_due(state, t);
//
// Everything runs on the collector thread inside the step; only the history
// request and the laps go out on short threads of their own.
#pragma once

#include <filesystem>
#include <optional>
#include <span>

#include "collector/engineer/engineer_state.h"
#include "collector/status/radio_line_record.h"
#include "engine/events/race_event.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::collector {

// Saves come at most this often while the notebook changes,
inline constexpr double kNotebookSaveChangedS = 2;
// and this often while it does not.
inline constexpr double kNotebookSaveIdleS = 60;

// With a path and `s2.notebook_on_disk` on, the notebook becomes the one
// saved there (empty when it is missing, unreadable or stale), loaded at
// engineer time 0. The path is kept for the saves either way.
void engineer_load_notebook(EngineerState& state, const std::optional<std::filesystem::path>& path);

// The state's wall clock as seconds since 1970 with the fraction, 0 before 1970.
double engineer_wall_clock_unix(const EngineerState& state);

// The driver seen in the car is noted with his session, and each serious
// event among `events` becomes a mark of the session being driven. The step
// calls it for its own events and again for those the queue review raised.
void engineer_note_driving(EngineerState& state, double t, const snapshot::GameSnapshot& snapshot,
                           std::span<const engine::RaceEvent> events);

// A rewind of the game by `back_s` seconds at t: the incident marks of the
// rewound stretch are taken back and the lap book forgets what it undid.
void engineer_memory_rewind(EngineerState& state, double t, double back_s);

// A new game session: the notebook carries the finished session over (not for
// a restart after a race) and the briefing arms its history request.
void engineer_memory_new_session(EngineerState& state, double t,
                                 const snapshot::GameSnapshot& snapshot, bool restarted_after_race);

// The history briefing (the lap book with it) and the track knowledge line.
// Either line reaches the guard like any event, but nothing is said of it
// at once; with a race log it is logged as "briefing" or "knowledge".
void engineer_memory_lines(EngineerState& state, double t, const snapshot::GameSnapshot& snapshot);

// The line the queue review picked: an answer joins the driver's question.
void engineer_note_picked(EngineerState& state, double t, const RadioLineRecord& line);

// Saves the notebook when it is due: 2 s after the last save while it
// changed, 60 s otherwise; only with a path and `s2.notebook_on_disk` on. A
// failed save is logged "notebook: {error}" and tried again on the same cadence.
void engineer_notebook_save_due(EngineerState& state, double t);

}  // namespace wendivalo::collector
