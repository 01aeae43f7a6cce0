// The pages' own log line and error report: `ui_log` writes "[ui] {message}"
// to the app log and, while an account is signed in, hands the message to
// one report worker that sends it to the server as an error report of the
// application. The page's call never waits for the server.
//
//   ui_log(account, ui_reports_process(), "chart failed");   // "[ui] chart failed"
//
// At most 64 reports wait; a report that finds the queue full is dropped and
// "[ui] error report not sent: too many reports waiting" is logged, at most
// once a minute. A report the server refuses is logged once,
// "[ui] error report not sent: {error}", and not tried again.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "app/commands/app_invoke_handler.h"
#include "app/shell/background_loops.h"
#include "app/shell/recording_import.h"
#include "collector/server/backend_client.h"

namespace wendivalo::app {

inline constexpr std::size_t kUiReportsWaitingMax = 64;
inline constexpr std::chrono::seconds kUiReportsFullLineEvery{60};
inline constexpr const char* kUiReportsFullLine =
    "[ui] error report not sent: too many reports waiting";

struct UiReport {
  collector::Backend account;  // as it was when the page called
  std::string message;
};

// The one worker thread and its queue. The destructor drops the waiting
// reports and joins the worker once the report in flight is done.
class UiReportWorker {
 public:
  explicit UiReportWorker(SteadyNow now = {});
  ~UiReportWorker();
  UiReportWorker(const UiReportWorker&) = delete;
  UiReportWorker& operator=(const UiReportWorker&) = delete;

  // False when the report was dropped (64 already waiting).
  bool enqueue(UiReport report);

 private:
  void run();

  SteadyNow now_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<UiReport> waiting_;
  std::optional<std::chrono::steady_clock::time_point> full_logged_at_;
  bool stopping_ = false;
  std::thread worker_;
};

// The process's worker, started on first use; it is never destroyed and
// ends with the process, like the other background threads.
UiReportWorker& ui_reports_process();

// POST /v1/app/errors {source "ui", the message, session "app"}; a failure
// logged "[ui] error report not sent: {error}".
void ui_error_report_send(const UiReport& report);

// Logs "[ui] {message}" and, signed in (as `account` says now), queues the report.
void ui_log(const AccountSource& account, UiReportWorker& reports, std::string_view message);

// The command's body once the shell found its inputs: ui_log with the
// decoded `message`, then the page's call resolves with null.
void ui_log_command(CommandCall& call, const AccountSource& account, UiReportWorker& reports);

// The body the set-up step registers: ui_log_command with the Engine's
// account source and the process's report worker.
void ui_log_body(CommandCall& call);

// Puts ui_log_body in the command table's row of `ui_log`.
void ui_log_register(Commands& commands);

}  // namespace wendivalo::app
