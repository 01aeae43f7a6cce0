// The host without a display: the same event loop with no window. Posted work
// runs on the thread inside `run`, in the order it was posted; the loop
// sleeps until work or a quit arrives and wakes for nothing else. Opening a
// window fails with "no display", a size query likewise; moves, icons,
// presentations and pushes go nowhere.
//
//   HeadlessHost headless = web_view_headless();
//   headless.host.post([&] { setup(); });
//   return headless.host.run({});
#pragma once

#include <cstdint>
#include <functional>

#include "platform/webview/web_view_host.h"

namespace wendivalo::platform {

inline constexpr const char* kNoDisplay = "no display";

struct HeadlessHost {
  WebViewHost host;
  // How often the loop has woken since it started: once per batch of posted
  // work or a quit, never on a timer.
  std::function<std::uint64_t()> wakes;
};

HeadlessHost web_view_headless();

}  // namespace wendivalo::platform
