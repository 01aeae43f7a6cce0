#include "collector/engineer/queue_output.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/json.h"
#include "base/json_writer.h"
#include "collector/engineer/engineer_memory.h"
#include "collector/server/race_log.h"
#include "collector/session/session_folder.h"
#include "collector/status/radio_line_record.h"
#include "engine/digest/digest_commands.h"
#include "engine/digest/event_candidates.h"
#include "engine/digest/facts/review_facts.h"
#include "engine/events/spotter.h"
#include "engine/features/feature_registry.h"
#include "engine/guard/answers/answer_queue.h"
#include "engine/guard/grounding/placeholders.h"
#include "engine/guard/review/gap_sides.h"
#include "engine/guard/review/guard_state.h"
#include "engine/guard/review/queue_review.h"
#include "engine/guard/review/radio_event_filter.h"

namespace wendivalo::collector {
namespace {

namespace json = base::json;

constexpr double kQuestionHoldS = 5.0;

// Whether what follows the review reads past its few facts: a waiting line's
// page text the few cannot fill, a guard decision naming a fact outside
// them, or place changes to hand on (the whole facts are built before those
// reach the digest, as if built before the review).
bool after_review_reads_all_facts(const engine::GuardState& guard,
                                  const engine::ReviewFactsSource& facts) {
  if (!guard.made_events.empty() || engine::guard_queue_plain_texts_read_all(guard, facts))
    return true;
  return std::any_of(guard.log.begin(), guard.log.end(), [&](const engine::GuardLogEntry& entry) {
    return !engine::review_few_name(facts, entry.tag);
  });
}

LiveView gap_words_of(const engine::GuardState& guard, const engine::Facts& facts) {
  const auto [ahead, behind] = engine::guard_gap_settled(guard, facts);
  return LiveView{ahead.surname, ahead.gap,    behind.surname,
                  behind.gap,    ahead.moving, behind.moving};
}

void add_moment(json::Value& data, const std::optional<json::Value>& where) {
  data.members.push_back({"moment", where ? *where : json::make_null()});
}

// A guard decision as logged: where the car is and, when its text names
// facts the step holds, their values.
json::Value guard_entry_data(const engine::GuardLogEntry& entry, const engine::Facts& facts,
                             const std::optional<json::Value>& where) {
  json::Value data = radio_outcome_to_json(entry);
  add_moment(data, where);
  const std::map<std::string, std::string> values =
      engine::template_split_at_brace(entry.tag, facts);
  if (!values.empty()) {
    std::vector<json::Member> members;
    for (const auto& [key, value] : values) members.push_back({key, json::make_text(value)});
    data.members.push_back({"values", json::make_object(std::move(members))});
  }
  return data;
}

// Every guard decision of the step at its own time, then every line said at
// t, to the race log (asked once, also with nothing to log, so a race start
// still waiting is written) and to the run's timeline.
void log_radio_outcomes(EngineerState& state, double t, const snapshot::GameSnapshot& snapshot,
                        const std::vector<engine::GuardLogEntry>& entries,
                        const std::vector<RadioLineRecord>& lines, const engine::Facts& facts) {
  RaceLog* log = engineer_race_log(state, t);
  SessionFolder* folder = state.folder && state.folder->status ? state.folder.get() : nullptr;
  if ((!log && !folder) || (entries.empty() && lines.empty())) return;
  const std::optional<json::Value> where = engine::digest_where_now(state.digest, snapshot);
  for (const engine::GuardLogEntry& entry : entries) {
    // Sorted once here: the race log's copy and the timeline then find it in order.
    json::Value data = json::generic(guard_entry_data(entry, facts, where));
    if (log) (void)racelog_push(*log, entry.t_s, "guard", data);
    // A failed write is the timeline's own: the radio goes on.
    if (folder) (void)timeline_append(*folder, "guard", std::move(data));
  }
  for (const RadioLineRecord& line : lines) {
    json::Value data = radio_line_record_to_json(line);
    add_moment(data, where);
    data = json::generic(std::move(data));
    if (log) (void)racelog_push(*log, t, "radio_line", data);
    if (folder) (void)timeline_append(*folder, "radio_line", std::move(data));
  }
}

}  // namespace

void radio_queue_output(EngineerState& state, double t, const snapshot::GameSnapshot& snapshot,
                        EngineerStep& step) {
  // A question just sent holds the waiting lines for the answer's first
  // seconds, as if he were still talking.
  const bool asking = state.pending_question && state.question_sent_at &&
                      t - *state.question_sent_at < kQuestionHoldS;
  const bool talking =
      engine::feature_on("s2.reconsider_waiting") && (state.driver_talking || asking);
  engine::guard_driver_talking(state.guard, t, talking);
  engine::digest_review_facts_into(state.review_facts, state.digest, snapshot);
  StepFactsReader reader{&state, &snapshot};
  const engine::ReviewFactsSource facts = engineer_review_facts(reader);

  const engine::SpotterState& spotter = state.detector.spotter;
  if (engine::spotter_side_call_active(spotter)) {
    if (!state.guard.side_call_since) state.guard.side_call_since = t;
  } else {
    state.guard.side_call_since.reset();
  }
  state.guard.spotter_busy = engine::spotter_side_busy(spotter);

  // Switched off, no server answers: the backup rules say what it would.
  state.guard.brain_answers = engineer_has_client(state) && state.engineer_on &&
                              state.engineer_on->load(std::memory_order_relaxed);
  if (std::optional<engine::CheckedLine> picked =
          engine::guard_next_line_from(state.guard, t, snapshot, facts)) {
    step.lines.push_back(radio_line_record_from_checked(*picked, t));
    engineer_note_picked(state, t, step.lines.back());
  }
  // Built before the place changes reach the digest, as if built before the
  // review: the review itself changes nothing they are made of. Once built,
  // the whole facts serve every reader: the few keys read the same in them.
  if (after_review_reads_all_facts(state.guard, facts)) (void)engine::review_facts_all(facts);
  const engine::Facts& read = state.facts_built ? state.facts.facts : facts.few;
  state.digest.last_said_at = state.guard.last_said_at;
  state.gap_words = gap_words_of(state.guard, read);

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

  log_radio_outcomes(state, t, snapshot, engine::guard_log_take(state.guard), step.lines, read);
}

}  // namespace wendivalo::collector
