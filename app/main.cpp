// The program for now: checks the switch table and WENDIVALO_FEATURES (a
// broken one stops it with its message), starts the collector with the
// configuration taken from the environment and runs it until SIGINT or
// SIGTERM, or until the collector thread ends by itself. Exit status 1 when
// the collector ended on an error.
#include <signal.h>
#include <unistd.h>

#include <fmt/core.h>

#include <memory>
#include <optional>
#include <string>

#include "app/app_config.h"
#include "collector/app_log.h"
#include "collector/collector_run.h"
#include "collector/live_status.h"
#include "engine/features/feature_registry.h"

namespace {

namespace collector = wendivalo::collector;

std::string describe(const collector::CollectorConfig& config) {
  const std::string recordings =
      config.recordings_root ? config.recordings_root->string() : std::string("nowhere (no Documents folder)");
  if (config.replay) {
    return fmt::format("[app] replaying {} at {}x, session folders in {}", config.replay->path.string(),
                       config.replay->speed, recordings);
  }
  return fmt::format("[app] collecting: F1 25 on port {}, session folders in {}", config.f1_port, recordings);
}

}  // namespace

int main() {
  // Before anything else, so a malformed switch stops the program at once.
  (void)wendivalo::engine::feature_states();

  // Every thread inherits this mask, so the signals reach only the sigwait below.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  // Sent by the collector thread as it ends, so the wait below needs no time-out.
  sigaddset(&stop_signals, SIGUSR1);
  if (const int e = pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr); e != 0) {
    fmt::print(stderr, "[app] blocking signals: error {}\n", e);
    return 1;
  }

  const collector::CollectorConfig config = wendivalo::app::app_collector_config(wendivalo::app::app_env_read());
  collector::log_line(describe(config));
  auto status = std::make_shared<collector::SharedLiveStatus>();
  std::optional<collector::CollectorHandle> running;
  running.emplace(config, status, [] { ::kill(::getpid(), SIGUSR1); });

  // The collector also ends by itself, on a failure or a replay's end; its
  // SIGUSR1 stays pending until this wait takes it, so none is missed.
  while (!running->finished()) {
    const int signal = sigwaitinfo(&stop_signals, nullptr);
    if (signal == SIGINT || signal == SIGTERM) {
      collector::log_line(fmt::format("[app] {} received: stopping", signal == SIGINT ? "SIGINT" : "SIGTERM"));
      break;
    }
  }
  running.reset();  // raises the stop flag and joins the collector thread

  const std::optional<std::string> error =
      status->with([](const collector::LiveStatus& s) { return s.error; });
  if (error) {
    collector::log_line("[app] the collector stopped on an error: " + *error);
    return 1;
  }
  collector::log_line("[app] stopped");
  return 0;
}
