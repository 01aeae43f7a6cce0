// The folder picker the pages' pick_folder opens: the desktop's own dialog in
// select-folder mode, with no title, no starting folder and no filter. The
// dialog runs on the window loop's thread; the caller (a task thread) waits
// for the answer, and the loop never waits for it.
//
//   FolderPicker pick = folder_picker_gtk(host);
//   std::optional<std::string> folder = pick();   // none: cancelled
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/webview/web_view_host.h"

namespace wendivalo::platform {

// Blocks until the driver chose a folder (its path) or cancelled (none).
// Never called on the loop's thread.
using FolderPicker = std::function<std::optional<std::string>()>;

// The GTK file chooser, opened through `host`'s loop.
FolderPicker folder_picker_gtk(WebViewHost host);

}  // namespace wendivalo::platform
