// A clock for the race-log sender that moves only when the test moves it.
// The sender waits on it as on the real one; the test waits until the
// sender has nothing left to do before it moves the clock on, so what the
// sender does in each window is the same on every run.
//
//   ManualClock clock;
//   RaceLog log = racelog_start_sender(client, clock.sender_clock());
//   ... push events ...
//   ASSERT_TRUE(clock.wait_idle());  // every event taken, the sender waiting
//   clock.advance(2s);               // the window ends: it flushes
//   ASSERT_TRUE(clock.wait_idle());
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "collector/server/event_channel.h"
#include "collector/server/race_log_sender.h"

namespace wendivalo::collector {
namespace {

class ManualClock {
 public:
  using Clock = std::chrono::steady_clock;

  ManualClock() : state_(std::make_shared<State>()) {}

  // The clock to give a sender. The sender's copy keeps a token the clock
  // watches, so the clock knows when the sender's thread has ended.
  SenderClock sender_clock() {
    auto token = std::make_shared<int>(0);
    state_->token = token;
    std::shared_ptr<State> s = state_;
    return SenderClock{
        .now = [s, token] { return s->now(); },
        .next =
            [s, token](EventReceiver& events, SharedEvent& out,
                       std::optional<Clock::time_point> deadline) {
              return s->next(events, out, deadline);
            },
        .collect = [s, token](EventReceiver& events, std::deque<SharedEvent>& into,
                              Clock::time_point until) { return s->collect(events, into, until); },
        .sleep_until = [s, token](Clock::time_point until) { s->sleep_until(until); },
    };
  }

  Clock::time_point now() const { return state_->now(); }

  void advance(Clock::duration d) {
    {
      std::lock_guard lock(state_->mutex);
      state_->at += d;
    }
    state_->moved.notify_all();
  }

  // Whether, within `limit`, the sender has come to wait on the clock with
  // nothing to take (looking at the channel twice since this call) or its
  // thread has ended.
  bool wait_idle(std::chrono::milliseconds limit = std::chrono::milliseconds(20000)) {
    const auto until = Clock::now() + limit;
    std::unique_lock lock(state_->mutex);
    const std::uint64_t from = state_->idle_looks;
    while (state_->idle_looks < from + 2 && !state_->token.expired()) {
      if (Clock::now() > until) return false;
      state_->looked.wait_for(lock, std::chrono::milliseconds(1));
    }
    return true;
  }

  // Whether the sender's thread has ended within `limit`.
  bool wait_ended(std::chrono::milliseconds limit = std::chrono::milliseconds(20000)) {
    const auto until = Clock::now() + limit;
    while (!state_->token.expired()) {
      if (Clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

 private:
  struct State {
    mutable std::mutex mutex;
    std::condition_variable moved;
    std::condition_variable looked;
    Clock::time_point at = Clock::time_point{} + std::chrono::hours(1);
    std::uint64_t idle_looks = 0;
    std::weak_ptr<int> token;

    Clock::time_point now() const {
      std::lock_guard lock(mutex);
      return at;
    }

    EventWait next(EventReceiver& events, SharedEvent& out,
                   std::optional<Clock::time_point> deadline) {
      for (;;) {
        const EventWait got = events.try_receive(out);
        if (got != EventWait::timed_out) return got;
        std::unique_lock lock(mutex);
        if (deadline && at >= *deadline) return EventWait::timed_out;
        ++idle_looks;
        looked.notify_all();
        // Looks at the channel again soon: an event does not move the clock.
        moved.wait_for(lock, std::chrono::milliseconds(1));
      }
    }

    // Takes the events as they come but returns only at `until` or when the
    // channel closes, as the real collect does.
    EventWait collect(EventReceiver& events, std::deque<SharedEvent>& into,
                      Clock::time_point until) {
      bool took = false;
      for (;;) {
        const EventWait got = events.collect_now(into);
        if (got == EventWait::got) took = true;
        if (got == EventWait::closed) return took ? EventWait::got : EventWait::closed;
        std::unique_lock lock(mutex);
        if (at >= until) return took ? EventWait::got : EventWait::timed_out;
        ++idle_looks;
        looked.notify_all();
        moved.wait_for(lock, std::chrono::milliseconds(1));
      }
    }

    void sleep_until(Clock::time_point until) {
      std::unique_lock lock(mutex);
      while (at < until) {
        ++idle_looks;
        looked.notify_all();
        moved.wait_for(lock, std::chrono::milliseconds(1));
      }
    }
  };

  std::shared_ptr<State> state_;
};

}  // namespace
}  // namespace wendivalo::collector
