// A one-way channel of events from an input thread to one subscriber, and the
// list of subscribers such a thread sends to. Sending never blocks; a
// subscriber stops by dropping its receiving end, and the next send removes it
// from the list.
//
//   Subscribers<RawPress> subscribers;
//   Receiver<RawPress> mine = subscribers.add();
//   subscribers.send(RawKey{0x1D});      // on the input thread
//   for (RawPress p : mine.take_all()) ...  // on the subscriber's thread
//
// A subscriber that would rather sleep than poll gives its channels one
// Wakeup, which every send to them raises:
//
//   auto wake = std::make_shared<Wakeup>();
//   mine.wake_with(wake);
//   wake->wait_for(1s);  // a send, or whoever else raises it, ends the wait
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace wendivalo::platform {

// What a waiting thread waits on. A raise while nobody waits is kept for the
// next wait, so nothing sent between two waits is slept through.
class Wakeup {
 public:
  void raise() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      raised_ = true;
    }
    woken_.notify_all();
  }
  // Until raised or `timeout` has passed; the raise is used up. True when raised.
  bool wait_for(std::chrono::steady_clock::duration timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    const bool raised = woken_.wait_for(lock, timeout, [this] { return raised_; });
    raised_ = false;
    return raised;
  }

 private:
  std::mutex mutex_;
  std::condition_variable woken_;
  bool raised_ = false;
};

template <class T>
struct ChannelQueue {
  std::mutex mutex;
  std::deque<T> items;
  std::shared_ptr<Wakeup> wakeup;  // raised by every send; none: nobody waits
};

template <class T>
class Receiver {
 public:
  Receiver() = default;
  explicit Receiver(std::shared_ptr<ChannelQueue<T>> queue) : queue_(std::move(queue)) {}

  bool is_open() const { return queue_ != nullptr; }
  // Every send from now on raises `wakeup`; raised at once when items wait.
  void wake_with(std::shared_ptr<Wakeup> wakeup) {
    if (!queue_ || !wakeup) return;
    bool waiting = false;
    {
      std::lock_guard<std::mutex> lock(queue_->mutex);
      queue_->wakeup = wakeup;
      waiting = !queue_->items.empty();
    }
    if (waiting) wakeup->raise();
  }
  // Everything waiting, oldest first; never waits.
  std::vector<T> take_all() {
    std::vector<T> out;
    if (!queue_) return out;
    std::lock_guard<std::mutex> lock(queue_->mutex);
    out.assign(std::make_move_iterator(queue_->items.begin()),
               std::make_move_iterator(queue_->items.end()));
    queue_->items.clear();
    return out;
  }

 private:
  std::shared_ptr<ChannelQueue<T>> queue_;
};

template <class T>
class Subscribers {
 public:
  Receiver<T> add() {
    auto queue = std::make_shared<ChannelQueue<T>>();
    std::lock_guard<std::mutex> lock(mutex_);
    senders_.push_back(queue);
    return Receiver<T>(std::move(queue));
  }

  // To every subscriber still listening; the ones gone are dropped from the list.
  void send(const T& item) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::erase_if(senders_, [&](const std::weak_ptr<ChannelQueue<T>>& sender) {
      std::shared_ptr<ChannelQueue<T>> queue = sender.lock();
      if (!queue) return true;
      std::shared_ptr<Wakeup> wakeup;
      {
        std::lock_guard<std::mutex> q(queue->mutex);
        queue->items.push_back(item);
        wakeup = queue->wakeup;
      }
      if (wakeup) wakeup->raise();
      return false;
    });
  }

  // Drops the subscribers gone and says how many are left.
  std::size_t prune() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::erase_if(senders_, [](const std::weak_ptr<ChannelQueue<T>>& s) { return s.expired(); });
    return senders_.size();
  }

 private:
  std::mutex mutex_;
  std::vector<std::weak_ptr<ChannelQueue<T>>> senders_;
};

}  // namespace wendivalo::platform
