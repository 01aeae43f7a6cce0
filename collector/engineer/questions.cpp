/*
 * Carries a driver's question from the tick to the server threads and its reply back into the
 * engineer's state. The ask freezes the moment, the facts and the lists of waiting lines in the
 * state, and hands the sending end of a one-shot channel to a thread; later ticks poll the
 * receiving end. A reply is logged and applied to notebook, briefing, waiting lines and commands
 * before its spoken part goes to the guard. The guard may then call for one second ask, which
 * reuses the frozen moment and the same pending slot.
 */
#include "collector/engineer/questions.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "base/json_writer.h"
#include "collector/status/app_log.h"
#include "collector/engineer/commands.h"
#include "collector/engineer/engineer_log.h"
#include "collector/engineer/knowledge.h"
#include "collector/engineer/notebook.h"
#include "collector/engineer/notebook_view.h"
#include "collector/engineer/timing.h"
#include "collector/records/ask_reply.h"
#include "collector/records/engineer_context_json.h"
#include "collector/server/backend_error.h"
#include "collector/server/endpoints_engineer.h"
#include "collector/session/session_folder.h"
#include "engine/digest/facts/build_facts.h"
#include "engine/features/feature_registry.h"
#include "engine/guard/answers/answer_guard.h"
#include "engine/guard/answers/answer_queue.h"
#include "engine/guard/answers/heard_advice.h"
#include "engine/guard/review/radio_levels.h"
#include "engine/guard/review/radio_switches.h"
#include "engine/guard/review/said_lines.h"
#include "engine/moments/question_moment.h"

namespace wendivalo::collector {
namespace {

namespace json = base::json;

// The first window picks the said lines sent with the moment, the next two bound the age of the
// advice sent with the notebook. They meet at 120 s, so changing one means looking at the other,
// or the server gets the same line twice or misses some.
constexpr double kSaidWindowS = 120.0;
constexpr double kHeardYoungestS = 120.0;
constexpr double kHeardOldestS = 600.0;

// A missing switch counts as off.
bool engineer_switched_on(const EngineerState& state) {
  return state.engineer_on && state.engineer_on->load(std::memory_order_relaxed);
}

// The string serves as a byte container: its size is the clip's, and zero bytes stay in it.
std::string bytes_text(const std::vector<std::byte>& bytes) {
  std::string out(bytes.size(), '\0');
  std::transform(bytes.begin(), bytes.end(), out.begin(),
                 [](std::byte b) { return static_cast<char>(b); });
  return out;
}

json::Value heard_to_json(const std::vector<HeardSpan>& heard) {
  std::vector<json::Value> items;
  items.reserve(heard.size());
  for (const HeardSpan& span : heard) items.push_back(heard_span_to_json(span));
  return json::make_array(std::move(items));
}

// No view stays no value, so a second ask may go without a notebook, while the first ask sends an
// empty one.
std::optional<json::Value> view_json(std::optional<NotebookView> view) {
  if (!view) return std::nullopt;
  return notebook_view_to_json(*view, JsonForm::server);
}

// The ids of `drop` that name a line the question carried.
void drop_changed_lines(EngineerState& state, double t, const std::vector<std::string>& drop) {
  // Ids are those given out when the question was sent: "w2" is looked up among the guard's
  // waiting lines, "r7" is the feed line with sequence number 7. An id found in neither list is
  // skipped.
  for (const std::string& id : drop) {
    const auto waiting =
        std::find_if(state.question_waiting_lines.begin(), state.question_waiting_lines.end(),
                     [&](const QuestionWaitingLine& line) { return line.id == id; });
    if (waiting != state.question_waiting_lines.end()) {
      (void)engine::answer_drop_lines_driver_changed(
          state.guard, t, {engine::PendingLine{waiting->text, waiting->filled, waiting->made_at}});
      continue;
    }
    const auto feed =
        std::find_if(state.question_feed_lines.begin(), state.question_feed_lines.end(),
                     [&](const auto& line) { return id == "r" + std::to_string(line.first); });
    if (feed == state.question_feed_lines.end()) continue;
    engine::guard_log_push(state.guard, t, feed->second, std::string(kFeedLineDriverChanged));
    state.withdrawn.push_back(feed->first);
  }
}

void ask_again(EngineerState& state, double t, const AskAnswer& answer, const engine::Facts& facts,
               engine::EngineerContext moment) {
  // Empty unless the guard has cut clauses to send back, so this must run after answer_guard has
  // judged the answer.
  std::optional<std::vector<engine::AnswerCut>> cuts = engine::answer_take_retry(state.guard, t);
  if (!cuts) return;
  std::optional<NotebookView> view;
  if (engine::feature_on("s3.retry_notebook") && engine::feature_on("s2.notebook")) {
    view = notebook_view(
        state.notebook, t,
        engine::answer_heard_advice(state.guard, t, kHeardYoungestS, kHeardOldestS, facts));
  }
  std::vector<UnsaidLine> unsaid;
  for (engine::AnswerCut& cut : *cuts) {
    unsaid.push_back(UnsaidLine{std::move(cut.clause), std::move(cut.reason)});
  }
  auto [to, from] = one_shot_channel<AskReply>();
  state.threads.ask_again(AskAgainCall{std::move(moment), answer.question, state.session_id,
                                       std::move(unsaid), view_json(std::move(view)), state.client,
                                       std::move(to)});
  // The heard spans stay empty, so the log entry of the second answer carries "retry" but no
  // "heard".
  state.pending_question = PendingQuestion{std::move(from), {}};
  // The second answer can then be judged by the same facts as the first, which take_answer has
  // already moved out of the state.
  state.question_facts = facts;
  state.question_is_retry = true;
}

void take_answer(EngineerState& state, double t, const snapshot::GameSnapshot& snapshot,
                 AskAnswer answer, const std::vector<HeardSpan>& heard, bool retry) {
  json::Value logged = ask_answer_to_json(answer);
  if (!heard.empty()) logged.members.push_back({"heard", heard_to_json(heard)});
  if (retry) logged.members.push_back({"retry", json::make_bool(true)});
  (void)engineer_log(state, t, "driver_question", logged);

  if (engine::feature_on("s2.notebook")) {
    notebook_note_question(state.notebook, t, answer.question);
    notebook_update_notes(state.notebook, t, answer.notes);
  }
  // Outside the notebook's switch: the briefing learns the notes even when the notebook is off.
  briefing_note_known(state.briefing, answer.notes);
  drop_changed_lines(state, t, answer.drop);
  engineer_apply_command(state, answer, snapshot, t);

  if (answer.say.empty()) {
    // A question the server neither answered nor acted on still gets its
    // fallback: silence after a press reads as the radio being dead.
    const bool acted = (!answer.command.empty() && answer.command != "none") || !answer.drop.empty();
    // A command other than "none", or a dropped line, counts as acting, and a first answer may
    // then stay silent. A second answer without words gets the fallback even if it acted, since
    // the driver has heard nothing for his question yet.
    if (retry || !acted) engine::answer_enqueue_none_came_back(state.guard, t);
    return;
  }
  // Taken out of the state so that one set of facts serves one answer. Without a kept set, or with
  // the feature off, the facts are built from the present snapshot.
  std::optional<engine::Facts> asked = std::move(state.question_facts);
  state.question_facts.reset();
  const engine::Facts facts = engine::feature_on("s3.ground_by_meaning") && asked
                                  ? std::move(*asked)
                                  : engine::digest_build_facts(state.digest, snapshot);
  engine::answer_guard(state.guard, t, answer.question, answer.say, facts);
  // Testing retry here limits a question to two asks.
  if (!retry && engine::feature_on("s3.answer_retry") && state.client && state.question_moment) {
    ask_again(state, t, answer, facts, *state.question_moment);
  }
}

// A failed ask, first or second, gets the fallback at once: the driver is
// not left waiting for an answer that will not come.
void take_ask_error(EngineerState& state, double t, const BackendError& error) {
  ++state.error_count;
  const std::string text = backend_error_text(error);
  engineer_take_server_error(state, "question", text, "question: " + text);
  (void)engineer_log(state, t, "question_error",
                     json::make_object({{"error", json::make_text(text)}}));
  log_line("[question] no answer: " + text);
  engine::answer_enqueue_none_came_back(state.guard, t);
}

}  // namespace

std::vector<LabeledLine> label_waiting_lines(std::vector<engine::PendingLine> entries,
                                             std::uint64_t start) {
  std::vector<LabeledLine> out;
  out.reserve(entries.size());
  for (engine::PendingLine& entry : entries) {
    // The size grows with each push, so it serves as the index: start 4 with two entries gives w5
    // and w6.
    out.push_back(LabeledLine{"w" + std::to_string(start + 1 + out.size()), std::move(entry)});
  }
  return out;
}

std::optional<std::string> engineer_ask_question(EngineerState& state, double t,
                                                 const snapshot::GameSnapshot& snapshot,
                                                 PttQuestion question) {
  if (!state.client) return "no server to ask: not signed in";
  if (state.question_is_retry) {
    // The second ask of an older question gives way.
    state.pending_question.reset();
    // Cleared before the switch is read, so the older second ask is gone even when this question
    // is then refused.
    state.question_is_retry = false;
    if (!engineer_switched_on(state)) return "the engineer is off";
  } else if (!engineer_switched_on(state)) {
    return "the engineer is off";
  } else if (state.pending_question) {
    return "the last question is still waiting for its answer";
  }
  engine::DigestMoment moment = engine::digest_question_moment(
      state.digest, t, snapshot, engine::guard_recent_said_lines(state.guard, t, kSaidWindowS));
  if (!moment) return "no race to ask about yet";
  const std::vector<std::string_view> words = engine::radio_switch_words(state.guard.switches);
  moment->driver_asked.assign(words.begin(), words.end());
  // Cleared first, so with the levels feature off the moment carries none.
  moment->radio.reset();
  if (engine::feature_on("ra.levels")) {
    moment->radio = engine::radio_levels_default_as_unset(state.guard.radio_levels);
  }
  // Copied before the moment is moved into the call below; a second ask sends this copy.
  state.question_moment = *moment;

  std::vector<HeardSpan> heard;
  heard.reserve(question.heard.size());
  for (const HeardLine& line : question.heard) {
    heard.push_back(HeardSpan{line.text, line.from_s, line.to_s});
  }
  const engine::Facts facts = engine::digest_build_facts(state.digest, snapshot);
  // radio_queue_output holds the waiting lines for 5 s from here while the question is pending. A
  // second ask does not renew the time.
  state.question_sent_at = t;
  // Labels start at w1 for each question, so entries left from the last one would match the wrong
  // line.
  state.question_waiting_lines.clear();
  state.question_feed_lines.clear();

  std::vector<PendingItem> pending;
  if (engine::feature_on("s2.reconsider_waiting")) {
    for (LabeledLine& waiting :
         label_waiting_lines(engine::answer_pending_lines_text(state.guard, facts), 0)) {
      engine::PendingLine& line = waiting.line;
      // Label and text are copied here because the next statement moves them into the state.
      pending.push_back(PendingItem{waiting.label, line.filled});
      state.question_waiting_lines.push_back(QuestionWaitingLine{
          std::move(waiting.label), std::move(line.text), std::move(line.filled), line.made_at});
    }
    for (WaitingLine& line : question.pending) {
      pending.push_back(PendingItem{"r" + std::to_string(line.seq), line.text});
      state.question_feed_lines.emplace_back(line.seq, std::move(line.text));
    }
  }
  std::optional<json::Value> notebook;
  if (engine::feature_on("s2.notebook")) {
    // Building the view also removes expired notes from the notebook.
    std::optional<NotebookView> view = notebook_view(
        state.notebook, t,
        engine::answer_heard_advice(state.guard, t, kHeardYoungestS, kHeardOldestS, facts));
    // No view still sends one, empty, so the server knows the notebook is on.
    notebook = notebook_view_to_json(view.value_or(NotebookView{}), JsonForm::server);
  }

  auto [to, from] = one_shot_channel<AskReply>();
  // The heard spans are copied into the call, as the pending question takes the originals next.
  state.threads.ask(AskCall{std::move(*moment), bytes_text(question.clip), state.session_id, heard,
                            std::move(pending), std::move(notebook), state.client, std::move(to)});
  state.pending_question = PendingQuestion{std::move(from), std::move(heard)};
  // Kept from the time of asking: an answer may arrive after gaps or places have changed, and
  // would otherwise be measured against values the server never saw.
  state.question_facts = engine::digest_build_facts(state.digest, snapshot);
  return std::nullopt;
}

void engineer_question_not_asked(EngineerState& state, const std::string& why) {
  std::string text = "question not asked: " + why;
  log_line("[ptt] " + text);
  if (!state.folder || !state.folder->status) return;
  state.folder->status->with([&](LiveStatus& s) {
    s.ptt.error = std::move(text);
    // Two equal errors in a row still differ in this count.
    ++s.ptt.changes;
  });
}

void engineer_question_reply(EngineerState& state, double t,
                             const snapshot::GameSnapshot& snapshot) {
  if (!state.pending_question) return;
  OneShotTake<AskReply> got = state.pending_question->reply.try_take();
  // The question stays pending and the next call looks again.
  if (std::holds_alternative<OneShotNothingYet>(got)) return;
  if (std::holds_alternative<OneShotSenderGone>(got)) {
    state.pending_question.reset();
    return;
  }
  const std::vector<HeardSpan> heard = std::move(state.pending_question->heard);
  // Slot and retry mark are emptied before the answer is taken, because take_answer may fill both
  // again with a second ask; clearing them afterwards would lose it. The spans are moved out
  // first, as the reset destroys them.
  state.pending_question.reset();
  const bool retry = state.question_is_retry;
  state.question_is_retry = false;
  AskReply& reply = std::get<AskReply>(got);
  if (!reply) {
    take_ask_error(state, t, reply.error());
    return;
  }
  take_answer(state, t, snapshot, std::move(*reply), heard, retry);
}

}  // namespace wendivalo::collector
