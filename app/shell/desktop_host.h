// The program's desktop host: the GTK windows with the application's pages
// and its dispatcher behind them, when a display opens.
//
//   Commands* commands = nullptr;   // set once the dispatcher exists
//   std::optional<platform::GtkHost> gtk = desktop_host_open(&commands);
#pragma once

#include <filesystem>
#include <optional>

#include "app/commands/app_invoke_handler.h"
#include "platform/webview/web_view_gtk.h"

namespace wendivalo::app {

// $XDG_DATA_HOME/com.wendivalo.app/webview, else under $HOME/.local/share;
// none without either.
std::optional<std::filesystem::path> webview_data_folder();

// The GTK host answering the app:// scheme from the embedded assets and
// handing page calls to `*commands` (a call before it is set is refused as
// not found), from the desktop module; none when no display is named, the
// module does not open (logged) or no display opens.
std::optional<platform::GtkHost> desktop_host_open(Commands* const* commands);

}  // namespace wendivalo::app
