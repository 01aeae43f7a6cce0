// The window icons: the application's mark on a dark tile and on a light
// tile, 256 x 256 with an alpha channel (transparent outside the tile's
// rounded corners). Drawn once by the program itself and kept.
//
//   host.set_icon("main", window_icon_for_theme(dark));
#pragma once

#include <cstdint>

#include "platform/webview/web_view_host.h"

namespace wendivalo::app {

inline constexpr std::uint32_t kWindowIconSize = 256;

// The dark-tile image for a dark theme, the light-tile one otherwise.
const platform::WindowIcon& window_icon_for_theme(bool dark);

}  // namespace wendivalo::app
