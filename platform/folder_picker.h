// The host's folder chooser, as the pages' "pick a folder" asks for it: opened
// on the event-loop thread with nothing preset (no title, starting folder or
// filter), answering once, on that thread, with the chosen folder or with none
// when it was closed without a choice. The caller waits elsewhere, never on
// the loop's thread.
//
//   host.post([&] { picker.open([done](std::optional<std::string> path) { ... }); });
//
// The desktop's dialog is folder_picker_gtk(); tests hand the code one from
// folder_picker_fake (folder_picker_fake.h).
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace wendivalo::platform {

using FolderChosen = std::function<void(std::optional<std::string> path)>;

struct FolderPicker {
  // Empty: this host has no chooser.
  std::function<void(FolderChosen chosen)> open;
};

// The GTK file chooser in select-folder mode; call `open` on the GTK loop. In
// the desktop module (desktop_module.h).
FolderPicker folder_picker_gtk();

}  // namespace wendivalo::platform
