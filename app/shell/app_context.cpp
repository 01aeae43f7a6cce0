/*
 * Fills the application's context from constants and checks it before use: app_build reports the
 * first thing it finds missing, and knows the main window by the label "main" that
 * app_context_build gives it.
 */
#include "app/shell/app_context.h"

#include <algorithm>

#include "app/app_config.h"
#include "app/version.h"

namespace wendivalo::app {

AppContext app_context_build() {
  AppContext context;
  context.identifier = kAppIdentifier;
  context.product_name = "Wendivalo";
  context.version = kAppVersion;
  platform::WindowSpec main;
  main.label = "main";
  main.page = "index.html";
  main.title = "Wendivalo";
  main.size = {1000, 680};
  main.min_size = platform::WindowSize{760, 560};
  context.windows.push_back(main);
  return context;
}

base::Result<void> app_build(const AppContext& context) {
  if (context.identifier.empty()) return base::fail("the context has no application identifier");
  if (context.version.empty()) return base::fail("the context has no version");
  // With no windows at all any_of is false, so an empty list is refused too.
  const bool has_main =
      std::any_of(context.windows.begin(), context.windows.end(),
                  [](const platform::WindowSpec& w) { return w.label == "main"; });
  if (!has_main) return base::fail("the context has no main window");
  return base::ok();
}

}  // namespace wendivalo::app
