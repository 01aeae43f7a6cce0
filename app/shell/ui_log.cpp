/*
 * Splits a page's message between two threads. The caller writes the log line, takes the account
 * and queues a report under the mutex; the worker takes reports from the front, one at a time, and
 * sends each with the lock released. A full queue costs the caller a drop, not a wait. Stopping
 * wins over queued work, so ending a worker waits at most for the report in flight.
 */
#include "app/shell/ui_log.h"

#include <utility>
#include <variant>

#include "app/commands/command_table.h"
#include "app/shell/engine.h"
#include "collector/server/endpoints_engineer.h"
#include "collector/status/app_log.h"

namespace wendivalo::app {

// The thread starts in the last initialiser, once the queue, mutex and flag it uses exist; worker_
// must stay the last member.
UiReportWorker::UiReportWorker(SteadyNow now)
    : now_(now ? std::move(now) : [] { return std::chrono::steady_clock::now(); }),
      worker_([this] { run(); }) {}

UiReportWorker::~UiReportWorker() {
  {
    // Changed under the lock, so the worker can't test the flag, miss the change and then sleep
    // through the notify.
    std::lock_guard hold(mutex_);
    stopping_ = true;
    waiting_.clear();  // the process is ending: no exit waits on the server
  }
  wake_.notify_one();
  worker_.join();
}

bool UiReportWorker::enqueue(UiReport report) {
  bool log_full = false;
  {
    std::lock_guard hold(mutex_);
    if (waiting_.size() < kUiReportsWaitingMax) {
      waiting_.push_back(std::move(report));
      wake_.notify_one();
      return true;
    }
    const auto at = now_();
    if (!full_logged_at_ || at - *full_logged_at_ >= kUiReportsFullLineEvery) {
      full_logged_at_ = at;
      log_full = true;
    }
  }
  // Written after the lock is released, so logging holds up neither the worker nor other callers.
  if (log_full) collector::log_line(kUiReportsFullLine);
  return false;
}

void UiReportWorker::run() {
  std::unique_lock hold(mutex_);
  for (;;) {
    wake_.wait(hold, [this] { return stopping_ || !waiting_.empty(); });
    if (stopping_) return;
    UiReport report = std::move(waiting_.front());
    waiting_.pop_front();
    hold.unlock();
    ui_error_report_send(report);
    hold.lock();
  }
}

UiReportWorker& ui_reports_process() {
  static UiReportWorker* const worker = new UiReportWorker();
  return *worker;
}

void ui_error_report_send(const UiReport& report) {
  const collector::BackendClient client = collector::backend_client_new(report.account);
  const collector::BackendResult<void> sent =
      collector::backend_report_app_error(client, "ui", report.message, "app");
  if (!sent) {
    collector::log_line("[ui] error report not sent: " +
                        collector::backend_error_text(sent.error()));
  }
}

void ui_log(const AccountSource& account, UiReportWorker& reports, std::string_view message) {
  collector::log_line("[ui] " + std::string(message));
  collector::Backend backend = account();
  if (!collector::backend_signed_in(backend)) return;
  reports.enqueue(UiReport{std::move(backend), std::string(message)});
}

void ui_log_command(CommandCall& call, const AccountSource& account, UiReportWorker& reports) {
  // A call with no arguments, or whose first isn't a string, logs an empty message and still
  // resolves.
  const std::string* message =
      call.decoded.args.empty() ? nullptr : std::get_if<std::string>(&call.decoded.args[0]);
  ui_log(account, reports, message ? *message : std::string_view());
  call.reply.resolve_null();
}

void ui_log_body(CommandCall& call) {
  // The row declares the Engine, so decoding rejected the call without one.
  ui_log_command(call, settings_account_source(call.decoded.engine->settings),
                 ui_reports_process());
}

void ui_log_register(Commands& commands) {
  commands.bodies[command_find("ui_log")->id] = &ui_log_body;
}

}  // namespace wendivalo::app
