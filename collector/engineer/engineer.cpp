#include "collector/engineer/engineer.h"

#include <algorithm>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "base/files.h"
#include "base/json_writer.h"
#include "collector/app_log.h"
#include "collector/engineer/engineer_memory.h"
#include "collector/records/levels_json.h"
#include "collector/records/small_files.h"
#include "collector/session_folder.h"
#include "engine/digest/digest_commands.h"
#include "engine/digest/digest_reset.h"
#include "engine/digest/digest_tick.h"
#include "engine/digest/event_candidates.h"
#include "engine/digest/facts/build_facts.h"
#include "engine/digest/warm_up.h"
#include "engine/events/event_stream.h"
#include "engine/events/spotter.h"
#include "engine/features/feature_registry.h"
#include "engine/guard/answers/answer_queue.h"
#include "engine/guard/grounding/placeholders.h"
#include "engine/guard/review/admit_lines.h"
#include "engine/guard/review/gap_sides.h"
#include "engine/guard/review/guard_state.h"
#include "engine/guard/review/queue_review.h"
#include "engine/guard/review/radio_event_filter.h"
#include "engine/guard/review/rewind.h"

namespace wendivalo::collector {
namespace {

namespace json = base::json;

constexpr double kQuestionHoldS = 5.0;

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

LiveView gap_words_of(const engine::GuardState& guard, const engine::Facts& facts) {
  const auto [ahead, behind] = engine::guard_gap_settled(guard, facts);
  return LiveView{ahead.surname, ahead.gap,    behind.surname,
                  behind.gap,    ahead.moving, behind.moving};
}

void add_moment(json::Value& data, const std::optional<json::Value>& where) {
  data.members.push_back({"moment", where ? *where : json::make_null()});
}

// Every guard decision of the step, then every line said, each with where the
// car is; a decision's text that names facts gets their values too.
void write_radio_timeline(SessionFolder& folder, const std::vector<engine::GuardLogEntry>& log,
                          const std::vector<RadioLineRecord>& lines, const engine::Facts& facts,
                          const std::optional<json::Value>& where) {
  for (const engine::GuardLogEntry& entry : log) {
    json::Value data = radio_outcome_to_json(entry);
    add_moment(data, where);
    const std::map<std::string, std::string> values =
        engine::template_split_at_brace(entry.tag, facts);
    if (!values.empty()) {
      std::vector<json::Member> members;
      for (const auto& [key, value] : values) members.push_back({key, json::make_text(value)});
      data.members.push_back({"values", json::make_object(std::move(members))});
    }
    // A failed write is the timeline's own: the radio goes on.
    (void)timeline_append(folder, "guard", std::move(data));
  }
  for (const RadioLineRecord& line : lines) {
    json::Value data = radio_line_record_to_json(line);
    add_moment(data, where);
    (void)timeline_append(folder, "radio_line", std::move(data));
  }
}

// The end of the step: the driver's turn, the side call, the queue review,
// the gap words, the review's own events, and the timeline.
void radio_queue_output(EngineerState& state, double t, const snapshot::GameSnapshot& snapshot,
                        EngineerStep& step) {
  // A question just sent holds the waiting lines for the answer's first
  // seconds, as if he were still talking.
  const bool asking = state.pending_question && state.question_sent_at &&
                      t - *state.question_sent_at < kQuestionHoldS;
  const bool talking =
      engine::feature_on("s2.reconsider_waiting") && (state.driver_talking || asking);
  engine::guard_driver_talking(state.guard, t, talking);
  engine::digest_build_facts_into(state.facts, state.digest, snapshot);
  step.facts = std::move(state.facts.facts);

  const engine::SpotterState& spotter = state.detector.spotter;
  if (engine::spotter_side_call_active(spotter)) {
    if (!state.guard.side_call_since) state.guard.side_call_since = t;
  } else {
    state.guard.side_call_since.reset();
  }
  state.guard.spotter_busy = engine::spotter_side_busy(spotter);

  state.guard.brain_answers = engineer_has_client(state);
  if (std::optional<engine::CheckedLine> picked =
          engine::guard_next_line(state.guard, t, snapshot, step.facts)) {
    step.lines.push_back(radio_line_record_from_checked(*picked, t));
    engineer_note_picked(state, t, step.lines.back());
  }
  state.digest.last_said_at = state.guard.last_said_at;
  state.gap_words = gap_words_of(state.guard, step.facts);

  // The place changes the review noticed reach the guard like any event, but
  // nothing is said of them here: an urgent one is neither logged as spoken
  // nor remembered as said.
  std::vector<engine::RaceEvent> made = std::move(state.guard.made_events);
  state.guard.made_events.clear();
  if (!made.empty()) {
    const std::vector<engine::EventCandidate> candidates =
        engine::digest_event_candidates(state.digest, made);
    (void)engine::guard_filter_events_by_radio_switches(state.guard, t, made, candidates);
  }
  engineer_note_driving(state, t, snapshot, made);
  engineer_notebook_save_due(state, t);

  const std::vector<engine::GuardLogEntry> log = engine::guard_log_take(state.guard);
  if (state.folder && state.folder->status) {
    write_radio_timeline(*state.folder, log, step.lines, step.facts,
                         engine::digest_where_now(state.digest, snapshot));
  }
}

}  // namespace

void engineer_load_dirty_drivers(EngineerState& state,
                                 const std::optional<std::filesystem::path>& path) {
  std::vector<std::string> drivers;
  if (path) {
    if (base::Result<std::string> bytes = base::read_file(*path)) {
      if (base::Result<std::vector<std::string>> names = dirty_drivers_json_read(*bytes)) {
        drivers = std::move(*names);
      }
    }
  }
  state.dirty_drivers = drivers;
  state.dirty_drivers_path = path;
  engine::digest_set_dirty_drivers(state.digest, std::move(drivers));
}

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

void features_fetch_poll(EngineerState& state, std::chrono::steady_clock::time_point now) {
  features_fetch_poll(state.features_fetch, now);
}

}  // namespace wendivalo::collector
