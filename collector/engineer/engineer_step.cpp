#include "collector/engineer/engineer_step.h"

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "base/json_writer.h"
#include "collector/engineer/decisions.h"
#include "collector/engineer/engineer_log.h"
#include "collector/engineer/engineer_memory.h"
#include "collector/engineer/opening_once.h"
#include "collector/engineer/questions.h"
#include "collector/engineer/queue_output.h"
#include "collector/engineer/race_starts.h"
#include "collector/records/session_record_json.h"
#include "collector/server/feature_fetch.h"
#include "collector/server/race_log.h"
#include "collector/session/session_folder.h"
#include "engine/digest/corner_now.h"
#include "engine/digest/digest_commands.h"
#include "engine/digest/digest_tick.h"
#include "engine/digest/event_candidates.h"
#include "engine/digest/facts/build_facts.h"
#include "engine/digest/facts/review_facts.h"
#include "engine/digest/facts/strategy_facts.h"
#include "engine/events/event_stream.h"
#include "engine/events/spotter.h"
#include "engine/features/feature_registry.h"
#include "engine/guard/answers/answer_queue.h"
#include "engine/guard/review/admit_lines.h"
#include "engine/guard/review/guard_state.h"
#include "engine/guard/review/radio_event_filter.h"
#include "engine/moments/watched_car.h"
#include "engine/words/words_conventions.h"
#include "platform/local_time.h"

namespace wendivalo::collector {
namespace {

namespace json = base::json;

constexpr std::string_view kOpeningSaidBefore =
    "dropped: the session's opening went out before the engineer started again";

void append(std::vector<engine::RaceEvent>& events, std::vector<engine::RaceEvent> more) {
  for (engine::RaceEvent& event : more) events.push_back(std::move(event));
}

// The alarm goes off once, on the first step at or after its time: the
// driver hears its own clock time in words, as an answer.
void alarm_step(EngineerState& state, double t) {
  if (!state.alarm || !state.local_clock.now) return;
  if (state.local_clock.now().instant < state.alarm->instant) return;
  const std::string clock = platform::local_hh_mm(*state.alarm);
  state.alarm.reset();
  engine::answer_enqueue_local(state.guard, t, engine::words_time_of_day(state.portuguese, clock));
}

// A switch set the fetch installed changes what the engineer does from now.
void features_step(EngineerState& state, double t) {
  const std::optional<engine::Set> set = features_fetch_wait(state.features_fetch, t);
  if (!set) return;
  (void)engineer_log(state, t, "features",
                     json::make_object({{"engineer_version", json::make_text(set->version)},
                                        {"features", feature_table_json()}}));
}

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

// Asked once for the whole list, even an empty one: a race start still
// waiting is written here at the latest.
void log_spotter_events(EngineerState& state, double t, std::span<const engine::RaceEvent> events) {
  RaceLog* log = engineer_race_log(state, t);
  if (!log) return;
  for (const engine::RaceEvent& event : events) {
    (void)racelog_push(*log, t, "spotter_event", race_event_to_value(event));
  }
}

}  // namespace

const engine::Facts& engineer_step_facts(EngineerState& state,
                                         const snapshot::GameSnapshot& snapshot) {
  if (!state.facts_built) {
    engine::digest_build_facts_into(state.facts, state.digest, snapshot);
    state.facts_built = true;
  }
  return state.facts.facts;
}

engine::ReviewFactsSource engineer_review_facts(StepFactsReader& reader) {
  const auto whole = [](void* context) -> const engine::Facts& {
    StepFactsReader& step = *static_cast<StepFactsReader*>(context);
    return engineer_step_facts(*step.state, *step.snapshot);
  };
  const auto names = [](void* context) {
    StepFactsReader& step = *static_cast<StepFactsReader*>(context);
    engine::digest_review_names_into(step.state->review_facts, *step.snapshot);
  };
  return engine::ReviewFactsSource{reader.state->review_facts.facts,
                                   engine::kReviewFactKeys,
                                   whole,
                                   &reader,
                                   engine::kReviewNameKeys,
                                   names};
}

EngineerStep engineer_step(EngineerState& state, double t, const snapshot::GameSnapshot& snapshot) {
  // The step's readers ask for the player's car again and again.
  const snapshot::PlayerCarHeld player_held(snapshot);
  // What the facts are made of changes from here on.
  state.facts_built = false;
  EngineerStep step;
  step.events = engine::race_events_step(state.detector, t, snapshot);
  engine::road_observe(state.road, snapshot, engine::spotter_side_busy(state.detector.spotter));
  append(step.events, engine::digest_watched_car(state.digest, t, snapshot, state.portuguese));
  append(step.events, engine::digest_dirty_near_lines(state.digest, t, snapshot, state.portuguese));
  alarm_step(state, t);

  // Without the identity switch the detector follows the session by its key
  // alone: nothing knows of rewinds or restarts, and a new session shows as
  // its opening call only.
  state.identity_outcome.reset();
  if (engine::feature_on("sx.session_identity")) {
    state.identity_outcome = state.detector.identity_outcome;
  }
  race_starts_step(state, t, snapshot, state.identity_outcome.value_or(engine::SessionChange{}),
                   step.events);
  engineer_note_driving(state, t, snapshot, step.events);
  features_step(state, t);
  engineer_voice_warm_up(state, snapshot);

  state.digest.radio_level_more = engine::guard_levels_active(state.guard);
  engine::digest_tick(state.digest, t, snapshot);
  state.detector.pits.pit_entry_distance = state.digest.car_condition.pit_entry_dist;
  if (std::optional<engine::RaceEvent> tip = engine::digest_corner_now(state.digest, t, snapshot)) {
    step.events.push_back(std::move(*tip));
  }
  if (state.folder && state.folder->status) {
    for (const engine::RaceEvent& gone : opening_once(*state.folder->status, snapshot, step.events))
      engine::guard_log_push(state.guard, t, gone.say, std::string(kOpeningSaidBefore));
  }
  step.lines = admit_events(state, t, step.events);
  log_spotter_events(state, t, step.events);

  engineer_memory_lines(state, t, snapshot);
  // The reply first: a request it finishes makes way for a new one now.
  engineer_decision_reply(state, t);
  engineer_decision_request(state, t, snapshot);
  engineer_question_reply(state, t, snapshot);
  radio_queue_output(state, t, snapshot, step);
  // A step that built no facts has time to spare for the next that does.
  if (!state.facts_built) engine::facts_rejoin_draws_prepare(state.facts.kept, state.digest, snapshot);
  return step;
}

}  // namespace wendivalo::collector
