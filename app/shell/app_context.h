// The application's context: what the program is (identifier, name,
// version), the windows it opens at start and the updater's endpoint and
// key, built before the application on a thread of its own (context_thread.h).
//
//   AppContext context = context_thread_run(app_context_build);
//   if (auto built = app_build(context); !built) stop("failed to start Wendivalo: " +
//   built.error());
#pragma once

#include <string>
#include <vector>

#include "base/result.h"
#include "platform/webview/web_view_host.h"

namespace wendivalo::app {

struct AppContext {
  std::string identifier;
  std::string product_name;
  std::string version;
  // Made by the host before the set-up step runs: the main window.
  std::vector<platform::WindowSpec> windows;
  // None yet: the project has no update host of its own.
  std::string update_endpoint;
  std::string update_public_key;
};

AppContext app_context_build();

// Checks the context the application is built from: an identifier, a
// version and a main window. The reason when it cannot be built.
base::Result<void> app_build(const AppContext& context);

}  // namespace wendivalo::app
