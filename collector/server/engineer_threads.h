// The short threads on which the engineer's server calls run, so that the
// engineer never waits on the network: one thread per request, started,
// detached at once and ended when its one request is done. Each owns what it
// carries (copies, and a shared reference to the client). Those whose result
// the engineer waits for send it back on a one-shot channel it looks at
// without waiting; a result for a receiver that is gone disappears.
//
//   auto [to, from] = one_shot_channel<DecideReply>();
//   engineer_decide_thread_start(DecideCall{context, session, notebook, client, std::move(to)});
//   ... later steps: from.try_take() ...
//
// No thread retries, waits or loops. Starting one that the system cannot
// start is the std::system_error it is.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/json.h"
#include "collector/records/ask_reply.h"
#include "collector/records/decision_reply.h"
#include "collector/server/backend_client.h"
#include "collector/server/endpoints_engineer.h"
#include "collector/server/one_shot_channel.h"
#include "engine/moments/engineer_context.h"
#include "engine/records/history.h"

namespace wendivalo::collector {

using DecideReply = BackendResult<Answer>;
using AskReply = BackendResult<AskAnswer>;
using HistoryReply = BackendResult<History>;

// The priority of the voice warm-up's lines.
inline constexpr std::string_view kVoiceWarmPriority = "engineer";

// The race context goes as the engineer's record; its thread writes it into
// the request body, so the engineer's step never writes it for the server.
struct DecideCall {
  engine::EngineerContext context;
  std::string session;
  std::optional<base::json::Value> notebook;  // the notebook view, when there is one
  std::shared_ptr<const BackendClient> client;
  OneShotSender<DecideReply> reply;
};

struct AskCall {
  engine::EngineerContext context;
  std::string clip;  // the question's WAV bytes
  std::string session;
  std::vector<HeardSpan> heard;
  std::vector<PendingItem> pending;
  std::optional<base::json::Value> notebook;
  std::shared_ptr<const BackendClient> client;
  OneShotSender<AskReply> reply;
};

struct AskAgainCall {
  engine::EngineerContext context;
  std::string question;
  std::string session;
  std::vector<UnsaidLine> unsaid;
  std::optional<base::json::Value> notebook;
  std::shared_ptr<const BackendClient> client;
  OneShotSender<AskReply> reply;
};

struct HistoryCall {
  std::vector<std::pair<std::string, std::string>> query;
  std::shared_ptr<const BackendClient> client;
  OneShotSender<HistoryReply> reply;
};

struct LapsCall {
  base::json::Value body;  // the lap book's record
  std::shared_ptr<const BackendClient> client;
};

struct VoiceWarmCall {
  std::vector<std::string> texts;
  std::string session;
  std::shared_ptr<const BackendClient> client;
};

struct AppErrorReportCall {
  std::string source;  // "engine", "brain" or "sessions"
  std::string message;
  std::string session;
  std::shared_ptr<const BackendClient> client;
};

// The threads' bodies, each one request.
void engineer_decide_thread(DecideCall call);
void engineer_ask_thread(AskCall call);
void engineer_ask_again_thread(AskAgainCall call);
void engineer_history_thread(HistoryCall call);
// A failure is logged "[laps] not sent: " with the error's full text.
void engineer_laps_thread(LapsCall call);
// Failures are dropped without a word.
void engineer_voice_warm_thread(VoiceWarmCall call);
void app_error_report_thread(AppErrorReportCall call);

// Each runs its body on a new thread and drops the thread's handle at once.
void engineer_decide_thread_start(DecideCall call);
void engineer_ask_thread_start(AskCall call);
void engineer_ask_again_thread_start(AskAgainCall call);
void engineer_history_thread_start(HistoryCall call);
void engineer_laps_thread_start(LapsCall call);
void engineer_voice_warm_thread_start(VoiceWarmCall call);
void app_error_report_thread_start(AppErrorReportCall call);

}  // namespace wendivalo::collector
