// The desktop side of the program (GTK windows with their WebKit pages, the
// folder chooser, desktop notices through libnotify, game controllers through
// SDL) lives in a module of its own, wendivalo_desktop.so, beside the program
// or in ../lib/wendivalo/ from it. The program opens it only when a display
// is named, or when controllers are first asked for, so a run without a
// display never maps those libraries nor pays for their start-up.
//
//   if (display_named())
//     if (auto module = desktop_module())
//       std::optional<GtkHost> gtk = (*module)->web_view_gtk(std::move(options));
//
// The module and the program are built from one tree by one compiler: the
// table's functions take and give the platform's own types, and the module
// is refused when its table's version or size differs from the program's.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "base/result.h"
#include "platform/controllers.h"
#include "platform/folder_picker.h"
#include "platform/notifier.h"
#include "platform/webview/web_view_gtk.h"

namespace wendivalo::platform {

// Raised whenever the table changes its functions or their types.
inline constexpr std::uint32_t kDesktopTableVersion = 1;

struct DesktopTable {
  std::uint32_t version = kDesktopTableVersion;
  std::uint32_t size = sizeof(DesktopTable);
  std::optional<GtkHost> (*web_view_gtk)(GtkHostOptions options) = nullptr;
  FolderPicker (*folder_picker_gtk)() = nullptr;
  Notifier (*notifier_libnotify)() = nullptr;
  base::Result<ControllerInput> (*controllers_sdl_open)() = nullptr;
};

// The one symbol the module exports: extern "C" const DesktopTable* NAME().
inline constexpr const char* kDesktopEntry = "wendivalo_desktop_table";
inline constexpr const char* kDesktopModuleFile = "wendivalo_desktop.so";

// Whether the environment names a display: DISPLAY or WAYLAND_DISPLAY set and
// not empty.
bool display_named();

// Where the module may be, first found first: beside the executable, then in
// ../lib/wendivalo/ from the executable's folder.
std::vector<std::filesystem::path> desktop_module_places(const std::filesystem::path& executable);

// The module's table, opened on the first call of the process (from the
// running executable's own path, never a library search path) and kept for
// its life; every later call gives the first call's outcome. The error says
// where it looked or why the module was refused.
base::Result<const DesktopTable*> desktop_module();

// Called first in main, before any thread starts: what the windows'
// libraries read from the environment as they load, a value already set
// kept. WebKit's own allocator hands its free memory back to the system on a
// timer, ten times a second in each of the program's and the page's
// processes for as long as a page keeps working, which at rest cost more
// than the pages' own work; the C library's allocator does without. The
// pages' scripts are small and run a few times a second: the script engine's
// first compiler serves them, and its optimising ones (with their code and
// profiles, some 5 MiB in the page's process) stay off. Their heaps are small
// too: one thread marks them, where eight woke for each of the several
// collections a second in each process.
void desktop_environment_prepare();

}  // namespace wendivalo::platform
