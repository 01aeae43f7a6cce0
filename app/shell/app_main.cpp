#include "app/shell/app_main.h"

#include <fmt/core.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "app/app_config.h"
#include "app/commands/app_invoke_handler.h"
#include "app/commands/local_services.h"
#include "app/commands/task_pools.h"
#include "app/shell/app_context.h"
#include "app/shell/app_setup.h"
#include "app/shell/background_loops.h"
#include "app/shell/context_thread.h"
#include "app/shell/desktop_host.h"
#include "app/update/update_loop.h"
#include "collector/status/app_log.h"
#include "engine/features/feature_registry.h"
#include "platform/desktop_module.h"
#include "platform/folder_picker.h"
#include "platform/single_instance.h"
#include "platform/webview/web_view_headless.h"

namespace wendivalo::app {
namespace {

// Sits in sigwaitinfo for the whole run, so the main thread wakes only for
// work; every other thread inherits the blocked mask.
void signal_thread_start(sigset_t signals, platform::WebViewHost* host) {
  std::thread([signals, host] {
    for (;;) {
      const int signal = sigwaitinfo(&signals, nullptr);
      if (signal != SIGINT && signal != SIGTERM) continue;
      collector::log_line(
          fmt::format("[app] {} received: stopping", signal == SIGINT ? "SIGINT" : "SIGTERM"));
      host->quit(0);
    }
  }).detach();
}

}  // namespace

int app_main() {
  // Before anything else, so a malformed switch stops the program at once.
  (void)engine::feature_states();

  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  if (const int e = pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr); e != 0) {
    std::fprintf(stderr, "[app] blocking signals: error %d\n", e);
    return 1;
  }

  const AppContext context = context_thread_run(app_context_build);
  if (auto built = app_build(context); !built) {
    std::fprintf(stderr, "failed to start Wendivalo: %s\n", built.error().c_str());
    return kStopStatus;
  }

  // One program per user: a later start brings the running one's window
  // back and ends. Without a folder for the lock the program runs unguarded.
  std::shared_ptr<platform::InstanceHold> instance;
  if (auto folder = platform::instance_folder(app_config_folder(app_env_read()))) {
    auto claim = platform::instance_claim(*folder);
    if (claim && !claim->has_value()) return 0;
    if (claim) {
      instance = std::move(**claim);
    } else {
      collector::log_line("[app] single instance: " + claim.error());
    }
  }

  // Kept to the very end of the process: the signal thread and the
  // placement loop may still reach it while the process exits. The windows
  // when a display opens, else the same loop without them.
  static Commands* page_commands = nullptr;
  static std::optional<platform::GtkHost>* const gtk =
      new std::optional<platform::GtkHost>(desktop_host_open(&page_commands));
  static platform::WebViewHost* const host_kept =
      gtk->has_value() ? &(*gtk)->host
                       : new platform::WebViewHost(platform::web_view_headless().host);
  platform::WebViewHost& host = *host_kept;
  // The asynchronous commands' threads; emptied after the loop ends, while
  // the commands and the Engine still exist.
  auto pools = std::make_unique<TaskPools>();
  Commands commands = commands_make(ManagedState{}, &host, pools.get());
  page_commands = &commands;
  if (gtk->has_value()) {
    local_services().picker = (*platform::desktop_module())->folder_picker_gtk();
  }
  App app;
  app.host = &host;
  app.commands = &commands;
  app.start_loops = engine_loops_start;
  if (gtk->has_value()) {
    app.theme_dark = [dark = (*gtk)->theme_dark]() -> std::optional<bool> { return dark(); };
  }
  app.start_update_checker = [&app] {
    update_checker_start(*app.engine, *app.updates, update_config_of_build());
  };
  for (const platform::WindowSpec& window : context.windows) {
    const bool opened = static_cast<bool>(host.open_window(window));
    if (window.label == "main") app.main_window = opened;
  }
  // A collector that ends by itself ends the program: with status 1 and its
  // error when it failed, as no page can show it here.
  app.on_collector_end = [&app, &host] {
    host.post([&app, &host] {
      if (!app.engine) return;
      const std::optional<std::string> error =
          app.engine->live->with([](const collector::LiveStatus& s) { return s.error; });
      if (error) collector::log_line("[app] the collector stopped on an error: " + *error);
      host.quit(error ? 1 : 0);
    });
  };
  signal_thread_start(stop_signals, &host);
  if (instance) {
    // Fire-and-forget: the listening thread never waits for the loop.
    platform::instance_listen(instance, [&host] { host.present("main"); });
  }
  host.post([&app, &host] {
    if (auto set_up = app_setup(app); !set_up) {
      collector::log_line("failed to set up Wendivalo: " + set_up.error());
      host.quit(1);
    }
  });
  const int status =
      host.run([&host](const platform::WindowEvent& event) { app_window_event(host, event); });
  local_services().loop_ended->store(true);
  pools.reset();
  app_run_event(app, RunEvent::exit);
  if (status == 0) collector::log_line("[app] stopped");
  return status;
}

}  // namespace wendivalo::app
