/*
 * Builds the engineer's state for a run and gives access to its race log. Construction goes in
 * dependency order: the language decides how detector and guard are made, and the client decides
 * whether the log sender and feature fetch start. Later, log entries pass through one accessor
 * that writes a waiting race start ahead of them.
 */
#include "collector/engineer/engineer_state.h"

#include <utility>

#include "collector/records/levels_json.h"
#include "collector/status/app_log.h"
#include "engine/digest/facts/facts_warm_up.h"
#include "engine/digest/warm_up.h"
#include "engine/events/event_stream.h"

namespace wendivalo::collector {

EngineerThreads engineer_threads_real() {
  // Filled by position, so the order must match the fields of EngineerThreads.
  return EngineerThreads{engineer_decide_thread_start, engineer_ask_thread_start,
                         engineer_ask_again_thread_start, engineer_voice_warm_thread_start,
                         app_error_report_thread_start};
}

bool engineer_language_portuguese(std::string_view language) {
  return engine::guard_language_portuguese(language);
}

engine::RadioLevels radio_level_override_from_env() {
  // The radio never stops over a bad value: it is logged and the defaults
  // apply.
  LevelsFromEnv levels = radio_levels_from_env();
  if (levels.problem) radio_level_override_failed(levels.problem->value, levels.problem->reason);
  return levels.levels;
}

void radio_level_override_failed(std::string_view value, std::string_view reason) {
  log_line(levels_problem_text(LevelsProblem{std::string(value), std::string(reason)}));
}

EngineerState engineer_state_new(std::optional<BackendClient> client, std::string session_id,
                                 std::string_view language) {
  // The run-once tables are built now, not on the first step of a race.
  engine::engine_warm_up();
  EngineerState state;
  // The parameter is moved from here, so the code below tests and uses state.client instead.
  if (client) state.client = std::make_shared<const BackendClient>(std::move(*client));
  state.language = std::string(language);
  // Must be set before the detector and the guard, which are both made from it.
  state.portuguese = engineer_language_portuguese(language);
  state.detector = engine::events_detector_new(state.portuguese);
  state.guard = engine::guard_state_new(state.portuguese);
  // Comes after guard_state_new, since that assignment replaces the whole guard and would discard
  // levels set earlier.
  state.guard.radio_levels = radio_level_override_from_env();
  if (state.client) state.racelog = racelog_start_sender(state.client);
  state.engineer_on = std::make_shared<std::atomic<bool>>(true);
  if (state.client) {
    // The fetcher has to be in place before the spawn on the next line.
    state.features_fetch.fetcher = feature_fetcher_for(*state.client);
    features_fetch_spawn(state.features_fetch, std::nullopt);
  }
  state.session_id = std::move(session_id);
  state.threads = engineer_threads_real();
  state.local_clock = platform::local_clock_system();
  // The facts' storage is made now too: a race's first step builds over it.
  engine::digest_facts_warm_up(state.facts, state.digest);
  return state;
}

bool engineer_has_client(const EngineerState& state) { return state.client != nullptr; }

RaceLog* engineer_race_log(EngineerState& state, double t) {
  // Leaving here keeps a waiting race start pending, to be written by the first call that finds
  // the switch on. Relaxed order is enough, as the flag guards no other data.
  if (!state.engineer_on || !state.engineer_on->load(std::memory_order_relaxed)) return nullptr;
  if (!state.racelog) return nullptr;
  if (state.pending_race_start) {
    // Taken out and cleared before writing, so each start is written once.
    PendingRaceStart start = std::move(*state.pending_race_start);
    state.pending_race_start.reset();
    racelog_begin_race(*state.racelog, t, std::move(start.race), start.data);
    state.machine_logged = false;
  }
  // Points into the state itself: use it at once, and don't keep it past a move of the state or a
  // change of its racelog.
  return &*state.racelog;
}

LiveView engineer_gap_words(const EngineerState& state) { return state.gap_words; }

}  // namespace wendivalo::collector
