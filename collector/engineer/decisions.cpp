/*
 * Runs the exchange of decisions with the server, without waiting for it.
 * engineer_decision_request builds facts and a moment from the digest, completes the moment from
 * the guard and the notebook, keeps a copy as decision_record and hands the rest to a thread.
 * pending_decision holds the receiver and the facts until engineer_decision_reply finds an answer,
 * which then feeds the notebook, the briefing, the log, the guard and the decision page. While
 * pending_decision is set no new request starts, so each way a request can end must clear it.
 */
#include "collector/engineer/decisions.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "base/json_writer.h"
#include "base/numbers.h"
#include "collector/engineer/engineer_log.h"
#include "collector/engineer/knowledge.h"
#include "collector/engineer/notebook.h"
#include "collector/engineer/timing.h"
#include "collector/records/decision_reply.h"
#include "collector/records/engineer_context_json.h"
#include "collector/server/backend_error.h"
#include "collector/server/race_log.h"
#include "engine/digest/car_note.h"
#include "engine/digest/facts/build_facts.h"
#include "engine/features/feature_registry.h"
#include "engine/guard/answers/heard_advice.h"
#include "engine/guard/review/admit_lines.h"
#include "engine/guard/review/radio_levels.h"
#include "engine/guard/review/radio_switches.h"
#include "engine/guard/review/said_lines.h"
#include "engine/moments/corner_fix_words.h"
#include "engine/moments/look_closer.h"
#include "engine/moments/routine_moment.h"
#include "engine/moments/routine_timing.h"
#include "engine/words/position_words.h"

namespace wendivalo::collector {
namespace {

namespace json = base::json;

// How far back, in seconds, the lines already said are handed to the digest when it picks a
// moment.
constexpr double kSaidWindowS = 120.0;
constexpr double kHeardYoungestS = 120.0;
constexpr double kHeardOldestS = 600.0;

// A missing switch counts as off. Relaxed order is enough because only the flag itself is read,
// with no other data depending on it.
bool engineer_switched_on(const EngineerState& state) {
  return state.engineer_on && state.engineer_on->load(std::memory_order_relaxed);
}

// Makes a new constant string each time instead of editing the old one, so whoever still holds the
// previous pointer keeps a complete text. Must be called after each change to decision_record, or
// the page stays behind.
void publish_decision_page(EngineerState& state) {
  state.decision_page =
      state.decision_record
          ? std::make_shared<const std::string>(brain_context_to_text(*state.decision_record))
          : nullptr;
}

// Leaves decision_record as it was, so the page goes on showing the request without an answer.
void take_decision_error(EngineerState& state, double t, const BackendError& error) {
  ++state.error_count;
  const std::string text = backend_error_text(error);
  engineer_take_server_error(state, "brain", text, text);
  (void)engineer_log(state, t, "brain_error",
                     json::make_object({{"error", json::make_text(text)}}));
}

// `answer` is moved into the record at the end, so each step that reads its notes, lines or look
// must come before that.
void take_decision(EngineerState& state, double t, Answer answer, const engine::Facts& facts) {
  notebook_update_notes(state.notebook, t, answer.notes);
  briefing_note_known(state.briefing, answer.notes);
  // The time the request was made, kept in the record. Without a record the current time stands in
  // for the guard, while the log gets null for both the time and the latency.
  const double asked_t = state.decision_record ? state.decision_record->t_s : t;
  const std::uint64_t ms = brain_context_ms(asked_t, t);
  json::Value data = json::make_object(
      {{"answer", answer_to_json(answer)},
       {"digest_t_s", state.decision_record ? json::make_float(asked_t) : json::make_null()},
       {"ms", state.decision_record ? json::make_unsigned(ms) : json::make_null()}});
  (void)engineer_log(state, t, "brain_decision", data);
  // The guard gets both times and the facts of the request, not fresh ones, because the lines were
  // written about the race as it was then.
  engine::guard_admit_lines(state.guard, t, asked_t, answer.decision.say, answer.decision.drop,
                            facts);
  engine::digest_look_closer(state.digest, answer.look);
  if (state.decision_record) {
    state.decision_record->ms = ms;
    state.decision_record->answer = std::move(answer);
    publish_decision_page(state);
  }
}

// Makes owning copies, so the moment can go to another thread without pointing into text held
// elsewhere.
std::vector<std::string> to_strings(const std::vector<std::string_view>& words) {
  return std::vector<std::string>(words.begin(), words.end());
}

}  // namespace

std::vector<std::string> voice_warm_texts(const snapshot::GameSnapshot& snapshot, bool portuguese) {
  const snapshot::CarSnapshot* me = snapshot::player_car(snapshot);
  if (me == nullptr) return {};
  const std::size_t in_class = static_cast<std::size_t>(
      std::count_if(snapshot.cars.begin(), snapshot.cars.end(),
                    [&](const snapshot::CarSnapshot& car) { return car.class_ == me->class_; }));
  // 24 cars in the class give 48 texts and 120 cars give 198. The cap also keeps each place within
  // the uint8_t used below.
  const std::size_t places = std::min(in_class, kVoiceWarmPlaces);
  const engine::WordsContext words{portuguese, snapshot.multi_class};
  std::vector<std::string> texts;
  texts.reserve(places * 2);
  for (std::size_t n = 1; n <= places; ++n) {
    const auto place = static_cast<std::uint8_t>(n);
    texts.push_back(engine::words_position_gained(words, std::nullopt, place));
    texts.push_back(engine::words_position_lost(words, std::nullopt, place));
  }
  return texts;
}

void engineer_voice_warm_up(EngineerState& state, const snapshot::GameSnapshot& snapshot) {
  // Returning here leaves the flag unset, so a later step tries again once the car, the client and
  // the switch are all there.
  if (snapshot::player_car(snapshot) == nullptr || !state.client || state.voice_warmed ||
      !engineer_switched_on(state)) {
    return;
  }
  // Set before the call is handed over and not taken back here, so later steps don't repeat it
  // whatever becomes of the call.
  state.voice_warmed = true;
  state.threads.voice_warm(
      VoiceWarmCall{voice_warm_texts(snapshot, state.portuguese), state.session_id, state.client});
}

void engineer_decision_reply(EngineerState& state, double t) {
  if (!state.pending_decision) return;
  OneShotTake<DecideReply> got = state.pending_decision->reply.try_take();
  if (std::holds_alternative<OneShotNothingYet>(got)) return;
  // The sender went away without a reply. The request must be dropped, or the pending check in
  // engineer_decision_request would block each later one.
  if (std::holds_alternative<OneShotSenderGone>(got)) {
    state.pending_decision.reset();
    return;
  }
  DecideReply& reply = std::get<DecideReply>(got);
  if (!reply) {
    take_decision_error(state, t, reply.error());
  } else {
    // The facts stay with the request until its lines are admitted.
    const engine::Facts facts = std::move(state.pending_decision->facts);
    take_decision(state, t, std::move(*reply), facts);
  }
  // Comes last for a reply as well as an error, and frees the way for a new request in the same
  // step.
  state.pending_decision.reset();
}

void engineer_decision_request(EngineerState& state, double t,
                               const snapshot::GameSnapshot& snapshot) {
  if (!state.client || !engineer_switched_on(state) || state.pending_decision) return;
  if (!engine::digest_driver_in_car(state.digest, t, snapshot)) return;
  // Built once and used for the moment, the waiting lines and the notebook view, then kept with
  // the request, so all of them rest on the same facts.
  engine::Facts facts = engine::digest_build_facts(state.digest, snapshot);
  engine::DigestMoment moment = engine::digest_routine_moment(
      state.digest, t, snapshot, engine::guard_recent_said_lines(state.guard, t, kSaidWindowS),
      facts);
  // No moment means no request; the earlier record and page stay.
  if (!moment) return;
  moment->waiting = engine::guard_queued_line_texts(state.guard, facts);
  moment->driver_asked = to_strings(engine::radio_switch_words(state.guard.switches));
  // Cleared first, so with the feature off no levels are sent, whatever the digest put there.
  moment->radio.reset();
  if (engine::feature_on("ra.levels")) {
    moment->radio = engine::radio_levels_default_as_unset(state.guard.radio_levels);
  }
  const std::optional<NotebookView> view =
      engineer_decision_notebook_view(state.notebook, t, *moment, state.guard, facts);
  // A copy, because the moment itself is moved into the call below. It is taken after the guard's
  // fields are filled in, so the page shows the context that is sent.
  state.decision_record = BrainContext{t, *moment, std::nullopt, std::nullopt};
  publish_decision_page(state);
  const std::optional<std::string> gate = state.digest.moment.gate_note;

  std::optional<json::Value> notebook;
  if (view) notebook = notebook_view_to_json(*view, JsonForm::server);
  // The race log keeps its events as values, so the context becomes one only
  // when a race is being logged; the request writes it on its own thread.
  if (const RaceLog* log = engineer_race_log(state, t); log != nullptr && !log->race.empty()) {
    json::Value logged = engineer_context_to_json(*moment);
    if (notebook) logged.members.push_back({"notebook", *notebook});
    if (gate) logged.members.push_back({"gate", json::make_text(*gate)});
    (void)engineer_log(state, t, "digest", logged);
  }

  // The sending end travels with the call and the receiving end stays in the state, where each
  // step can look at it without blocking.
  auto [to, from] = one_shot_channel<DecideReply>();
  state.threads.decide(DecideCall{std::move(*moment), state.session_id, std::move(notebook),
                                  state.client, std::move(to)});
  state.pending_decision = PendingDecision{std::move(from), std::move(facts)};
}

// The kinds are joined with commas into one string, the form corner_fix_words is given. With name
// N, a spin and the words A and B the result is "N: spun, A, B"; with neither spin nor words it is
// the bare name.
std::string corner_fix_line_text(const engine::CornerFixLine& line) {
  std::string codes;
  for (engine::FixKind kind : line.kinds) {
    if (!codes.empty()) codes += ',';
    codes += engine::fix_kind_name(kind);
  }
  std::string fixes;
  if (line.spin) fixes = "spun";
  for (const std::string& words : engine::corner_fix_words(codes)) {
    if (!fixes.empty()) fixes += ", ";
    fixes += words;
  }
  return fixes.empty() ? line.name : line.name + ": " + fixes;
}

std::optional<NotebookView> engineer_decision_notebook_view(Notebook& notebook, double t,
                                                            const engine::EngineerContext& moment,
                                                            const engine::GuardState& guard,
                                                            const engine::Facts& facts) {
  if (!engine::feature_on("s2.notebook")) return std::nullopt;
  std::vector<std::string> lines;
  if (engine::feature_on("s4.corner_issues")) {
    for (const engine::CornerFixLine& line : engine::digest_car_note(facts)) {
      lines.push_back(corner_fix_line_text(line));
    }
  } else if (auto track = moment.skills.find("track"); track != moment.skills.end()) {
    // Used only with the corner feature off. If the moment has no "track" skill either, the list
    // stays empty.
    lines = corner_loss_notes(track->second);
  }
  // Called even with an empty list, and before the view is made, so the view is drawn from a
  // notebook that already has this moment's track entry.
  notebook_set_track(notebook, moment.session.kind, lines);
  return notebook_view(
      notebook, t, engine::answer_heard_advice(guard, t, kHeardYoungestS, kHeardOldestS, facts));
}

}  // namespace wendivalo::collector
