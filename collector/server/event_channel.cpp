#include "collector/server/event_channel.h"

#include <condition_variable>
#include <deque>
#include <mutex>

namespace wendivalo::collector {

namespace event_channel_detail {
struct Queue {
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<SharedEvent> events;
  bool sender_gone = false;
  bool receiver_gone = false;
};
}  // namespace event_channel_detail

namespace {

// Under the queue's lock.
EventWait take_front(event_channel_detail::Queue& q, SharedEvent& out) {
  if (!q.events.empty()) {
    out = std::move(q.events.front());
    q.events.pop_front();
    return EventWait::got;
  }
  return q.sender_gone ? EventWait::closed : EventWait::timed_out;
}

}  // namespace

EventSender::EventSender(std::shared_ptr<event_channel_detail::Queue> queue)
    : queue_(std::move(queue)) {}

EventSender& EventSender::operator=(EventSender&& other) noexcept {
  if (this != &other) {
    close();
    queue_ = std::move(other.queue_);
  }
  return *this;
}

EventSender::~EventSender() { close(); }

bool EventSender::send(SharedEvent event) {
  if (!queue_) return false;
  {
    std::lock_guard lock(queue_->mutex);
    if (queue_->receiver_gone) return false;
    queue_->events.push_back(std::move(event));
  }
  queue_->changed.notify_one();
  return true;
}

void EventSender::close() {
  if (!queue_) return;
  {
    std::lock_guard lock(queue_->mutex);
    queue_->sender_gone = true;
  }
  queue_->changed.notify_all();
  queue_.reset();
}

EventReceiver::EventReceiver(std::shared_ptr<event_channel_detail::Queue> queue)
    : queue_(std::move(queue)) {}

EventReceiver& EventReceiver::operator=(EventReceiver&& other) noexcept {
  if (this != &other) {
    close();
    queue_ = std::move(other.queue_);
  }
  return *this;
}

EventReceiver::~EventReceiver() { close(); }

EventWait EventReceiver::receive_until(
    SharedEvent& out, std::optional<std::chrono::steady_clock::time_point> deadline) {
  if (!queue_) return EventWait::closed;
  std::unique_lock lock(queue_->mutex);
  const auto ready = [&] { return !queue_->events.empty() || queue_->sender_gone; };
  if (deadline) {
    queue_->changed.wait_until(lock, *deadline, ready);
  } else {
    queue_->changed.wait(lock, ready);
  }
  return take_front(*queue_, out);
}

EventWait EventReceiver::try_receive(SharedEvent& out) {
  if (!queue_) return EventWait::closed;
  std::lock_guard lock(queue_->mutex);
  return take_front(*queue_, out);
}

void EventReceiver::close() {
  if (!queue_) return;
  std::deque<SharedEvent> dropped;
  {
    std::lock_guard lock(queue_->mutex);
    queue_->receiver_gone = true;
    dropped.swap(queue_->events);
  }
  queue_.reset();
}

std::pair<EventSender, EventReceiver> event_channel() {
  auto queue = std::make_shared<event_channel_detail::Queue>();
  return {EventSender(queue), EventReceiver(queue)};
}

}  // namespace wendivalo::collector
