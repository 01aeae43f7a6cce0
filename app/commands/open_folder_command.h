// open_folder: the desktop's opener shows a folder in the file manager, or a
// web page of the service in the browser. Only an existing folder named by
// its absolute path, or an address beginning "https://", is handed on; any
// other text is refused with "open_folder: not a folder or https address:
// {path}" and nothing starts, since the opener would also run programs and
// launchers, and take a text beginning "-" as its own option.
#pragma once

#include <string>
#include <string_view>

#include "app/commands/app_invoke_handler.h"

namespace wendivalo::app {

inline constexpr const char* kOpenFolderRefused = "open_folder: not a folder or https address: ";

// Whether open_folder may hand `path` to the opener.
bool open_folder_allowed(std::string_view path);

void open_folder_body(CommandCall& call);

}  // namespace wendivalo::app
