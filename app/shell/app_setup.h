// The application's set-up step and its event handlers. The set-up runs once
// on the event-loop thread, as the loop's first callback, before any window
// event or page call: it reads the settings, fixes the folders, builds and
// registers the `Engine` and the `Updates`, and starts the collector and
// everything else that runs in the background.
//
//   App app{&host, &commands};
//   host.post([&] { if (auto r = app_setup(app); !r) fail(r.error()); });
//   int status = host.run([&](const WindowEvent& e) { app_window_event(host, e); });
//   app_run_event(app, RunEvent::exit);    // stops the collector
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "app/commands/app_invoke_handler.h"
#include "app/shell/engine.h"
#include "base/result.h"
#include "platform/webview/web_view_host.h"

namespace wendivalo::app {

inline constexpr const char* kTestRunLine =
    "[app] test run: our production server is signed out (a dev_server, or "
    "WENDIVALO_ALLOW_PROD=1)";
inline constexpr const char* kNoConfigFolder = "no configuration folder: HOME is not set";
inline constexpr const char* kNoDocumentsFolder = "no Documents folder: HOME is not set";

// The application as main and the test bridge keep it for the life of the
// process.
struct App {
  platform::WebViewHost* host = nullptr;
  // The managed-state registry the dispatcher reads.
  Commands* commands = nullptr;
  std::unique_ptr<Engine> engine;    // from the set-up step on
  std::unique_ptr<Updates> updates;  // likewise
  // Whether the main window was made before the set-up step, and the system
  // theme when the host can tell it.
  bool main_window = false;
  std::function<std::optional<bool>()> theme_dark;
  // Given to the Engine before its collector starts (Engine::on_collector_end).
  std::function<void()> on_collector_end;
  // The upload threads and the history sync loop (given the Engine's shared
  // settings and folders; the program and the bridge give engine_loops_start),
  // and the update checker; none: not started.
  std::function<void(Engine&)> start_loops;
  std::function<void()> start_update_checker;
};

// Puts the shell's command bodies in their rows: the set-up step calls it
// with the Engine managed, and the fuzz run on a table of its own.
void app_commands_register(Commands& commands);

// The set-up step in its nineteen steps; with the Engine it registers the
// shell's command bodies (app_commands_register). Fails only when the
// configuration or the Documents folder cannot be found.
base::Result<void> app_setup(App& app);

// A close request of "main" ends the application with status 0 (the overlay
// does not keep it alive); a change of the system theme gives that window the
// icon of the new theme; anything else is left alone.
void app_window_event(platform::WebViewHost& host, const platform::WindowEvent& event);

enum class RunEvent { exit_requested, exit };

// On the exit event: collector_stop on the managed Engine, when there is one.
void app_run_event(App& app, RunEvent event);

}  // namespace wendivalo::app
