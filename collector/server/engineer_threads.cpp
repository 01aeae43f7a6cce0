/*
 * Runs the engineer's server calls away from the calling thread. Each start function moves a call
 * record into a new detached thread, whose body makes one request and then either sends the result
 * through the record's one-shot sender or ends without a reply. The record lives until the body
 * returns and keeps the client alive through its shared pointer.
 */
#include "collector/server/engineer_threads.h"

#include <thread>

#include "collector/status/app_log.h"

namespace wendivalo::collector {
namespace {

// std::thread moves the record into its own storage before its constructor returns, so nothing
// refers to the caller's locals. The detach is required: destroying a thread object that is still
// joinable calls std::terminate.
template <class Call>
void start_detached(void (*body)(Call), Call call) {
  std::thread(body, std::move(call)).detach();
}

}  // namespace

// The record's client must not be null, because this body and the others dereference it directly.
void engineer_decide_thread(DecideCall call) {
  call.reply.send(backend_engineer_decide(*call.client, call.context, call.session, call.notebook));
}

void engineer_ask_thread(AskCall call) {
  call.reply.send(backend_engineer_ask(*call.client, call.clip, call.context, call.session,
                                       call.heard, call.pending, call.notebook));
}

void engineer_ask_again_thread(AskAgainCall call) {
  call.reply.send(backend_engineer_ask_again(*call.client, call.question, call.context,
                                             call.session, call.unsaid, call.notebook));
}

void engineer_history_thread(HistoryCall call) {
  call.reply.send(backend_engineer_history(*call.client, call.query));
}

void engineer_laps_thread(LapsCall call) {
  auto sent = backend_post_json(*call.client, "/v1/engineer/laps", call.body);
  // There is no reply channel for laps, so this log line is the only sign of a failure.
  if (!sent) log_line("[laps] not sent: " + backend_error_text(sent.error()));
}

void engineer_voice_warm_thread(VoiceWarmCall call) {
  (void)backend_voice_warm(*call.client, call.texts, std::string(kVoiceWarmPriority), call.session);
}

void app_error_report_thread(AppErrorReportCall call) {
  (void)backend_report_app_error(*call.client, call.source, call.message, call.session);
}

void engineer_decide_thread_start(DecideCall call) {
  start_detached(engineer_decide_thread, std::move(call));
}
void engineer_ask_thread_start(AskCall call) {
  start_detached(engineer_ask_thread, std::move(call));
}
void engineer_ask_again_thread_start(AskAgainCall call) {
  start_detached(engineer_ask_again_thread, std::move(call));
}
void engineer_history_thread_start(HistoryCall call) {
  start_detached(engineer_history_thread, std::move(call));
}
void engineer_laps_thread_start(LapsCall call) {
  start_detached(engineer_laps_thread, std::move(call));
}
void engineer_voice_warm_thread_start(VoiceWarmCall call) {
  start_detached(engineer_voice_warm_thread, std::move(call));
}
void app_error_report_thread_start(AppErrorReportCall call) {
  start_detached(app_error_report_thread, std::move(call));
}

}  // namespace wendivalo::collector
