/*
 * Implements a queue shared by one sender and one receiver, each holding it through a shared
 * pointer, so it lives until both ends have let go. One mutex guards the events and all flags.
 * Sending appends and wakes the receiver only if it is waiting for an arrival; closing an end sets
 * its flag, which the other end sees on its next call or, for a waiting receiver, on being woken.
 */
#include "collector/server/event_channel.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <iterator>
#include <mutex>

namespace wendivalo::collector {

namespace event_channel_detail {
struct Queue {
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<SharedEvent> events;
  bool sender_gone = false;
  bool receiver_gone = false;
  // The receiver waits for the next event: a send wakes it. Otherwise a
  // send wakes nobody, which spares the sending thread a system call.
  bool arrival_waited = false;
};
}  // namespace event_channel_detail

namespace {

// Under the queue's lock.
EventWait take_all(event_channel_detail::Queue& q, std::deque<SharedEvent>& into) {
  // Events are checked before sender_gone, so what was queued before the sender closed is still
  // delivered; closed is reported only once the queue is empty.
  if (!q.events.empty()) {
    std::move(q.events.begin(), q.events.end(), std::back_inserter(into));
    q.events.clear();
    return EventWait::got;
  }
  return q.sender_gone ? EventWait::closed : EventWait::timed_out;
}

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
    // The old channel is closed first, or its receiver would never learn that this sender is gone.
    // The move then leaves `other` empty, so its destructor closes nothing.
    close();
    queue_ = std::move(other.queue_);
  }
  return *this;
}

EventSender::~EventSender() { close(); }

bool EventSender::send(SharedEvent event) {
  if (!queue_) return false;
  bool wake = false;
  {
    std::lock_guard lock(queue_->mutex);
    if (queue_->receiver_gone) return false;
    queue_->events.push_back(std::move(event));
    // Copied under the lock but acted on after it is released, so the woken receiver does not run
    // straight into a held mutex.
    wake = queue_->arrival_waited;
  }
  if (wake) queue_->changed.notify_one();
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
  // Set under the same lock that send takes, and the wait gives that lock up only while sleeping.
  // A send therefore either queued its event earlier, where `ready` finds it, or sees the flag and
  // notifies.
  queue_->arrival_waited = true;
  if (deadline) {
    queue_->changed.wait_until(lock, *deadline, ready);
  } else {
    queue_->changed.wait(lock, ready);
  }
  queue_->arrival_waited = false;
  return take_front(*queue_, out);
}

EventWait EventReceiver::collect_until(std::deque<SharedEvent>& into,
                                       std::chrono::steady_clock::time_point until) {
  if (!queue_) return EventWait::closed;
  std::unique_lock lock(queue_->mutex);
  // The predicate leaves out the events on purpose: they gather until the deadline and are taken
  // in one batch. arrival_waited stays false, so sends during this wait notify nobody.
  queue_->changed.wait_until(lock, until, [&] { return queue_->sender_gone; });
  return take_all(*queue_, into);
}

EventWait EventReceiver::collect_now(std::deque<SharedEvent>& into) {
  if (!queue_) return EventWait::closed;
  std::lock_guard lock(queue_->mutex);
  return take_all(*queue_, into);
}

EventWait EventReceiver::try_receive(SharedEvent& out) {
  if (!queue_) return EventWait::closed;
  std::lock_guard lock(queue_->mutex);
  return take_front(*queue_, out);
}

void EventReceiver::close() {
  if (!queue_) return;
  // Declared outside the locked block so that the leftover events are destroyed after the mutex is
  // released, and a concurrent send does not wait for that.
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
