/*
 * Ties the notebook and the briefing state to the engineer's step. Driving and incidents flow into
 * the notebook, which the briefing and knowledge lines then read; those lines go to the guard and,
 * when a race log is available, into it. Rewinds and new sessions adjust both memories, and a
 * timed save writes the notebook to disk. All of it works on the one EngineerState passed in, so
 * the notebook has to be loaded before the first step, as loading replaces it whole.
 */
#include "collector/engineer/engineer_memory.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "collector/engineer/briefing.h"
#include "collector/engineer/knowledge.h"
#include "collector/engineer/lap_book.h"
#include "collector/engineer/notebook.h"
#include "collector/records/session_record_json.h"
#include "collector/status/app_log.h"
#include "engine/digest/event_candidates.h"
#include "engine/events/spotter.h"
#include "engine/features/feature_registry.h"
#include "engine/guard/review/radio_event_filter.h"
#include "engine/moments/routine_timing.h"

namespace wendivalo::collector {
namespace {

bool notebook_on_disk() { return engine::feature_on("s2.notebook_on_disk"); }

// The line reaches the guard like any event; an urgent one is not said here.
void admit_quietly(EngineerState& state, double t, const engine::RaceEvent& event) {
  // A view of the caller's single event, without a copy; it is only valid during this call.
  const std::span<const engine::RaceEvent> one(&event, 1);
  const std::vector<engine::EventCandidate> candidates =
      engine::digest_event_candidates(state.digest, one);
  (void)engine::guard_filter_events_by_radio_switches(state.guard, t, one, candidates);
}

void log_event(EngineerState& state, double t, std::string_view kind,
               const engine::RaceEvent& event) {
  // Asking for the log may first write a waiting race start, so this entry lands after the start
  // of its race.
  if (RaceLog* log = engineer_race_log(state, t))
    racelog_push(*log, t, kind, race_event_to_value(event));
}

}  // namespace

void engineer_load_notebook(EngineerState& state,
                            const std::optional<std::filesystem::path>& path) {
  if (path && notebook_on_disk())
    state.notebook = notebook_load(*path, 0, engineer_wall_clock_unix(state));
  // Kept even with the switch off, because each save reads the switch again: turned on later,
  // saving begins at this path.
  state.notebook_path = path;
}

double engineer_wall_clock_unix(const EngineerState& state) {
  if (!state.local_clock.now) return notebook_wall_clock_now();
  const double s =
      std::chrono::duration<double>(state.local_clock.now().instant.time_since_epoch()).count();
  // A clock set before 1970 gives a negative count, which becomes 0.
  return s > 0 ? s : 0;
}

void engineer_note_driving(EngineerState& state, double t, const snapshot::GameSnapshot& snapshot,
                           std::span<const engine::RaceEvent> events) {
  // Only the driving record depends on being in realtime; the incidents below are noted in either
  // case.
  if (snapshot.session.in_realtime)
    notebook_set_driving(state.notebook, t, notebook_driving_from_state(snapshot));
  for (const engine::RaceEvent& event : events) notebook_note_incident(state.notebook, event);
}

void engineer_memory_rewind(EngineerState& state, double t, double back_s) {
  SoFar& now = state.notebook.now;
  // Marks and their times go in pairs; a book where they do not is left alone.
  if (now.marks.size() == now.marks_at.size()) {
    // At t = 100 with back_s = 8 the limit is 92: a mark at 95 goes, while marks at 92 and 90
    // stay.
    const double limit = t - back_s;
    // Stops at the first mark that is not past the limit, so it relies on marks_at being in
    // ascending order.
    while (!now.marks_at.empty() && now.marks_at.back() > limit) {
      now.marks_at.pop_back();
      now.marks.pop_back();
      // Puts the removal on the short save interval, so the file soon loses the mark too.
      state.notebook.dirty = true;
    }
  }
  lap_book_rewind(state.briefing);
}

void engineer_memory_new_session(EngineerState& state, double t,
                                 const snapshot::GameSnapshot& snapshot,
                                 bool restarted_after_race) {
  if (!restarted_after_race)
    notebook_carry_earlier(state.notebook, t, notebook_driving_from_state(snapshot));
  briefing_new_session(state.briefing);
}

void engineer_memory_lines(EngineerState& state, double t, const snapshot::GameSnapshot& snapshot) {
  const bool on = state.engineer_on && state.engineer_on->load(std::memory_order_relaxed);
  // An engineer switched off looks the same as having no client from here on, so one null test
  // covers both. The copy shares ownership for the length of the call.
  const std::shared_ptr<const BackendClient> client = on ? state.client : nullptr;
  const bool side_call = engine::spotter_side_call_active(state.detector.spotter);
  const bool deciding = state.pending_decision.has_value();
  // The digest is asked only when there is a client and no decision is pending; otherwise the
  // driver counts as not in the car.
  const bool in_car =
      client && !deciding && engine::digest_driver_in_car(state.digest, t, snapshot);

  if (std::optional<engine::RaceEvent> briefing =
          history_briefing_start(state.briefing, t, snapshot, client, true, state.digest,
                                 state.notebook, side_call, in_car, state.portuguese)) {
    admit_quietly(state, t, *briefing);
    log_event(state, t, "briefing", *briefing);
  }

  // Having no usable client counts as busy too, not just a decision in flight.
  const bool server_busy = deciding || !client;
  if (std::optional<engine::RaceEvent> knowledge = engineer_knowledge_line(
          state.briefing, t, snapshot, state.digest, state.notebook, side_call, server_busy)) {
    admit_quietly(state, t, *knowledge);
    log_event(state, t, "knowledge", *knowledge);
  }
}

void engineer_note_picked(EngineerState& state, double t, const RadioLineRecord& line) {
  if (line.source == "answer") notebook_note_answer(state.notebook, t, line.text);
}

void engineer_notebook_save_due(EngineerState& state, double t) {
  if (!state.notebook_path || !notebook_on_disk()) return;
  const double since = t - state.notebook_saved_at;
  // After a save at 100, a changed notebook is due at 102 and an unchanged one at 160.
  const bool due =
      state.notebook.dirty ? since >= kNotebookSaveChangedS : since >= kNotebookSaveIdleS;
  if (!due) return;
  // Stamped before the attempt, so a failing disk is tried once per interval and not on every
  // step.
  state.notebook_saved_at = t;
  if (base::Result<void> saved =
          notebook_save(state.notebook, *state.notebook_path, t, engineer_wall_clock_unix(state));
      !saved) {
    log_line("notebook: " + saved.error());
  }
}

}  // namespace wendivalo::collector
