// The unbounded channel that carries race-log events from the engineer to
// its sender thread. Sending never waits; the receiver waits with a
// deadline, either for the next event or for the deadline alone, and only
// the first kind of wait is woken by a send.
// An event is immutable once logged, so the race log's recent queue and the
// channel share it instead of each holding a copy.
//
//   auto [events_to, events] = event_channel();
//   events_to.send(event);                              // false once the receiver is gone
//   SharedEvent next;
//   switch (events.receive_until(next, deadline)) ...  // got, timed_out or closed
//
// The channel is closed for the receiver once the sender is gone and every
// event it sent has been taken.
#pragma once

#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <utility>

#include "base/json.h"

namespace wendivalo::collector {

namespace event_channel_detail {
struct Queue;
}

using SharedEvent = std::shared_ptr<const base::json::Value>;

enum class EventWait { got, timed_out, closed };

class EventSender {
 public:
  EventSender() = default;
  explicit EventSender(std::shared_ptr<event_channel_detail::Queue> queue);
  EventSender(EventSender&&) noexcept = default;
  EventSender& operator=(EventSender&& other) noexcept;
  EventSender(const EventSender&) = delete;
  EventSender& operator=(const EventSender&) = delete;
  ~EventSender();

  // Queues `event`; false (and the event dropped) when the receiver is gone
  // or this end holds no channel.
  bool send(SharedEvent event);

 private:
  void close();
  std::shared_ptr<event_channel_detail::Queue> queue_;
};

class EventReceiver {
 public:
  EventReceiver() = default;
  explicit EventReceiver(std::shared_ptr<event_channel_detail::Queue> queue);
  EventReceiver(EventReceiver&&) noexcept = default;
  EventReceiver& operator=(EventReceiver&& other) noexcept;
  EventReceiver(const EventReceiver&) = delete;
  EventReceiver& operator=(const EventReceiver&) = delete;
  ~EventReceiver();

  // Takes the oldest event into `out`, waiting for one until `deadline` on
  // the steady clock (none: as long as it takes).
  EventWait receive_until(SharedEvent& out,
                          std::optional<std::chrono::steady_clock::time_point> deadline);
  // The same without waiting: timed_out means nothing is there yet.
  EventWait try_receive(SharedEvent& out);
  // Waits until `until` (or until the sender is gone; events arriving do
  // not end the wait), then moves every event there into `into`: got when
  // it took one, closed when the sender is gone and nothing was left.
  EventWait collect_until(std::deque<SharedEvent>& into,
                          std::chrono::steady_clock::time_point until);
  // The same without waiting.
  EventWait collect_now(std::deque<SharedEvent>& into);

 private:
  void close();
  std::shared_ptr<event_channel_detail::Queue> queue_;
};

std::pair<EventSender, EventReceiver> event_channel();

}  // namespace wendivalo::collector
