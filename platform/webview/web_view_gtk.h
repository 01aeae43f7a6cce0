// The desktop host: GTK 3 windows, each holding one WebKitGTK view of an
// application page from app://wendivalo/. Pages are answered from a lookup
// the application gives (the embedded assets); the views take only the
// application's own origin, run the pages' API script at document start and
// hand every page call to the application. GTK's loop runs on the thread
// that made the host; the X11 backend is forced, since placement over the
// game, click-through and the window in front exist only there.
//
//   GtkHostOptions options{.scheme = lookup, .on_call = take_call, .data_dir = dir};
//   if (std::optional<GtkHost> gtk = web_view_gtk(std::move(options))) host = gtk->host;
//
// None when no display opens.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.h"
#include "platform/webview/page_message.h"
#include "platform/webview/web_view_host.h"

namespace wendivalo::platform {

inline constexpr const char* kAppOrigin = "app://wendivalo";

// One answer of the app:// scheme.
struct SchemeResponse {
  int status = 200;
  std::string content_type{};
  std::string body{};
  std::vector<std::pair<std::string, std::string>> headers{};
};

// The answer for an exact path such as "/index.html" (no query, no
// fragment); none: 404.
using SchemeLookup = std::function<std::optional<SchemeResponse>(std::string_view path)>;

// One application call from the window `label`, on the loop's thread; `reply`
// takes the reply envelope once, from any thread.
using PageCallHandler = std::function<void(const std::string& label, PageMessage message,
                                           std::function<void(std::string envelope)> reply)>;

struct GtkHostOptions {
  SchemeLookup scheme{};
  PageCallHandler on_call{};
  // Where the views keep local storage and their caches.
  std::filesystem::path data_dir{};
};

struct GtkHost {
  WebViewHost host;
  // The system theme: GtkSettings' prefer-dark flag or a theme name ending
  // "-dark". On the loop's thread.
  std::function<bool()> theme_dark;
  // A PNG of the view's visible part, for the window tests; on the loop's
  // thread, waiting for WebKit.
  std::function<base::Result<std::string>(const std::string& label)> snapshot_png;
  // The X11 window id of a window, 0 when it is not open; on the loop's thread.
  std::function<std::uint64_t(const std::string& label)> x11_window;
  // Destroys a window and its view, so that the label may be opened again; on
  // the loop's thread.
  std::function<void(const std::string& label)> close_window;
};

std::optional<GtkHost> web_view_gtk(GtkHostOptions options);

}  // namespace wendivalo::platform
