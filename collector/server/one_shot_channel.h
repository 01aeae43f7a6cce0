// A channel that carries one value from a short server thread back to the
// thread that started it, which looks without waiting.
//
//   auto [reply_to, reply] = one_shot_channel<DecideReply>();
//   std::thread([to = std::move(reply_to)]() mutable { to.send(call_server()); }).detach();
//   ...
//   OneShotTake<DecideReply> got = reply.try_take();  // nothing yet, sender gone, or the value
//
// A send to a receiver that is gone is dropped. Dropping the sender without
// sending tells the receiver that no value will come.
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <variant>

namespace wendivalo::collector {

struct OneShotNothingYet {};
struct OneShotSenderGone {};

template <class T>
using OneShotTake = std::variant<OneShotNothingYet, OneShotSenderGone, T>;

namespace one_shot_detail {
template <class T>
struct Slot {
  std::mutex mutex;
  std::condition_variable changed;
  std::optional<T> value;
  bool sender_gone = false;  // sent, or dropped without sending
  bool receiver_gone = false;
};
}  // namespace one_shot_detail

template <class T>
class OneShotSender {
 public:
  explicit OneShotSender(std::shared_ptr<one_shot_detail::Slot<T>> slot) : slot_(std::move(slot)) {}
  OneShotSender(OneShotSender&&) noexcept = default;
  OneShotSender& operator=(OneShotSender&& other) noexcept {
    if (this != &other) {
      close();
      slot_ = std::move(other.slot_);
    }
    return *this;
  }
  OneShotSender(const OneShotSender&) = delete;
  OneShotSender& operator=(const OneShotSender&) = delete;
  ~OneShotSender() { close(); }

  // Hands `value` over; false when the receiver is gone or a value was sent
  // already (the value is dropped then).
  bool send(T value) {
    if (!slot_) return false;
    bool kept = false;
    {
      std::lock_guard lock(slot_->mutex);
      if (!slot_->receiver_gone && !slot_->sender_gone) {
        slot_->value.emplace(std::move(value));
        kept = true;
      }
      slot_->sender_gone = true;
    }
    slot_->changed.notify_all();
    slot_.reset();
    return kept;
  }

 private:
  void close() {
    if (!slot_) return;
    {
      std::lock_guard lock(slot_->mutex);
      slot_->sender_gone = true;
    }
    slot_->changed.notify_all();
    slot_.reset();
  }

  std::shared_ptr<one_shot_detail::Slot<T>> slot_;
};

template <class T>
class OneShotReceiver {
 public:
  explicit OneShotReceiver(std::shared_ptr<one_shot_detail::Slot<T>> slot)
      : slot_(std::move(slot)) {}
  OneShotReceiver(OneShotReceiver&&) noexcept = default;
  OneShotReceiver& operator=(OneShotReceiver&& other) noexcept {
    if (this != &other) {
      close();
      slot_ = std::move(other.slot_);
    }
    return *this;
  }
  OneShotReceiver(const OneShotReceiver&) = delete;
  OneShotReceiver& operator=(const OneShotReceiver&) = delete;
  ~OneShotReceiver() { close(); }

  // The value once it is there (taken out: a second look says the sender is
  // gone), whether the sender left without one, or nothing yet. Never waits
  // for the sender.
  OneShotTake<T> try_take() {
    if (!slot_) return OneShotSenderGone{};
    std::lock_guard lock(slot_->mutex);
    if (slot_->value) {
      T value = std::move(*slot_->value);
      slot_->value.reset();
      return OneShotTake<T>(std::in_place_index<2>, std::move(value));
    }
    if (slot_->sender_gone) return OneShotSenderGone{};
    return OneShotNothingYet{};
  }

  // Waits up to `wait` for the sender to send or leave; true when it did.
  template <class Rep, class Period>
  bool wait_for(std::chrono::duration<Rep, Period> wait) {
    if (!slot_) return true;
    std::unique_lock lock(slot_->mutex);
    return slot_->changed.wait_for(lock, wait, [&] { return slot_->sender_gone; });
  }

 private:
  void close() {
    if (!slot_) return;
    std::lock_guard lock(slot_->mutex);
    slot_->receiver_gone = true;
    slot_->value.reset();
  }

  std::shared_ptr<one_shot_detail::Slot<T>> slot_;
};

template <class T>
std::pair<OneShotSender<T>, OneShotReceiver<T>> one_shot_channel() {
  auto slot = std::make_shared<one_shot_detail::Slot<T>>();
  return {OneShotSender<T>(slot), OneShotReceiver<T>(slot)};
}

}  // namespace wendivalo::collector
