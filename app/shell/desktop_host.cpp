/*
 * Chooses the web view's data folder and joins the GTK host to the application through two
 * callbacks, one answering page loads and one turning page messages into calls. The dispatcher may
 * be set after the host opens, so the call path reads the caller's pointer anew for each message.
 */
#include "app/shell/desktop_host.h"

#include <cstdlib>
#include <string>
#include <utility>

#include "app/shell/page_host.h"
#include "collector/status/app_log.h"
#include "platform/desktop_module.h"

namespace wendivalo::app {
namespace {

std::optional<std::string> env_set(const char* name) {
  const char* value = std::getenv(name);
  // An empty variable counts as unset, so an empty XDG_DATA_HOME falls through to HOME instead of
  // giving a relative path.
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

}  // namespace

std::optional<std::filesystem::path> webview_data_folder() {
  std::filesystem::path base;
  if (auto data = env_set("XDG_DATA_HOME")) {
    base = *data;
  } else if (auto home = env_set("HOME")) {
    base = std::filesystem::path(*home) / ".local" / "share";
  } else {
    return std::nullopt;
  }
  return base / "com.wendivalo.app" / "webview";
}

std::optional<platform::GtkHost> desktop_host_open(Commands* const* commands) {
  if (!platform::display_named()) return std::nullopt;
  auto module = platform::desktop_module();
  if (!module) {
    collector::log_line("[app] windows: " + module.error());
    return std::nullopt;
  }
  platform::GtkHostOptions options;
  options.scheme = app_page_answer;
  options.data_dir = webview_data_folder().value_or(std::filesystem::temp_directory_path() /
                                                    "com.wendivalo.app-webview");
  // The capture copies the address of the caller's pointer, not its value, so that variable must
  // outlive the host.
  options.on_call = [commands](const std::string& label, platform::PageMessage message,
                               std::function<void(std::string)> reply) {
    Call call = page_call(label, std::move(message), std::move(reply));
    if (*commands == nullptr) {
      call.reply.reject(command_not_found(call.name));
      return;
    }
    commands_invoke(**commands, std::move(call));
  };
  return (*module)->web_view_gtk(std::move(options));
}

}  // namespace wendivalo::app
