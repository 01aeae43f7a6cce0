#include "platform/webview/web_view_headless.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace wendivalo::platform {
namespace {

struct HeadlessLoop {
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<std::function<void()>> work;
  std::optional<int> quit_status;
  std::optional<std::thread::id> loop_thread;
  std::uint64_t wakes = 0;
};

int headless_run(HeadlessLoop& loop) {
  std::unique_lock<std::mutex> lock(loop.mutex);
  loop.loop_thread = std::this_thread::get_id();
  loop.quit_status.reset();
  for (;;) {
    // The work posted before a quit still runs: a quit is queued behind it.
    // What comes after the quit waits for a later run.
    while (!loop.work.empty() && !loop.quit_status) {
      std::function<void()> next = std::move(loop.work.front());
      loop.work.pop_front();
      lock.unlock();
      next();
      next = nullptr;  // its captures go on this thread, outside the lock
      lock.lock();
    }
    if (loop.quit_status) break;
    loop.wake.wait(lock, [&] { return !loop.work.empty() || loop.quit_status.has_value(); });
    ++loop.wakes;
  }
  loop.loop_thread.reset();
  return *loop.quit_status;
}

}  // namespace

HeadlessHost web_view_headless() {
  auto loop = std::make_shared<HeadlessLoop>();
  HeadlessHost out;
  WebViewHost& host = out.host;
  host.open_window = [](const WindowSpec&) -> base::Result<void> { return base::fail(kNoDisplay); };
  host.move_window = [](const std::string&, std::int32_t, std::int32_t) {};
  host.outer_size = [](const std::string&) -> base::Result<WindowSize> {
    return base::fail(kNoDisplay);
  };
  host.set_icon = [](const std::string&, const WindowIcon&) {};
  host.present = [](const std::string&) {};
  host.push = [](const std::string&, std::string) {};
  host.channel_send = [](const std::string&, std::uint64_t, ChannelMessage) { return false; };
  host.post = [loop](std::function<void()> work) {
    {
      std::lock_guard<std::mutex> lock(loop->mutex);
      loop->work.push_back(std::move(work));
    }
    loop->wake.notify_one();
  };
  host.quit = [loop](int status) {
    // Queued as work, so that what was posted before still runs.
    {
      std::lock_guard<std::mutex> lock(loop->mutex);
      loop->work.push_back([loop, status] {
        std::lock_guard<std::mutex> inner(loop->mutex);
        if (!loop->quit_status) loop->quit_status = status;
      });
    }
    loop->wake.notify_one();
  };
  // No window, so no window event ever reaches `on_event`.
  host.run = [loop](std::function<void(const WindowEvent&)>) { return headless_run(*loop); };
  host.on_loop_thread = [loop] {
    std::lock_guard<std::mutex> lock(loop->mutex);
    return loop->loop_thread == std::this_thread::get_id();
  };
  out.wakes = [loop] {
    std::lock_guard<std::mutex> lock(loop->mutex);
    return loop->wakes;
  };
  return out;
}

}  // namespace wendivalo::platform
