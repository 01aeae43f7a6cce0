/*
 * Keeps one locked state, shared by the fake and the hosts it hands out, and fills it from lambdas
 * in place of real windows. Calls such as a move or a push go straight into lists, which the test
 * reads back as copies. Posted work, quits and window events enter one queue in order of arrival.
 * Either run empties it, taking work and events until a quit has run, or run_posted does, taking
 * the work and leaving the events for a later run. Both release the lock around the code they
 * call, so work and handlers may use the host again.
 */
#include "platform/webview/web_view_fake.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <variant>

namespace wendivalo::platform {

// Held by shared pointer, so a host taken from the fake still works after the fake is gone. The
// mutex guards the records and the queue and is not recursive: code that holds it must not call
// the host.
struct FakeWebViewHost::State {
  mutable std::mutex mutex;
  std::condition_variable wake;
  std::optional<std::string> window_failure;
  std::map<std::string, WindowSize> sizes;
  std::vector<WindowSpec> windows;
  std::vector<FakeMove> moves;
  std::vector<FakeShown> shown;
  std::vector<FakeIcon> icons;
  std::vector<std::string> presented;
  std::vector<FakePush> pushes;
  std::vector<FakeChannelMessage> channel_messages;
  std::function<bool(std::size_t)> channel_gate;
  std::size_t channel_attempts = 0;
  std::vector<int> quits;
  // Posted work and window events, in the order they came.
  std::deque<std::variant<std::function<void()>, WindowEvent>> queue;
  std::optional<int> quit_status;
  // Empty while no loop runs, so it then equals no thread's id.
  std::optional<std::thread::id> loop_thread;

  // The caller holds the mutex. Nothing takes a window out of the list, so one opened stays open.
  bool open(const std::string& label) const {
    for (const WindowSpec& w : windows) {
      if (w.label == label) return true;
    }
    return false;
  }
};

FakeWebViewHost::FakeWebViewHost() : state_(std::make_shared<State>()) {}

WebViewHost FakeWebViewHost::host() const {
  const std::shared_ptr<State> s = state_;
  WebViewHost h;
  h.open_window = [s](const WindowSpec& spec) -> base::Result<void> {
    std::lock_guard<std::mutex> lock(s->mutex);
    if (s->window_failure) return base::fail(*s->window_failure);
    s->windows.push_back(spec);
    // A size set before the opening wins over the spec's: with 880 by 168 set first, a spec of 440
    // by 84 still reports 880 by 168.
    if (!s->sizes.count(spec.label)) s->sizes[spec.label] = spec.size;
    return base::ok();
  };
  h.move_window = [s](const std::string& label, std::int32_t x, std::int32_t y) {
    std::lock_guard<std::mutex> lock(s->mutex);
    s->moves.push_back({label, x, y});
  };
  h.show_window = [s](const std::string& label, bool shown) {
    std::lock_guard<std::mutex> lock(s->mutex);
    s->shown.push_back({label, shown});
  };
  h.outer_size = [s](const std::string& label) -> base::Result<WindowSize> {
    std::lock_guard<std::mutex> lock(s->mutex);
    if (!s->open(label)) return base::fail("no window " + label);
    return s->sizes[label];
  };
  h.set_icon = [s](const std::string& label, const WindowIcon& icon) {
    std::lock_guard<std::mutex> lock(s->mutex);
    s->icons.push_back({label, icon});
  };
  h.present = [s](const std::string& label) {
    std::lock_guard<std::mutex> lock(s->mutex);
    s->presented.push_back(label);
  };
  h.push = [s](const std::string& label, std::string json) {
    std::lock_guard<std::mutex> lock(s->mutex);
    s->pushes.push_back({label, std::move(json)});
  };
  h.channel_send = [s](const std::string& label, std::uint64_t channel, ChannelMessage message) {
    std::lock_guard<std::mutex> lock(s->mutex);
    // Numbered before the gate is asked, so a refusal uses up its number. The gate runs under the
    // lock and must not call the fake or the host.
    const std::size_t attempt = s->channel_attempts++;
    if (s->channel_gate && !s->channel_gate(attempt)) return false;
    s->channel_messages.push_back({label, channel, std::move(message)});
    return true;
  };
  h.post = [s](std::function<void()> work) {
    {
      std::lock_guard<std::mutex> lock(s->mutex);
      s->queue.emplace_back(std::move(work));
    }
    s->wake.notify_all();
  };
  h.quit = [s](int status) {
    {
      std::lock_guard<std::mutex> lock(s->mutex);
      s->quits.push_back(status);
      // Weak: the queue lives in the state, so a strong copy would keep the
      // state alive for ever when no loop runs the quit.
      s->queue.emplace_back(std::function<void()>([weak = std::weak_ptr<State>(s), status] {
        const std::shared_ptr<State> state = weak.lock();
        if (!state) return;
        // Can be taken because run and run_posted both unlock before they call the work.
        std::lock_guard<std::mutex> inner(state->mutex);
        if (!state->quit_status) state->quit_status = status;
      }));
    }
    s->wake.notify_all();
  };
  h.run = [s](std::function<void(const WindowEvent&)> on_event) {
    std::unique_lock<std::mutex> lock(s->mutex);
    s->loop_thread = std::this_thread::get_id();
    // Forgets a quit that run_posted has already carried out; one still in the queue, or added
    // later, is what ends this run.
    s->quit_status.reset();
    for (;;) {
      // Stops as soon as a quit has run: with 1, quit, 2 queued, the 2 stays for the next run.
      while (!s->queue.empty() && !s->quit_status) {
        {
          auto next = std::move(s->queue.front());
          s->queue.pop_front();
          lock.unlock();
          if (auto* work = std::get_if<std::function<void()>>(&next)) {
            (*work)();
          } else if (on_event) {
            on_event(std::get<WindowEvent>(next));
          }
        }  // the work's captures go outside the lock
        // Taken again after the item is destroyed: a destructor among its captures may call the
        // host, which would deadlock under the lock.
        lock.lock();
      }
      if (s->quit_status) break;
      s->wake.wait(lock, [&] { return !s->queue.empty() || s->quit_status.has_value(); });
    }
    s->loop_thread.reset();
    return *s->quit_status;
  };
  h.on_loop_thread = [s] {
    std::lock_guard<std::mutex> lock(s->mutex);
    return s->loop_thread == std::this_thread::get_id();
  };
  return h;
}

void FakeWebViewHost::fail_windows(std::optional<std::string> text) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->window_failure = std::move(text);
}

void FakeWebViewHost::set_outer_size(const std::string& label, WindowSize size) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->sizes[label] = size;
}

void FakeWebViewHost::send(const WindowEvent& event) {
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->queue.emplace_back(event);
  }
  state_->wake.notify_all();
}

std::size_t FakeWebViewHost::run_posted() {
  std::size_t ran = 0;
  std::unique_lock<std::mutex> lock(state_->mutex);
  std::deque<std::variant<std::function<void()>, WindowEvent>> kept;
  // Goes on until the queue is empty, so work that the work itself posts is run and counted too,
  // as is a queued quit.
  while (!state_->queue.empty()) {
    auto next = std::move(state_->queue.front());
    state_->queue.pop_front();
    auto* work = std::get_if<std::function<void()>>(&next);
    if (!work) {
      kept.push_back(std::move(next));  // events wait for a running loop
      continue;
    }
    lock.unlock();
    (*work)();
    next = std::function<void()>();  // its captures go outside the lock
    ++ran;
    lock.lock();
  }
  // The lock has been held since the queue was seen empty, so no item can arrive in between and be
  // overwritten here.
  state_->queue = std::move(kept);
  return ran;
}

std::size_t FakeWebViewHost::posted() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  std::size_t n = 0;
  // Adds 1 for work and 0 for an event; a waiting quit counts as work.
  for (const auto& item : state_->queue) n += std::holds_alternative<std::function<void()>>(item);
  return n;
}

std::vector<WindowSpec> FakeWebViewHost::windows() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->windows;
}
std::vector<FakeShown> FakeWebViewHost::shown() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->shown;
}

std::vector<FakeMove> FakeWebViewHost::moves() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->moves;
}
std::vector<FakeIcon> FakeWebViewHost::icons() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->icons;
}
std::vector<std::string> FakeWebViewHost::presented() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->presented;
}
std::vector<FakeChannelMessage> FakeWebViewHost::channel_messages() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->channel_messages;
}

void FakeWebViewHost::set_channel_gate(std::function<bool(std::size_t attempt)> takes) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->channel_gate = std::move(takes);
}

std::vector<FakePush> FakeWebViewHost::pushes() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->pushes;
}
std::vector<int> FakeWebViewHost::quits() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->quits;
}

}  // namespace wendivalo::platform
