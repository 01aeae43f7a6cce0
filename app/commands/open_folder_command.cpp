/*
 * Tests the text from the page before the desktop's opener sees it, and replies null once the
 * opener has started.
 */
#include "app/commands/open_folder_command.h"

#include <filesystem>
#include <system_error>
#include <variant>

#include "app/commands/local_services.h"

namespace wendivalo::app {

bool open_folder_allowed(std::string_view path) {
  // The opener is handed a C string: a NUL would cut what was checked.
  if (path.find('\0') != std::string_view::npos) return false;
  if (path.starts_with("https://")) return true;
  const std::filesystem::path folder(path);
  std::error_code ec;
  // The error code makes a missing or unreadable path answer false instead of throwing. A relative
  // name such as "laps" is refused even where such a folder exists.
  return folder.is_absolute() && std::filesystem::is_directory(folder, ec);
}

void open_folder_body(CommandCall& call) {
  const std::string* path =
      call.decoded.args.empty() ? nullptr : std::get_if<std::string>(&call.decoded.args[0]);
  // A missing argument becomes an empty text, which is not absolute and so is refused.
  const std::string target = path ? *path : std::string();
  if (!open_folder_allowed(target)) {
    call.reply.reject(kOpenFolderRefused + target);
    return;
  }
  if (auto started = local_services().opener.open(target); !started) {
    call.reply.reject(started.error());
    return;
  }
  call.reply.resolve_null();
}

}  // namespace wendivalo::app
