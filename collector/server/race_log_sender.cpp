/*
 * Runs the loop that moves events from a race log's channel into a backlog and posts that backlog
 * in windows. Each round takes events in, trims the backlog, deals with a closed channel,
 * publishes the backlog's size and flushes if the window has passed. The backlog belongs to the
 * sender thread alone, so it needs no lock; only the unsent counter is shared. All waiting goes
 * through the clock's functions.
 */
#include "collector/server/race_log_sender.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <thread>
#include <utility>
#include <vector>

#include "collector/server/endpoints_sessions.h"
#include "collector/status/request_health.h"

namespace wendivalo::collector {
namespace json = base::json;

namespace {

using Clock = std::chrono::steady_clock;

// This sender's share of the process-wide unsent counter.
class UnsentShare {
 public:
  UnsentShare() = default;
  UnsentShare(const UnsentShare&) = delete;
  UnsentShare& operator=(const UnsentShare&) = delete;
  ~UnsentShare() { publish(0); }

  void publish(std::uint64_t backlog) {
    // Going from 5 to 2 adds 2 - 5, which wraps and lowers the shared counter by 3. The destructor
    // publishes 0, so an ending sender takes its whole share back.
    if (backlog == published_) return;
    // Unsigned arithmetic wraps, so one add also takes the counter down.
    race_log_unsent_events().fetch_add(backlog - published_, std::memory_order_relaxed);
    published_ = backlog;
  }

 private:
  std::uint64_t published_ = 0;
};

std::optional<Clock::time_point> window_end(Clock::time_point now) {
  // Near the clock's maximum the sum would overflow, so there is no deadline then.
  if (now > Clock::time_point::max() - kRaceLogWindow) return std::nullopt;
  return now + kRaceLogWindow;
}

bool window_passed(Clock::time_point now, Clock::time_point last_flush) {
  return std::chrono::duration_cast<std::chrono::seconds>(now - last_flush) >= kRaceLogWindow;
}

// Posts the backlog from its oldest event in batches until it is empty or a
// batch fails: a "backend 401" drops the whole backlog, any other failure
// keeps it for the next window.
void flush(std::deque<SharedEvent>& pending, const BackendClient& client) {
  while (!pending.empty()) {
    // A backlog of 450 goes out as 200, 200 and 50.
    const std::size_t n = std::min(pending.size(), kRaceLogBatch);
    const auto end = pending.begin() + static_cast<std::ptrdiff_t>(n);
    std::vector<json::Value> batch;
    batch.reserve(n);
    for (auto it = pending.begin(); it != end; ++it) batch.push_back(**it);
    BackendResult<void> sent = backend_post_race_events(client, batch);
    if (!sent) {
      if (sent.error().root.starts_with("backend 401")) pending.clear();
      return;
    }
    // Erased only after the post succeeded, so a failed batch stays at the front and the order
    // holds.
    pending.erase(pending.begin(), end);
  }
}

}  // namespace

SenderClock sender_clock_steady() {
  return SenderClock{
      .now = [] { return Clock::now(); },
      .next =
          [](EventReceiver& events, SharedEvent& out, std::optional<Clock::time_point> deadline) {
            return events.receive_until(out, deadline);
          },
      .collect = [](EventReceiver& events, std::deque<SharedEvent>& into,
                    Clock::time_point until) { return events.collect_until(into, until); },
      .sleep_until = [](Clock::time_point until) { std::this_thread::sleep_until(until); },
  };
}

RaceLog racelog_start_sender(std::shared_ptr<const BackendClient> client, SenderClock clock) {
  auto [to, from] = event_channel();
  // The client is copied here because the race log still needs it below.
  std::thread(racelog_sender_thread, std::move(from), client, std::move(clock)).detach();
  RaceLog log;
  log.sender = std::move(to);
  log.client = std::move(client);
  return log;
}

void racelog_sender_thread(EventReceiver events, std::shared_ptr<const BackendClient> client,
                           SenderClock clock) {
  UnsentShare share;
  std::deque<SharedEvent> pending;
  Clock::time_point last_flush = clock.now();
  std::optional<Clock::time_point> closed_at;
  for (;;) {
    EventWait got;
    if (!window_passed(clock.now(), last_flush)) {
      // Also the path after a quick failure, which spaces the next try.
      got = clock.collect(events, pending, last_flush + kRaceLogWindow);
    } else {
      SharedEvent event;
      // The deadline matters when a failed post outlasted the window itself: the kept backlog is
      // tried again even if no new event comes.
      got = clock.next(events, event, window_end(clock.now()));
      if (got == EventWait::got) {
        pending.push_back(std::move(event));
        (void)events.collect_now(pending);
      }
    }
    while (pending.size() > kRaceLogBacklog) pending.pop_front();
    if (got == EventWait::closed) {
      if (pending.empty()) return;
      const Clock::time_point now = clock.now();
      if (!closed_at) closed_at = now;
      // A server that keeps failing must not keep the thread and its
      // backlog alive for ever after the race log is gone.
      if (now - *closed_at >= kRaceLogDrainAfterClose) return;
      // A closed channel no longer holds the loop back, so without this sleep a failing server
      // would make it spin until the drain time is over.
      if (!window_passed(now, last_flush)) clock.sleep_until(last_flush + kRaceLogWindow);
    }
    share.publish(pending.size());
    if (pending.empty()) continue;
    const Clock::time_point now = clock.now();
    if (!window_passed(now, last_flush)) continue;
    // Set before posting, so the time a post takes counts towards the next window.
    last_flush = now;
    flush(pending, *client);
    share.publish(pending.size());
  }
}

}  // namespace wendivalo::collector
